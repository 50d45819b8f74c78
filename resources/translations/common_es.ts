<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CameraPicker</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>Hacer foto</translation>
    </message>
</context>
<context>
    <name>ConfirmationDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>FileImport</name>
    <message>
        <source>That file is too large: 25 MB at most.</source>
        <translation>Ese archivo es demasiado grande: 25 MB como máximo.</translation>
    </message>
    <message>
        <source>Couldn&apos;t read that file.</source>
        <translation>No se ha podido leer ese archivo.</translation>
    </message>
</context>
<context>
    <name>ImageShareMenu</name>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Copiar imagen</translation>
    </message>
    <message>
        <source>Save a Copy…</source>
        <translation>Guardar una copia…</translation>
    </message>
    <message>
        <source>Open With Default App</source>
        <translation>Abrir con la aplicación predeterminada</translation>
    </message>
    <message>
        <source>Save a Copy</source>
        <translation>Guardar una copia</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg)</translation>
    </message>
</context>
<context>
    <name>ImageViewer</name>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
</context>
<context>
    <name>SaveImageButton</name>
    <message>
        <source>Saved</source>
        <translation>Guardada</translation>
    </message>
    <message>
        <source>Couldn&apos;t save</source>
        <translation>No se pudo guardar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>ShareActions</name>
    <message>
        <source>Tovanir Chat image</source>
        <translation>Imagen de Tovanir Chat</translation>
    </message>
    <message>
        <source>Tovanir Chat reply</source>
        <extracomment>the suggested file name of a saved reply</extracomment>
        <translation>Respuesta de Tovanir Chat</translation>
    </message>
    <message>
        <source>Couldn&apos;t copy the image.</source>
        <translation>No se pudo copiar la imagen.</translation>
    </message>
    <message>
        <source>Couldn&apos;t open it.</source>
        <translation>No se pudo abrir.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save a copy.</source>
        <translation>No se pudo guardar una copia.</translation>
    </message>
    <message>
        <source>No application could open it.</source>
        <translation>Ninguna aplicación pudo abrirlo.</translation>
    </message>
</context>
<context>
    <name>TextShareMenu</name>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Guardar como…</translation>
    </message>
    <message>
        <source>Open With Default App</source>
        <translation>Abrir con la aplicación predeterminada</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>Markdown (*.md)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Texto (*.txt)</translation>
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
