<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ConfirmationDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>WorkingLabel</name>
    <message numerus="yes">
        <source>%n s</source>
        <comment>elapsed seconds, read aloud</comment>
        <translation>
            <numerusform>%n segundo</numerusform>
            <numerusform>%n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1s</source>
        <extracomment>elapsed whole seconds, as in &quot;12s&quot;</extracomment>
        <translation>%1 s</translation>
    </message>
</context>
</TS>
