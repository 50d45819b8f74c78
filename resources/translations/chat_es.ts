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
    <name>ChatStore</name>
    <message>
        <source>The saved conversation could not be read, so the chat starts empty. The damaged file is kept in %1.</source>
        <translation>No se ha podido leer la conversación guardada, así que el chat empieza vacío. El archivo dañado se conserva en %1.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the conversation: %1.</source>
        <translation>No se ha podido guardar la conversación: %1.</translation>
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
    <message numerus="yes">
        <source>Only the first %n photos were attached: that is the most one pick can add.</source>
        <translation>
            <numerusform>Solo se ha adjuntado la primera foto: es lo máximo que se puede añadir de una vez.</numerusform>
            <numerusform>Solo se han adjuntado las primeras %n fotos: es lo máximo que se puede añadir de una vez.</numerusform>
        </translation>
    </message>
    <message>
        <source>Couldn&apos;t save that photo: %1.</source>
        <translation>No se ha podido guardar esa foto: %1.</translation>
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
    <name>Dictation</name>
    <message>
        <source>Nothing was heard.</source>
        <translation>No se ha oído nada.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach Groq. Check your connection and try again.</source>
        <translation>No se ha podido conectar con Groq. Comprueba tu conexión y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Groq rejected the API key. Change it in Settings.</source>
        <translation>Groq ha rechazado la clave de API. Cámbiala en Ajustes.</translation>
    </message>
    <message>
        <source>The recording is too long.</source>
        <translation>La grabación es demasiado larga.</translation>
    </message>
    <message>
        <source>Groq asks you to wait: your API key has reached its usage limit for now.</source>
        <translation>Groq te pide que esperes: tu clave de API ha alcanzado su límite de uso por ahora.</translation>
    </message>
    <message>
        <source>Something went wrong.</source>
        <translation>Algo salió mal.</translation>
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
    <name>MicrophoneError</name>
    <message>
        <source>No permission to use the microphone. Allow it in Settings.</source>
        <translation>No hay permiso para usar el micrófono. Permítelo en Ajustes.</translation>
    </message>
    <message>
        <source>Couldn&apos;t open the microphone.</source>
        <translation>No se ha podido abrir el micrófono.</translation>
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
<context>
    <name>ScreenSleep</name>
    <message>
        <source>Dictating a message</source>
        <translation>Dictando un mensaje</translation>
    </message>
</context>
</TS>
