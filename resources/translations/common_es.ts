<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>WorkingLabel</name>
    <message numerus="yes">
        <source>%n s</source>
        <comment>elapsed seconds, read aloud</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1s</source>
        <extracomment>elapsed whole seconds, as in &quot;12s&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
