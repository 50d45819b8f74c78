<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>KeyEntry</name>
    <message>
        <source>That looks like an OpenAI API key. Groq uses its own, which start with %1.</source>
        <translation>Parece una clave de API de OpenAI. Groq usa las suyas, que empiezan por %1.</translation>
    </message>
</context>
<context>
    <name>ModelPicker</name>
    <message>
        <source>Custom…</source>
        <translation>Personalizado…</translation>
    </message>
    <message>
        <source>The ID of any OpenAI model, as in the API.</source>
        <translation>El ID de cualquier modelo de OpenAI, tal como aparece en la API.</translation>
    </message>
    <message>
        <source>Model ID</source>
        <translation>ID del modelo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>OnboardingView</name>
    <message>
        <source>Welcome to Tovanir Chat</source>
        <translation>Te damos la bienvenida a Tovanir Chat</translation>
    </message>
    <message>
        <source>Chat, and create and edit images from your photos, with OpenAI. Enter your OpenAI API key to get started.</source>
        <translation>Chatea y crea y edita imágenes a partir de tus fotos, con OpenAI. Introduce tu clave de API de OpenAI para empezar.</translation>
    </message>
    <message>
        <source>OpenAI API key</source>
        <translation>Clave de API de OpenAI</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Get an API key</source>
        <translation>Consigue una clave de API</translation>
    </message>
    <message>
        <source>Your key is stored in your desktop&apos;s keyring and is only sent to %1.</source>
        <translation>Tu clave se guarda en el anillo de claves de tu escritorio y solo se envía a %1.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>An API key can&apos;t contain line breaks or other control characters.</source>
        <translation>Una clave de API no puede contener saltos de línea ni otros caracteres de control.</translation>
    </message>
    <message>
        <source>Your key can&apos;t be saved on this device, so it will only be used until you quit.</source>
        <translation>Tu clave no se puede guardar en este dispositivo, así que solo se usará hasta que salgas de la app.</translation>
    </message>
    <message>
        <source>OpenAI rejected this API key.</source>
        <translation>OpenAI ha rechazado esta clave de API.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach OpenAI. Check your connection and try again.</source>
        <translation>No se ha podido conectar con OpenAI. Comprueba tu conexión y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Groq rejected this API key.</source>
        <translation>Groq ha rechazado esta clave de API.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach Groq. Check your connection and try again.</source>
        <translation>No se ha podido conectar con Groq. Comprueba tu conexión y vuelve a intentarlo.</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Models</source>
        <translation>Modelos</translation>
    </message>
    <message>
        <source>Text model</source>
        <translation>Modelo de texto</translation>
    </message>
    <message>
        <source>Image model</source>
        <translation>Modelo de imagen</translation>
    </message>
    <message>
        <source>Speech to text</source>
        <translation>Voz a texto</translation>
    </message>
    <message>
        <source>OpenAI API key</source>
        <translation>Clave de API de OpenAI</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Change API key</source>
        <translation>Cambiar clave de API</translation>
    </message>
    <message>
        <source>Groq API key</source>
        <translation>Clave de API de Groq</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Get an API key</source>
        <translation>Consigue una clave de API</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>Remove the OpenAI API key saved on this device?</source>
        <translation>¿Quitar la clave de API de OpenAI guardada en este dispositivo?</translation>
    </message>
    <message>
        <source>Remove API key</source>
        <translation>Quitar clave de API</translation>
    </message>
    <message>
        <source>Remove the Groq API key saved on this device?</source>
        <translation>¿Quitar la clave de API de Groq guardada en este dispositivo?</translation>
    </message>
    <message>
        <source>Used to dictate messages. It is stored in your desktop&apos;s keyring and only sent to %1, along with your recordings.</source>
        <translation>Se usa para dictar mensajes. Se guarda en el anillo de claves de tu escritorio y solo se envía a %1, junto con tus grabaciones.</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>Notify when a reply is ready</source>
        <translation>Avisar cuando haya una respuesta</translation>
    </message>
    <message>
        <source>When a reply or a mini app finishes while Tovanir Chat is in the background, your desktop shows a notification.</source>
        <translation>Cuando una respuesta o una miniapp termina mientras Tovanir Chat está en segundo plano, tu escritorio muestra una notificación.</translation>
    </message>
</context>
</TS>
