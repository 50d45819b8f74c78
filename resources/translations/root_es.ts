<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AlreadyOpen</name>
    <message>
        <source>Tovanir Chat</source>
        <translation>Tovanir Chat</translation>
    </message>
    <message>
        <source>Tovanir Chat is already open.</source>
        <translation>Tovanir Chat ya está abierto.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>AppTabs</name>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Mini apps</source>
        <translation>Miniapps</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Tovanir Chat</source>
        <translation>Tovanir Chat</translation>
    </message>
</context>
</TS>
