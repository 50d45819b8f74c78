<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>CodeBlockView</name>
    <message>
        <source>code</source>
        <translation>código</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
</context>
<context>
    <name>MarkdownBlocks</name>
    <message>
        <source>To do:</source>
        <extracomment>read by a screen reader before an open item of a task list</extracomment>
        <translation>Pendiente:</translation>
    </message>
    <message>
        <source>Done:</source>
        <extracomment>read by a screen reader before a finished item of a task list</extracomment>
        <translation>Hecho:</translation>
    </message>
</context>
<context>
    <name>MarkdownView</name>
    <message>
        <source>Divider</source>
        <translation>Separador</translation>
    </message>
</context>
</TS>
