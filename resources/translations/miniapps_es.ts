<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>InputSection</name>
    <message>
        <source>Reading…</source>
        <translation>Leyendo…</translation>
    </message>
    <message>
        <source>Add images</source>
        <translation>Añadir imágenes</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Añadir archivos</translation>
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
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
</context>
<context>
    <name>MiniAppEditor</name>
    <message>
        <source>Mini app</source>
        <extracomment>the name of a mini app saved without one</extracomment>
        <translation>Miniapp</translation>
    </message>
</context>
<context>
    <name>MiniAppEditorView</name>
    <message>
        <source>New mini app</source>
        <translation>Nueva miniapp</translation>
    </message>
    <message>
        <source>Edit mini app</source>
        <translation>Editar miniapp</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Mini app</source>
        <translation>Miniapp</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Instrucción</translation>
    </message>
    <message>
        <source>Write [[[question]]] wherever you want to be asked something: your answer goes right after it.</source>
        <translation>Escribe [[[pregunta]]] donde quieras que se te pregunte algo: tu respuesta va justo después.</translation>
    </message>
    <message>
        <source>Write a cover letter for this job:
[[[Job posting]]]
In this tone:
[[[Tone]]]</source>
        <translation>Escribe una carta de presentación para este empleo:
[[[Oferta de empleo]]]
Con este tono:
[[[Tono]]]</translation>
    </message>
    <message>
        <source>Add question</source>
        <translation>Añadir pregunta</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Preguntas</translation>
    </message>
    <message>
        <source>No questions yet: it will be sent as it is.</source>
        <translation>Aún no hay preguntas: se enviará tal cual.</translation>
    </message>
    <message>
        <source>Files and images</source>
        <translation>Archivos e imágenes</translation>
    </message>
    <message>
        <source>Fields to add files or images when running it. Each one is sent with its title.</source>
        <translation>Campos para añadir archivos o imágenes al ejecutarla. Cada uno se envía con su título.</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Title or question</source>
        <translation>Título o pregunta</translation>
    </message>
    <message>
        <source>Remove field</source>
        <translation>Quitar campo</translation>
    </message>
    <message>
        <source>Add field</source>
        <translation>Añadir campo</translation>
    </message>
    <message>
        <source>Delete mini app</source>
        <translation>Eliminar miniapp</translation>
    </message>
    <message>
        <source>It is asked every time the mini app runs, and the answer goes right after it in the prompt.</source>
        <translation>Se pregunta cada vez que se ejecuta la miniapp, y la respuesta va justo después en la instrucción.</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Pregunta</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Discard your changes?</source>
        <translation>¿Descartar los cambios?</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Descartar cambios</translation>
    </message>
    <message>
        <source>Delete this mini app? Its last result will be deleted too.</source>
        <translation>¿Eliminar esta miniapp? También se eliminará su último resultado.</translation>
    </message>
</context>
<context>
    <name>MiniAppList</name>
    <message>
        <source>1 question</source>
        <translation>1 pregunta</translation>
    </message>
    <message numerus="yes">
        <source>%n questions</source>
        <translation>
            <numerusform>%n pregunta</numerusform>
            <numerusform>%n preguntas</numerusform>
        </translation>
    </message>
    <message>
        <source>1 image</source>
        <translation>1 imagen</translation>
    </message>
    <message numerus="yes">
        <source>%n images</source>
        <translation>
            <numerusform>%n imagen</numerusform>
            <numerusform>%n imágenes</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 archivo</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source> · </source>
        <extracomment>joins the parts of a mini app&apos;s summary line</extracomment>
        <translation> · </translation>
    </message>
</context>
<context>
    <name>MiniAppListView</name>
    <message>
        <source>Mini apps</source>
        <translation>Miniapps</translation>
    </message>
    <message>
        <source>New mini app</source>
        <translation>Nueva miniapp</translation>
    </message>
    <message>
        <source>Your mini apps</source>
        <translation>Tus miniapps</translation>
    </message>
    <message>
        <source>A mini app is a prompt that asks you a few things and gives back one result. Set it up once and run it as often as you want.</source>
        <translation>Una miniapp es una instrucción que te pregunta unas cosas y te devuelve un resultado. Prepárala una vez y ejecútala tantas veces como quieras.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Delete this mini app? Its last result will be deleted too.</source>
        <translation>¿Eliminar esta miniapp? También se eliminará su último resultado.</translation>
    </message>
    <message>
        <source>Delete mini app</source>
        <translation>Eliminar miniapp</translation>
    </message>
</context>
<context>
    <name>MiniAppRow</name>
    <message>
        <source>Running</source>
        <translation>En curso</translation>
    </message>
</context>
<context>
    <name>MiniAppRunner</name>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Only images go in “%1”: other files were left out.</source>
        <translation>En «%1» solo van imágenes: se han dejado fuera los demás archivos.</translation>
    </message>
    <message numerus="yes">
        <source>Only the first %n photos were added: that is the most one pick can add.</source>
        <translation>
            <numerusform>Solo se ha añadido la primera foto: es lo máximo que se puede añadir de una vez.</numerusform>
            <numerusform>Solo se han añadido las primeras %n fotos: es lo máximo que se puede añadir de una vez.</numerusform>
        </translation>
    </message>
    <message>
        <source>Couldn&apos;t save that file: %1.</source>
        <translation>No se ha podido guardar ese archivo: %1.</translation>
    </message>
</context>
<context>
    <name>MiniAppRunnerView</name>
    <message>
        <source>Mini apps</source>
        <translation>Miniapps</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>This mini app was deleted.</source>
        <translation>Esta miniapp se eliminó.</translation>
    </message>
    <message>
        <source>No questions yet: it will be sent as it is.</source>
        <translation>Aún no hay preguntas: se enviará tal cual.</translation>
    </message>
    <message>
        <source>Clear the answers, the files and the result?</source>
        <translation>¿Borrar las respuestas, los archivos y el resultado?</translation>
    </message>
    <message>
        <source>Start over</source>
        <translation>Empezar de nuevo</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Photo Library</source>
        <translation>Fototeca</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff)</translation>
    </message>
</context>
<context>
    <name>MiniAppStore</name>
    <message>
        <source>The saved mini apps could not be read, so the list starts empty. The damaged file is kept in %1.</source>
        <translation>No se han podido leer las miniapps guardadas, así que la lista empieza vacía. El archivo dañado se conserva en %1.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the mini apps: %1.</source>
        <translation>No se han podido guardar las miniapps: %1.</translation>
    </message>
</context>
<context>
    <name>PickedFileRow</name>
    <message>
        <source>View %1</source>
        <extracomment>opens a picked image full screen</extracomment>
        <translation>Ver %1</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <extracomment>removes a picked file from a mini app&apos;s field</extracomment>
        <translation>Quitar %1</translation>
    </message>
</context>
<context>
    <name>QuestionSection</name>
    <message>
        <source>Your answer</source>
        <translation>Tu respuesta</translation>
    </message>
</context>
<context>
    <name>RawJSON</name>
    <message numerus="yes">
        <source>%n characters</source>
        <translation>
            <numerusform>%n carácter</numerusform>
            <numerusform>%n caracteres</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RawJSONDocument</name>
    <message>
        <source>Couldn&apos;t read it.</source>
        <translation>No se pudo leer.</translation>
    </message>
</context>
<context>
    <name>RawJSONView</name>
    <message>
        <source>Raw JSON</source>
        <translation>JSON sin procesar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>Solicitud</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>Respuesta</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Cargando</translation>
    </message>
    <message>
        <source>Waiting for the response…</source>
        <translation>Esperando la respuesta…</translation>
    </message>
    <message>
        <source>Not available yet.</source>
        <translation>Aún no está disponible.</translation>
    </message>
</context>
<context>
    <name>RunActionsSection</name>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Raw JSON</source>
        <translation>JSON sin procesar</translation>
    </message>
    <message>
        <source>Start over</source>
        <translation>Empezar de nuevo</translation>
    </message>
</context>
<context>
    <name>RunResultSection</name>
    <message>
        <source>Result</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Raw JSON</source>
        <translation>JSON sin procesar</translation>
    </message>
</context>
<context>
    <name>RunStore</name>
    <message>
        <source>The saved run of “%1” could not be read, so it starts empty. The damaged file is kept in %2.</source>
        <translation>No se ha podido leer la ejecución guardada de «%1», así que empieza vacía. El archivo dañado se conserva en %2.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the answers and result of a mini app: %1.</source>
        <translation>No se han podido guardar las respuestas y el resultado de una miniapp: %1.</translation>
    </message>
</context>
</TS>
