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
    <name>DataDirectoryLock</name>
    <message>
        <source>Tovanir Chat may not write to its data folder %1, so nothing can be changed. Make the folder writable, then try again.</source>
        <translation>Tovanir Chat no tiene permiso para escribir en su carpeta de datos %1, así que no se puede cambiar nada. Da permiso de escritura a la carpeta y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Tovanir Chat couldn&apos;t write to its data folder %1; the disk may be full. Nothing can be changed until there is space again.</source>
        <translation>Tovanir Chat no ha podido escribir en su carpeta de datos %1; puede que el disco esté lleno. No se puede cambiar nada hasta que vuelva a haber espacio.</translation>
    </message>
    <message>
        <source>Another Tovanir Chat (process %1) is using the data folder %2. Quit it and try again.</source>
        <translation>Otro Tovanir Chat (proceso %1) está usando la carpeta de datos %2. Ciérralo y vuelve a intentarlo.</translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Open</source>
        <extracomment>The button on a desktop notification that opens the chat or mini app it is about.</extracomment>
        <translation>Abrir</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Tovanir Chat</source>
        <translation>Tovanir Chat</translation>
    </message>
</context>
<context>
    <name>ReplyNotifier</name>
    <message>
        <source>Chat</source>
        <extracomment>The title of a desktop notification about a chat reply.</extracomment>
        <translation>Chat</translation>
    </message>
    <message>
        <source>The image is ready.</source>
        <translation>La imagen está lista.</translation>
    </message>
</context>
</TS>
