<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AttachmentStrip</name>
    <message>
        <source>Preparing photo</source>
        <translation>Preparando foto</translation>
    </message>
    <message>
        <source>Remove photo</source>
        <translation>Quitar foto</translation>
    </message>
</context>
<context>
    <name>ChatView</name>
    <message>
        <source>New chat</source>
        <translation>Nuevo chat</translation>
    </message>
    <message>
        <source>Start a new chat? This conversation will be deleted.</source>
        <translation>¿Empezar un chat nuevo? Esta conversación se eliminará.</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
</context>
<context>
    <name>Composer</name>
    <message>
        <source>There is no image to paste.</source>
        <translation>No hay ninguna imagen para pegar.</translation>
    </message>
    <message>
        <source>Couldn&apos;t read that photo.</source>
        <translation>No se pudo leer esa foto.</translation>
    </message>
</context>
<context>
    <name>ComposerView</name>
    <message>
        <source>Add photos</source>
        <translation>Añadir fotos</translation>
    </message>
    <message>
        <source>Photo Library</source>
        <translation>Fototeca</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Paste Image</source>
        <translation>Pegar imagen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation>Borrar texto</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Grabando</translation>
    </message>
    <message>
        <source>Transcribing</source>
        <translation>Transcribiendo</translation>
    </message>
    <message>
        <source>Transcribe</source>
        <translation>Transcribir</translation>
    </message>
    <message>
        <source>Dictate</source>
        <translation>Dictar</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.heic *.heif *.webp *.gif *.bmp *.tif *.tiff)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.heic *.heif *.webp *.gif *.bmp *.tif *.tiff)</translation>
    </message>
    <message>
        <source>Dictation needs a Groq API key</source>
        <translation>El dictado necesita una clave de API de Groq</translation>
    </message>
    <message>
        <source>Add your Groq API key in Settings to dictate messages.</source>
        <translation>Añade tu clave de API de Groq en Ajustes para dictar mensajes.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir Ajustes</translation>
    </message>
</context>
<context>
    <name>EmptyChatView</name>
    <message>
        <source>What do you want to create?</source>
        <translation>¿Qué quieres crear?</translation>
    </message>
    <message>
        <source>Ask anything, or add photos and describe the image you want.</source>
        <translation>Pregunta lo que quieras, o añade fotos y describe la imagen que quieres.</translation>
    </message>
</context>
<context>
    <name>ModelMenu</name>
    <message>
        <source>Models</source>
        <translation>Modelos</translation>
    </message>
    <message>
        <source>Tovanir Chat</source>
        <translation>Tovanir Chat</translation>
    </message>
    <message>
        <source>Text model</source>
        <extracomment>a submenu, followed by the selected model&apos;s name</extracomment>
        <translation>Modelo de texto</translation>
    </message>
    <message>
        <source>Image model</source>
        <extracomment>a submenu, followed by the selected model&apos;s name</extracomment>
        <translation>Modelo de imagen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
</context>
</TS>
