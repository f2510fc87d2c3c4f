<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>The list &quot;%1&quot; has no row %2.</source>
        <translation>La lista «%1» no tiene la fila %2.</translation>
    </message>
    <message>
        <source>Row %1 has no valid e-mail address in %2: &quot;%3&quot;.</source>
        <translation>La fila %1 no tiene una dirección de correo electrónico válida en %2: «%3».</translation>
    </message>
    <message>
        <source>The environment variable %1 is not set.</source>
        <translation>La variable de entorno %1 no está definida.</translation>
    </message>
    <message>
        <source>The journal %1 already holds records of an earlier run. Give --resume to send only to the contacts it does not record as sent, or --send-again to send to every contact again.</source>
        <translation>El registro de envío %1 ya contiene registros de una ejecución anterior. Indique --resume para enviar solo a los contactos que no constan como enviados, o --send-again para volver a enviar a todos los contactos.</translation>
    </message>
    <message>
        <source>The send task ended unexpectedly.</source>
        <translation>La tarea de envío terminó de forma inesperada.</translation>
    </message>
    <message>
        <source>The certificate authority file &quot;%1&quot; holds no certificate that can be read.</source>
        <translation>El archivo de la autoridad de certificación «%1» no contiene ningún certificado legible.</translation>
    </message>
    <message>
        <source>The environment variable %1 is empty.</source>
        <translation>La variable de entorno %1 está vacía.</translation>
    </message>
    <message>
        <source>No sign-in is kept for %1: run tarvolo-cli oauth-sign-in first.</source>
        <translation>No hay ningún inicio de sesión guardado para %1: ejecute primero tarvolo-cli oauth-sign-in.</translation>
    </message>
    <message>
        <source>Run tarvolo-cli oauth-sign-in for %1 again.</source>
        <translation>Vuelva a ejecutar tarvolo-cli oauth-sign-in para %1.</translation>
    </message>
    <message>
        <source>The renewed sign-in could not be kept: </source>
        <translation>No se pudo guardar el inicio de sesión renovado: </translation>
    </message>
</context>
<context>
    <name>JobCheck</name>
    <message>
        <source>Macro of a column the list does not have</source>
        <translation>Macro de una columna que la lista no tiene</translation>
    </message>
    <message>
        <source>Condition that does not read or pair up</source>
        <translation>Condición que no se puede leer o no tiene pareja</translation>
    </message>
    <message>
        <source>Text file missing</source>
        <translation>Falta el archivo de texto</translation>
    </message>
    <message>
        <source>Attachment missing or unreadable</source>
        <translation>Adjunto que falta o no se puede leer</translation>
    </message>
    <message>
        <source>Picture missing or unreadable</source>
        <translation>Imagen que falta o no se puede leer</translation>
    </message>
    <message>
        <source>Message too large</source>
        <translation>Mensaje demasiado grande</translation>
    </message>
    <message>
        <source>Text that looks like a mistyped macro</source>
        <translation>Texto que parece una macro mal escrita</translation>
    </message>
    <message>
        <source>Invalid address</source>
        <translation>Dirección no válida</translation>
    </message>
    <message>
        <source>Empty value in a macro</source>
        <translation>Valor vacío en una macro</translation>
    </message>
    <message>
        <source>Address that appears more than once</source>
        <translation>Dirección que aparece más de una vez</translation>
    </message>
    <message>
        <source>Empty subject</source>
        <translation>Asunto vacío</translation>
    </message>
    <message>
        <source>Picture on the web</source>
        <translation>Imagen en la web</translation>
    </message>
    <message>
        <source>the subject</source>
        <translation>el asunto</translation>
    </message>
    <message>
        <source>the template</source>
        <translation>la plantilla</translation>
    </message>
    <message>
        <source>%1 in %2: the list has %3 columns</source>
        <translation>%1 en %2: la lista tiene %3 columnas</translation>
    </message>
    <message>
        <source>%1 in the subject: text files are not put into subjects</source>
        <translation>%1 en el asunto: los archivos de texto no se insertan en los asuntos</translation>
    </message>
    <message>
        <source>no folder of text files is chosen</source>
        <translation>no se ha elegido ninguna carpeta de archivos de texto</translation>
    </message>
    <message>
        <source>only files inside the chosen folder are read</source>
        <translation>solo se leen los archivos de la carpeta elegida</translation>
    </message>
    <message>
        <source>there is no file &quot;%1&quot;</source>
        <translation>no existe el archivo «%1»</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>«%1» no se puede leer: %2</translation>
    </message>
    <message>
        <source>%1 in the template: %2</source>
        <translation>%1 en la plantilla: %2</translation>
    </message>
    <message>
        <source>%1 in %2 is not a macro and is sent as written</source>
        <translation>%1 en %2 no es una macro y se envía tal como está escrito</translation>
    </message>
    <message>
        <source>%1 in %2: %3; it is sent as written</source>
        <translation>%1 en %2: %3; se envía tal como está escrito</translation>
    </message>
    <message>
        <source>%1: many mail programs do not show pictures from the web</source>
        <translation>%1: muchos programas de correo no muestran imágenes de la web</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>no existe</translation>
    </message>
    <message>
        <source>the subject is empty</source>
        <translation>el asunto está vacío</translation>
    </message>
    <message>
        <source>the address is empty</source>
        <translation>la dirección está vacía</translation>
    </message>
    <message>
        <source>%1 (also in row %2)</source>
        <translation>%1 (también en la fila %2)</translation>
    </message>
    <message>
        <source>%1 is empty (%2)</source>
        <translation>%1 está vacío (%2)</translation>
    </message>
    <message>
        <source>the subject merges to nothing</source>
        <translation>el asunto queda vacío tras la combinación</translation>
    </message>
    <message>
        <source>the message has %1 bytes; %2 is %3</source>
        <translation>el mensaje tiene %1 bytes; %2 es %3</translation>
    </message>
    <message>
        <source>the server&apos;s limit</source>
        <translation>el límite del servidor</translation>
    </message>
    <message>
        <source>the usual limit</source>
        <translation>el límite habitual</translation>
    </message>
</context>
<context>
    <name>JobJournal</name>
    <message>
        <source>The journal %1 is in use: another program is sending this job.</source>
        <translation>El registro de envío %1 está en uso: otro programa está enviando este trabajo.</translation>
    </message>
    <message>
        <source>This job is being sent by another program right now (its journal is %1). Wait until it has ended.</source>
        <translation>Otro programa está enviando este trabajo en este momento (su registro de envío es %1). Espere a que termine.</translation>
    </message>
    <message>
        <source>The send of %1 stopped on %2 with %3 of %4 contacts decided. Send to the rest?</source>
        <translation>El envío de %1 se detuvo el %2 con %3 de %4 contactos resueltos. ¿Enviar al resto?</translation>
    </message>
    <message>
        <source>%1 was sent to every contact on %2 (%3 sent). Send it to every contact again?</source>
        <translation>%1 se envió a todos los contactos el %2 (%3 enviados). ¿Enviarla de nuevo a todos los contactos?</translation>
    </message>
    <message numerus="yes">
        <source>This job was sent before, on %1, and did not reach every contact: %2 of %n contacts were sent the e-mail.</source>
        <translation>
            <numerusform>Este trabajo ya se envió el %1 y no llegó a todos los contactos: %2 de %n contacto recibió el correo.</numerusform>
            <numerusform>Este trabajo ya se envió el %1 y no llegó a todos los contactos: %2 de %n contactos recibieron el correo.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n contacts may or may not have got it (the connection was lost as it went out); they are not sent again unless you tick the box below:
%1</source>
        <translation>
            <numerusform>

%n contacto puede haberlo recibido o no (la conexión se perdió mientras salía); no se le vuelve a enviar salvo que marque la casilla de abajo:
%1</numerusform>
            <numerusform>

%n contactos pueden haberlo recibido o no (la conexión se perdió mientras salía); no se les vuelve a enviar salvo que marque la casilla de abajo:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>

Send only to the contacts not yet sent?</source>
        <translation>

¿Enviar solo a los contactos a los que aún no se ha enviado?</translation>
    </message>
    <message>
        <source>Writing the messages of %1 to a folder stopped on %2 with %3 of %4 contacts decided. Write the rest?</source>
        <translation>La escritura de los mensajes de %1 en una carpeta se detuvo el %2 con %3 de %4 contactos resueltos. ¿Escribir el resto?</translation>
    </message>
    <message>
        <source>The messages of %1 were written to a folder for every contact on %2 (%3 written). Write them all again?</source>
        <translation>Los mensajes de %1 se escribieron en una carpeta para todos los contactos el %2 (%3 escritos). ¿Volver a escribirlos todos?</translation>
    </message>
    <message numerus="yes">
        <source>The messages of this job were written to a folder before, on %1, but not for every contact: %2 of %n contacts were written.

Write only the messages not yet written?</source>
        <translation>
            <numerusform>Los mensajes de este trabajo ya se escribieron en una carpeta el %1, pero no para todos los contactos: se escribieron para %2 de %n contacto.

¿Escribir solo los mensajes que aún no se han escrito?</numerusform>
            <numerusform>Los mensajes de este trabajo ya se escribieron en una carpeta el %1, pero no para todos los contactos: se escribieron para %2 de %n contactos.

¿Escribir solo los mensajes que aún no se han escrito?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SendTask</name>
    <message>
        <source>The list %1 has no addresses in column COL_%2 any more, so the job cannot be resumed; nothing was sent.</source>
        <translation>La lista %1 ya no tiene direcciones en la columna COL_%2, así que el trabajo no se puede reanudar; no se ha enviado nada.</translation>
    </message>
    <message>
        <source>Error: Failed to establish connection. </source>
        <translation>Error: no se pudo establecer la conexión. </translation>
    </message>
    <message>
        <source>The server had closed the connection. Connected again..</source>
        <translation>El servidor había cerrado la conexión. Conectado de nuevo..</translation>
    </message>
    <message>
        <source>Trying to connect again in %1 seconds..</source>
        <translation>Nuevo intento de conexión dentro de %1 segundos..</translation>
    </message>
    <message>
        <source>Error: An error occured when sending email. </source>
        <translation>Error: se produjo un error al enviar el correo. </translation>
    </message>
    <message>
        <source> (try %1 of %2; trying again in %3 seconds)</source>
        <translation> (intento %1 de %2; nuevo intento dentro de %3 segundos)</translation>
    </message>
    <message numerus="yes">
        <source> Processing stopped: %1 of %n contacts were not processed</source>
        <translation>
            <numerusform> Proceso detenido: %1 de %n contacto no se procesó</numerusform>
            <numerusform> Proceso detenido: %1 de %n contactos no se procesaron</numerusform>
        </translation>
    </message>
    <message>
        <source> Processing completed</source>
        <translation> Proceso completado</translation>
    </message>
    <message numerus="yes">
        <source>, and %1 of %n contacts failed</source>
        <translation>
            <numerusform>, y falló el envío a %1 de %n contacto</numerusform>
            <numerusform>, y falló el envío a %1 de %n contactos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> with errors: %1 of %n contacts failed</source>
        <translation>
            <numerusform> con errores: falló el envío a %1 de %n contacto</numerusform>
            <numerusform> con errores: falló el envío a %1 de %n contactos</numerusform>
        </translation>
    </message>
    <message>
        <source> (%1 may have been sent)</source>
        <translation> (posiblemente enviados: %1)</translation>
    </message>
    <message>
        <source>; the report lists them.</source>
        <translation>; el informe los enumera.</translation>
    </message>
    <message>
        <source>; the log lists them.</source>
        <translation>; el registro los enumera.</translation>
    </message>
    <message>
        <source>(no address)</source>
        <translation>(sin dirección)</translation>
    </message>
    <message>
        <source> Row %1, %2: %3</source>
        <translation> Fila %1, %2: %3</translation>
    </message>
</context>
<context>
    <name>TEditPanel</name>
    <message>
        <source>Filter column</source>
        <translation>Columna del filtro</translation>
    </message>
    <message>
        <source>Filter condition</source>
        <translation>Condición del filtro</translation>
    </message>
    <message>
        <source>Filter value</source>
        <translation>Valor del filtro</translation>
    </message>
    <message>
        <source>and</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Upper filter value</source>
        <translation>Valor superior del filtro</translation>
    </message>
    <message>
        <source>equals</source>
        <translation>igual a</translation>
    </message>
    <message>
        <source>starts with</source>
        <translation>empieza por</translation>
    </message>
    <message>
        <source>contains</source>
        <translation>contiene</translation>
    </message>
    <message>
        <source>between</source>
        <translation>entre</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>mayor que</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>menor que</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>O</translation>
    </message>
    <message>
        <source>AND NOT</source>
        <translation>Y NO</translation>
    </message>
</context>
<context>
    <name>TFileList</name>
    <message>
        <source> (a file per contact)</source>
        <translation> (un archivo por contacto)</translation>
    </message>
    <message>
        <source> (file not found)</source>
        <translation> (archivo no encontrado)</translation>
    </message>
</context>
<context>
    <name>TPathEdit</name>
    <message>
        <source>Browse</source>
        <translation>Examinar</translation>
    </message>
    <message>
        <source>Browse: %1</source>
        <translation>Examinar: %1</translation>
    </message>
</context>
<context>
    <name>TSearchEditPanel</name>
    <message>
        <source>No datasource assigned</source>
        <translation>No hay ningún origen de datos asignado</translation>
    </message>
</context>
<context>
    <name>TfmAbt</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Send individualized emails to your contact lists, with the </source>
        <translation>Envíe correos electrónicos personalizados a sus listas de contactos con el </translation>
    </message>
    <message>
        <source>powerful and easy to use Tarvolo software.</source>
        <translation>potente y sencillo programa Tarvolo.</translation>
    </message>
    <message>
        <source>Program version:</source>
        <translation>Versión del programa:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Sistema:</translation>
    </message>
    <message>
        <source>Memory available:</source>
        <translation>Memoria disponible:</translation>
    </message>
    <message>
        <source>Software user license agreement</source>
        <translation>Contrato de licencia de usuario del software</translation>
    </message>
</context>
<context>
    <name>TfmChkUpdate</name>
    <message>
        <source>Software update check</source>
        <translation>Búsqueda de actualizaciones del software</translation>
    </message>
    <message>
        <source>Your version:</source>
        <translation>Su versión:</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>Última versión:</translation>
    </message>
    <message>
        <source>checking..</source>
        <translation>comprobando..</translation>
    </message>
    <message>
        <source>A software update is available. Download it from the Tarvolo &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;website&lt;/b&gt;&lt;/a&gt;</source>
        <translation>Hay una actualización del software disponible. Descárguela del &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;sitio web&lt;/b&gt;&lt;/a&gt; de Tarvolo</translation>
    </message>
    <message>
        <source>The installed version is up to date. There are no new updates available</source>
        <translation>La versión instalada está al día. No hay actualizaciones nuevas disponibles</translation>
    </message>
    <message>
        <source>error</source>
        <translation>error</translation>
    </message>
    <message>
        <source>An error occured when checking for updates.</source>
        <translation>Se produjo un error al buscar actualizaciones.</translation>
    </message>
</context>
<context>
    <name>TfmEmailAddrValidate</name>
    <message>
        <source>Valid email address check</source>
        <translation>Comprobación de direcciones de correo válidas</translation>
    </message>
    <message>
        <source>Results:</source>
        <translation>Resultados:</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Total de contactos:</translation>
    </message>
    <message>
        <source>Total email addresses validated:</source>
        <translation>Direcciones validadas:</translation>
    </message>
    <message>
        <source>Total valid email addresses:</source>
        <translation>Direcciones válidas:</translation>
    </message>
    <message>
        <source>Total invalid email addresses:</source>
        <translation>Direcciones no válidas:</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Remove invalid contacts from list data file</source>
        <translation>Quitar los contactos no válidos del archivo de lista</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Iniciar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Processing complete.</source>
        <translation>Proceso completado.</translation>
    </message>
    <message>
        <source>Checking for valid email addresses in list data file %1, column %2..</source>
        <translation>Comprobando las direcciones de correo del archivo de lista %1, columna %2..</translation>
    </message>
    <message>
        <source>Invalid email address found at row %1</source>
        <translation>Dirección de correo no válida en la fila %1</translation>
    </message>
    <message>
        <source>Select new file to save removed contacts</source>
        <translation>Seleccione un archivo nuevo donde guardar los contactos quitados</translation>
    </message>
    <message>
        <source>Comma-separated values files (*.csv)|*.csv</source>
        <translation>Archivos de valores separados por comas (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmHelp</name>
    <message>
        <source>Tarvolo Home Edition - User manual</source>
        <translation>Tarvolo Home Edition - Manual del usuario</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Manual del usuario</translation>
    </message>
    <message>
        <source>Can&apos;t locate file &apos;%1&apos;.</source>
        <translation>No se encuentra el archivo «%1».</translation>
    </message>
</context>
<context>
    <name>TfmJobCheck</name>
    <message>
        <source>Check job</source>
        <translation>Comprobar trabajo</translation>
    </message>
    <message>
        <source>Checking the job...</source>
        <translation>Comprobando el trabajo...</translation>
    </message>
    <message>
        <source>Progress of the check</source>
        <translation>Progreso de la comprobación</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problema</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Fila</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detalle</translation>
    </message>
    <message>
        <source>Problems found</source>
        <translation>Problemas encontrados</translation>
    </message>
    <message>
        <source>&amp;Save as CSV...</source>
        <translation>&amp;Guardar como CSV...</translation>
    </message>
    <message>
        <source>Send &amp;anyway</source>
        <translation>Enviar de todos &amp;modos</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>The job could not be checked: %1</source>
        <translation>No se pudo comprobar el trabajo: %1</translation>
    </message>
    <message>
        <source>No problems found in %1.</source>
        <translation>No se encontraron problemas en %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n contacts</source>
        <translation>
            <numerusform>%n contacto</numerusform>
            <numerusform>%n contactos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n problems</source>
        <translation>
            <numerusform>%n problema</numerusform>
            <numerusform>%n problemas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n of them must be mended before the job is sent (in red).</source>
        <translation>
            <numerusform>, %n de ellos debe corregirse antes de enviar el trabajo (en rojo).</numerusform>
            <numerusform>, %n de ellos deben corregirse antes de enviar el trabajo (en rojo).</numerusform>
        </translation>
    </message>
    <message>
        <source>; none of them stops the job.</source>
        <translation>; ninguno de ellos detiene el trabajo.</translation>
    </message>
    <message>
        <source> Send anyway?</source>
        <translation> ¿Enviar de todos modos?</translation>
    </message>
    <message>
        <source>Save the report</source>
        <translation>Guardar el informe</translation>
    </message>
    <message>
        <source>CSV files (*.csv)|*.csv</source>
        <translation>Archivos CSV (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>All supported formats (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Comma-separated values files (*.csv)|*.csv|Excel workbooks (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument spreadsheets (*.ods)|*.ods</source>
        <translation>Todos los formatos admitidos (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Archivos de valores separados por comas (*.csv)|*.csv|Libros de Excel (*.xlsx, *.xls)|*.xlsx;*.xls|Hojas de cálculo OpenDocument (*.ods)|*.ods</translation>
    </message>
    <message>
        <source>All files (*.*)|*.*</source>
        <translation>Todos los archivos (*.*)|*.*</translation>
    </message>
    <message>
        <source>Error. A list data file has not been selected.</source>
        <translation>Error. No se ha seleccionado ningún archivo de lista.</translation>
    </message>
    <message>
        <source>Error. An email template file has not been selected.</source>
        <translation>Error. No se ha seleccionado ninguna plantilla de correo.</translation>
    </message>
    <message>
        <source>Filter query returned no data.</source>
        <translation>La consulta del filtro no devolvió ningún dato.</translation>
    </message>
    <message>
        <source>Choose the column to filter on.</source>
        <translation>Elija la columna por la que filtrar.</translation>
    </message>
    <message>
        <source>Send to the rest</source>
        <translation>Enviar al resto</translation>
    </message>
    <message>
        <source>Send to everyone again</source>
        <translation>Volver a enviar a todos</translation>
    </message>
    <message>
        <source>Also send to the contacts that may have got it</source>
        <translation>Enviar también a los contactos que quizá lo recibieron</translation>
    </message>
    <message>
        <source>Template Preview</source>
        <translation>Vista previa de la plantilla</translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation>Vista previa en vivo</translation>
    </message>
    <message>
        <source>Check job</source>
        <translation>Comprobar trabajo</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>Enviar correos</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Mail merge configuration</source>
        <translation>Configuración de la combinación de correspondencia</translation>
    </message>
    <message>
        <source>Select &amp;mailing list data file (*.CSV, *.XLS, *.XLSX)</source>
        <translation>Seleccionar el archivo de la lista de distri&amp;bución (*.CSV, *.XLS, *.XLSX)</translation>
    </message>
    <message>
        <source>Select the col&amp;umn that contains e-mail address</source>
        <translation>Seleccionar la col&amp;umna que contiene las direcciones de correo</translation>
    </message>
    <message>
        <source>&amp;Validate email addresses</source>
        <translation>&amp;Validar direcciones de correo</translation>
    </message>
    <message>
        <source>Select f&amp;older containing text files (for text-file macros) (optional)</source>
        <translation>Seleccionar la carpeta de archiv&amp;os de texto (para macros de archivo de texto) (opcional)</translation>
    </message>
    <message>
        <source>Email su&amp;bject</source>
        <translation>Asu&amp;nto del correo</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>opcional</translation>
    </message>
    <message>
        <source>Addresses separated by &quot;,&quot; or &quot;;&quot;; they may hold macros such as [%COL_3%].</source>
        <translation>Direcciones separadas por «,» o «;»; pueden contener macros como [%COL_3%].</translation>
    </message>
    <message>
        <source>Cc</source>
        <translation>CC</translation>
    </message>
    <message>
        <source>Bcc</source>
        <translation>CCO</translation>
    </message>
    <message>
        <source>Re&amp;ply-To</source>
        <translation>Res&amp;ponder a</translation>
    </message>
    <message>
        <source>Email &amp;attachments (optional)</source>
        <translation>&amp;Adjuntos del correo (opcional)</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Add with macros...</source>
        <translation>Añadir con macros...</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Quitar seleccionados</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Quitar todos</translation>
    </message>
    <message>
        <source>Mailing list data file</source>
        <translation>Archivo de la lista de distribución</translation>
    </message>
    <message>
        <source>Column that contains the e-mail address</source>
        <translation>Columna que contiene la dirección de correo</translation>
    </message>
    <message>
        <source>Email template</source>
        <translation>Plantilla de correo</translation>
    </message>
    <message>
        <source>Folder of text files for text-file macros</source>
        <translation>Carpeta de archivos de texto para las macros de archivo de texto</translation>
    </message>
    <message>
        <source>Email subject</source>
        <translation>Asunto del correo</translation>
    </message>
    <message>
        <source>Email attachments</source>
        <translation>Adjuntos del correo</translation>
    </message>
    <message>
        <source>Add attachments</source>
        <translation>Añadir adjuntos</translation>
    </message>
    <message>
        <source>Remove the selected attachments</source>
        <translation>Quitar los adjuntos seleccionados</translation>
    </message>
    <message>
        <source>Remove all attachments</source>
        <translation>Quitar todos los adjuntos</translation>
    </message>
    <message>
        <source>Add an attachment with macros</source>
        <translation>Añadir un adjunto con macros</translation>
    </message>
    <message>
        <source>Filte&amp;r data</source>
        <translation>Filt&amp;rar datos</translation>
    </message>
    <message>
        <source>No datasource assigned</source>
        <translation>No hay ningún origen de datos asignado</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>Arc&amp;hivo</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>Con&amp;figuración</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Sa&amp;lir</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>User &amp;guide</source>
        <translation>&amp;Guía del usuario</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>Acerca &amp;de</translation>
    </message>
    <message>
        <source>Add with macros</source>
        <translation>Añadir con macros</translation>
    </message>
    <message>
        <source>The file of each contact, with macros, e.g. invoices/[%COL_4%].pdf or [%COL_6%].
A path that is not full is taken from the list&apos;s folder.</source>
        <translation>El archivo de cada contacto, con macros, p. ej. facturas/[%COL_4%].pdf o [%COL_6%].
Una ruta que no es completa se toma a partir de la carpeta de la lista.</translation>
    </message>
    <message>
        <source>Attachment path with macros</source>
        <translation>Ruta del adjunto con macros</translation>
    </message>
    <message>
        <source>The stored SMTP password could not be read: its key file %1 is missing or cannot be used. Enter the password again in File &gt; Setup; until then the stored one is kept as it is.</source>
        <translation>No se ha podido leer la contraseña SMTP guardada: su archivo de clave %1 falta o no se puede usar. Vuelva a escribir la contraseña en Archivo &gt; Configuración; hasta entonces, la contraseña guardada se conserva tal cual.</translation>
    </message>
    <message>
        <source>&amp;Template Preview</source>
        <translation>Vis&amp;ta previa de la plantilla</translation>
    </message>
    <message>
        <source>&amp;Live Preview</source>
        <translation>Vista previa en v&amp;ivo</translation>
    </message>
    <message>
        <source>&amp;Check job</source>
        <translation>&amp;Comprobar trabajo</translation>
    </message>
    <message>
        <source>&amp;Send email</source>
        <translation>Enviar correo&amp;s</translation>
    </message>
    <message>
        <source>All supported formats (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|HTML files (*.htm, *.html)|*.htm;*.html|RTF documents (*.rtf)|*.rtf|Word documents (*.docx, *.doc)|*.docx;*.doc|OpenDocument texts (*.odt)|*.odt</source>
        <translation>Todos los formatos admitidos (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|Archivos HTML (*.htm, *.html)|*.htm;*.html|Documentos RTF (*.rtf)|*.rtf|Documentos de Word (*.docx, *.doc)|*.docx;*.doc|Textos OpenDocument (*.odt)|*.odt</translation>
    </message>
    <message>
        <source>Choose the folder to write the messages to.</source>
        <translation>Elija la carpeta en la que escribir los mensajes.</translation>
    </message>
    <message>
        <source>Enter your e-mail address as the user name in File &gt; Setup: it is the sender of every message.</source>
        <translation>Escriba su dirección de correo como nombre de usuario en Archivo &gt; Configuración: es el remitente de cada mensaje.</translation>
    </message>
    <message>
        <source>Write the rest</source>
        <translation>Escribir el resto</translation>
    </message>
    <message>
        <source>Write all again</source>
        <translation>Volver a escribir todos</translation>
    </message>
    <message>
        <source>Select email t&amp;emplate (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</source>
        <translation>Seleccionar la plantilla d&amp;e correo (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Por correo</translation>
    </message>
    <message>
        <source>Write to a folder</source>
        <translation>En una carpeta</translation>
    </message>
    <message>
        <source>Deliver</source>
        <translation>Modo de entrega</translation>
    </message>
    <message>
        <source>&amp;Deliver</source>
        <translation>&amp;Modo de entrega</translation>
    </message>
    <message>
        <source>Folder to write the messages to</source>
        <translation>Carpeta en la que escribir los mensajes</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>carpeta</translation>
    </message>
    <message>
        <source>The folder each message is written to, as ROW-ADDRESS.eml.</source>
        <translation>La carpeta en la que se escribe cada mensaje, como FILA-DIRECCIÓN.eml.</translation>
    </message>
    <message>
        <source>

Replace them?</source>
        <translation>

¿Reemplazarlos?</translation>
    </message>
    <message>
        <source>Save as drafts</source>
        <translation>En borradores</translation>
    </message>
    <message>
        <source>Send each message, write it as an .eml file into a folder, or save it in the Drafts folder of the IMAP account set in Setup.</source>
        <translation>Enviar cada mensaje, escribirlo como archivo .eml en una carpeta o guardarlo en la carpeta Borradores de la cuenta IMAP definida en Configuración.</translation>
    </message>
    <message>
        <source>Saving drafts needs the IMAP account: fill it in in Setup.</source>
        <translation>Para guardar borradores se necesita la cuenta IMAP: rellénela en Configuración.</translation>
    </message>
</context>
<context>
    <name>TfmPreview</name>
    <message>
        <source>Preview: Merged ouput </source>
        <translation>Vista previa: resultado combinado </translation>
    </message>
    <message>
        <source>Preview: Email template </source>
        <translation>Vista previa: plantilla de correo </translation>
    </message>
    <message>
        <source>&amp;Prev</source>
        <translation>&amp;Anterior</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Siguiente</translation>
    </message>
    <message>
        <source>1 of 0</source>
        <translation>1 de 0</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Para:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Asunto:</translation>
    </message>
    <message>
        <source>Attachments:</source>
        <translation>Adjuntos:</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>Red&amp;ucir</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>A&amp;mpliar</translation>
    </message>
    <message>
        <source>&amp;Fit width</source>
        <translation>Ajustar al a&amp;ncho</translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>Send &amp;test message...</source>
        <translation>Enviar mensaje de &amp;prueba...</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>TfmSMTPTest</name>
    <message>
        <source>Email sending server (SMTP) connection test</source>
        <translation>Prueba de conexión con el servidor de correo saliente (SMTP)</translation>
    </message>
    <message>
        <source>Test the sending email server (SMTP) settings by sending a test email message</source>
        <translation>Pruebe la configuración del servidor de correo saliente (SMTP) enviando un mensaje de correo de prueba</translation>
    </message>
    <message>
        <source>Tarvolo test email message</source>
        <translation>Mensaje de correo de prueba de Tarvolo</translation>
    </message>
    <message>
        <source>&amp;To (email address):</source>
        <translation>&amp;Para (dirección de correo):</translation>
    </message>
    <message>
        <source>Su&amp;bject:</source>
        <translation>&amp;Asunto:</translation>
    </message>
    <message>
        <source>&amp;Message text:</source>
        <translation>&amp;Texto del mensaje:</translation>
    </message>
    <message>
        <source>Status log:</source>
        <translation>Registro de estado:</translation>
    </message>
    <message>
        <source>&amp;Send test email</source>
        <translation>&amp;Enviar correo de prueba</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>The certificate of %1 has changed since it was trusted:</source>
        <translation>El certificado de %1 ha cambiado desde que se confió en él:</translation>
    </message>
    <message>
        <source>The certificate of %1 could not be verified:</source>
        <translation>No se pudo verificar el certificado de %1:</translation>
    </message>
    <message>
        <source>For: %1</source>
        <translation>Emitido para: %1</translation>
    </message>
    <message>
        <source>Issued by: %1</source>
        <translation>Emitido por: %1</translation>
    </message>
    <message>
        <source>Valid %1</source>
        <translation>Válido: %1</translation>
    </message>
    <message>
        <source>SHA-256: %1</source>
        <translation>SHA-256: %1</translation>
    </message>
    <message>
        <source>Trust this certificate for %1</source>
        <translation>Confiar en este certificado para %1</translation>
    </message>
    <message>
        <source>The certificate %1 is trusted for %2. Send the test email again.</source>
        <translation>Se confía en el certificado %1 para %2. Vuelva a enviar el correo de prueba.</translation>
    </message>
</context>
<context>
    <name>TfmSend</name>
    <message>
        <source>Send email to list</source>
        <translation>Enviar correos a la lista</translation>
    </message>
    <message>
        <source>E-mail sending progress</source>
        <translation>Progreso del envío de correos</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Total de contactos:</translation>
    </message>
    <message>
        <source>Total emails sent:</source>
        <translation>Total de correos enviados:</translation>
    </message>
    <message>
        <source>Total errors:</source>
        <translation>Total de errores:</translation>
    </message>
    <message>
        <source>Sending status:</source>
        <translation>Estado del envío:</translation>
    </message>
    <message>
        <source>INITIALIZING</source>
        <translation>INICIANDO</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Progreso:</translation>
    </message>
    <message>
        <source>Status log</source>
        <translation>Registro de estado</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;open&quot;&gt;Open the report&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Save a copy of the report...&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;open&quot;&gt;Abrir el informe&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Guardar una copia del informe...&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>CANCELLING</source>
        <translation>CANCELANDO</translation>
    </message>
    <message>
        <source> Cancel signal received. Process terminating..</source>
        <translation> Se recibió la orden de cancelar. Terminando el proceso..</translation>
    </message>
    <message>
        <source> Initializing..</source>
        <translation> Iniciando..</translation>
    </message>
    <message>
        <source> Sending emails..</source>
        <translation> Enviando correos..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts were sent the e-mail by an earlier run and are passed over.</source>
        <translation>
            <numerusform> %n contacto ya recibió el correo en una ejecución anterior y se omite.</numerusform>
            <numerusform> %n contactos ya recibieron el correo en una ejecución anterior y se omiten.</numerusform>
        </translation>
    </message>
    <message>
        <source>PREPARING</source>
        <translation>PREPARANDO</translation>
    </message>
    <message>
        <source>SENDING</source>
        <translation>ENVIANDO</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>SENT</source>
        <translation>ENVIADO</translation>
    </message>
    <message>
        <source>STALLED</source>
        <translation>DETENIDO</translation>
    </message>
    <message>
        <source> Fatal error occured. Processing terminated.</source>
        <translation> Se produjo un error grave. Proceso terminado.</translation>
    </message>
    <message>
        <source>THROTTLE</source>
        <translation>LIMITADO</translation>
    </message>
    <message>
        <source> Email sending has been throttled (Exceeded configured sending limit for the email server).</source>
        <translation> Se ha limitado el envío de correos (se superó el límite de envío configurado para el servidor de correo).</translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation>COMPLETADO</translation>
    </message>
    <message>
        <source>The e-mail address is not valid.</source>
        <translation>La dirección de correo no es válida.</translation>
    </message>
    <message>
        <source>No program opens CSV files here. The report is %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copy path&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Show folder&lt;/a&gt;</source>
        <translation>Ningún programa abre archivos CSV en este equipo. El informe es %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copiar ruta&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Mostrar carpeta&lt;/a&gt;</translation>
    </message>
    <message>
        <source>No program shows the folder %1.</source>
        <translation>Ningún programa puede mostrar la carpeta %1.</translation>
    </message>
    <message>
        <source>Save a copy of the report</source>
        <translation>Guardar una copia del informe</translation>
    </message>
    <message>
        <source>CSV files|*.csv</source>
        <translation>Archivos CSV|*.csv</translation>
    </message>
    <message>
        <source>The report %1 cannot be read: %2.</source>
        <translation>No se puede leer el informe %1: %2.</translation>
    </message>
    <message>
        <source>Email Throtting ACTIVE! %1 minutes until email sending will resume.</source>
        <translation>¡Limitación del envío ACTIVA! Faltan %1 minutos para que se reanude el envío de correos.</translation>
    </message>
    <message>
        <source>Write messages to a folder</source>
        <translation>Escribir mensajes en una carpeta</translation>
    </message>
    <message>
        <source>Progress of the messages written</source>
        <translation>Progreso de la escritura de mensajes</translation>
    </message>
    <message>
        <source>Total files written:</source>
        <translation>Archivos escritos:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source> Writing messages to %1..</source>
        <translation> Escribiendo mensajes en %1..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts&apos; messages were written by an earlier run and are passed over.</source>
        <translation>
            <numerusform> El mensaje de %n contacto se escribió en una ejecución anterior y se omite.</numerusform>
            <numerusform> Los mensajes de %n contactos se escribieron en una ejecución anterior y se omiten.</numerusform>
        </translation>
    </message>
    <message>
        <source>WRITING</source>
        <translation>ESCRIBIENDO</translation>
    </message>
    <message>
        <source>WRITTEN</source>
        <translation>ESCRITO</translation>
    </message>
</context>
<context>
    <name>TfmSetup</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value for %2 type</source>
        <translation>«%1» no es un valor entero válido para el tipo %2</translation>
    </message>
    <message>
        <source>The port is a number from %1 to %2: &apos;%3&apos;.</source>
        <translation>El puerto es un número de %1 a %2: «%3».</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Email server settings</source>
        <translation>Configuración del servidor de correo</translation>
    </message>
    <message>
        <source>A&amp;llow password over an unencrypted connection</source>
        <translation>Per&amp;mitir la contraseña en una conexión sin cifrar</translation>
    </message>
    <message>
        <source>SMTP &amp;server</source>
        <translation>&amp;Servidor SMTP</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>P&amp;uerto</translation>
    </message>
    <message>
        <source>Connection secur&amp;ity</source>
        <translation>Se&amp;guridad de la conexión</translation>
    </message>
    <message>
        <source>&amp;Username</source>
        <translation>&amp;Nombre de usuario</translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation>Contrase&amp;ña</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Sig&amp;n in with</source>
        <translation>&amp;Iniciar sesión con</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Pro&amp;vider</source>
        <translation>Pro&amp;veedor</translation>
    </message>
    <message>
        <source>Application (client) I&amp;D</source>
        <translation>Id. de aplicación (clien&amp;te)</translation>
    </message>
    <message>
        <source>Client secret (optional)</source>
        <translation>Secreto de cliente (opcional)</translation>
    </message>
    <message>
        <source>Authori&amp;zation URL</source>
        <translation>URL de autori&amp;zación</translation>
    </message>
    <message>
        <source>To&amp;ken URL</source>
        <translation>URL del to&amp;ken</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Ámbito (scope)</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>No ha iniciado sesión.</translation>
    </message>
    <message>
        <source>Sign-in address</source>
        <translation>Dirección de inicio de sesión</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Sender na&amp;me</source>
        <translation>Nom&amp;bre del remitente</translation>
    </message>
    <message>
        <source>&amp;Reply to email address (optional)</source>
        <translation>Dirección de &amp;respuesta (opcional)</translation>
    </message>
    <message>
        <source>Unsu&amp;bscribe address (optional)</source>
        <translation>Dirección de ba&amp;ja (opcional)</translation>
    </message>
    <message>
        <source>Unsubscribe &amp;form (optional)</source>
        <translation>&amp;Formulario de baja (opcional)</translation>
    </message>
    <message>
        <source>T&amp;hrottle email sending</source>
        <translation>Limitar el ritm&amp;o de envío</translation>
    </message>
    <message>
        <source>Limit emails sent to a ma&amp;ximum of</source>
        <translation>Limitar los correos enviados a un má&amp;ximo de</translation>
    </message>
    <message>
        <source>emails</source>
        <translation>correos</translation>
    </message>
    <message>
        <source>p&amp;er</source>
        <translation>ca&amp;da</translation>
    </message>
    <message>
        <source>minutes.</source>
        <translation>minutos.</translation>
    </message>
    <message>
        <source>Tr&amp;y a contact up to</source>
        <translation>Intentar un contacto &amp;hasta</translation>
    </message>
    <message>
        <source>times, first &amp;again after</source>
        <translation>veces, primer reint&amp;ento tras</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>&amp;Give up on a server silent for</source>
        <translation>Abandonar un servidor en si&amp;lencio durante</translation>
    </message>
    <message>
        <source>Trusted server certificates</source>
        <translation>Certificados de servidor de confianza</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Olvidar</translation>
    </message>
    <message>
        <source>&amp;Test email server settings</source>
        <translation>&amp;Probar la configuración del servidor de correo</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Sesión iniciada.</translation>
    </message>
    <message>
        <source>SHA-256 %1</source>
        <translation>SHA-256 %1</translation>
    </message>
    <message>
        <source>The unsubscribe address is an e-mail address.</source>
        <translation>La dirección de baja es una dirección de correo electrónico.</translation>
    </message>
    <message>
        <source>The unsubscribe form is an address that begins with https://.</source>
        <translation>El formulario de baja es una dirección que empieza por https://.</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>Se canceló el inicio de sesión.</translation>
    </message>
    <message>
        <source>Cancel sign-in</source>
        <translation>Cancelar inicio de sesión</translation>
    </message>
    <message>
        <source>%1:%2 left.</source>
        <translation>Quedan %1:%2.</translation>
    </message>
    <message>
        <source>Waiting for the sign-in in your browser... </source>
        <translation>Esperando el inicio de sesión en su navegador... </translation>
    </message>
    <message>
        <source>No browser could be opened. Open the address below in a browser and sign in there. </source>
        <translation>No se pudo abrir ningún navegador. Abra la dirección de abajo en un navegador e inicie sesión allí. </translation>
    </message>
    <message>
        <source>Signed in, but the provider gave no lasting sign-in (ask for the offline_access scope).</source>
        <translation>Sesión iniciada, pero el proveedor no concedió un inicio de sesión duradero (solicite el ámbito offline_access).</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Predeterminado del sistema</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>The language of the windows; a change takes effect at the next start.</source>
        <translation>El idioma de las ventanas; un cambio se aplica en el siguiente inicio.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>IMAP account (optional)</source>
        <translation>Cuenta IMAP (opcional)</translation>
    </message>
    <message>
        <source>imap.example.com</source>
        <translation>imap.ejemplo.es</translation>
    </message>
    <message>
        <source>the SMTP username</source>
        <translation>el nombre de usuario SMTP</translation>
    </message>
    <message>
        <source>the SMTP password</source>
        <translation>la contraseña SMTP</translation>
    </message>
    <message>
        <source>Keep a copy in the Sent folder</source>
        <translation>Guardar una copia en la carpeta Enviados</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Predeterminada: Sent</translation>
    </message>
    <message>
        <source>Used when the server marks no folder as the Sent folder and none is called Sent, Sent Items or the like.</source>
        <translation>Se usa cuando el servidor no marca ninguna carpeta como carpeta Enviados y ninguna se llama Sent, Sent Items o similar.</translation>
    </message>
    <message>
        <source>IMAP server</source>
        <translation>Servidor IMAP</translation>
    </message>
    <message>
        <source>IMAP port</source>
        <translation>Puerto IMAP</translation>
    </message>
    <message>
        <source>IMAP security</source>
        <translation>Seguridad IMAP</translation>
    </message>
    <message>
        <source>IMAP username</source>
        <translation>Nombre de usuario IMAP</translation>
    </message>
    <message>
        <source>IMAP password</source>
        <translation>Contraseña IMAP</translation>
    </message>
    <message>
        <source>Sent folder</source>
        <translation>Carpeta Enviados</translation>
    </message>
</context>
<context>
    <name>TfmTestMessage</name>
    <message>
        <source>Send a test message</source>
        <translation>Enviar un mensaje de prueba</translation>
    </message>
    <message>
        <source>The message of contact %1, with &quot;[TEST] &quot; before its subject, goes to:</source>
        <translation>El mensaje del contacto %1, con «[TEST] » antes de su asunto, se envía a:</translation>
    </message>
    <message>
        <source>Send the test message to</source>
        <translation>Enviar el mensaje de prueba a</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Enviar</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>To %1: sending the test message..</source>
        <translation>A %1: enviando el mensaje de prueba..</translation>
    </message>
</context>
</TS>
