<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>The list &quot;%1&quot; has no row %2.</source>
        <translation>La lista «%1» non ha la riga %2.</translation>
    </message>
    <message>
        <source>Row %1 has no valid e-mail address in %2: &quot;%3&quot;.</source>
        <translation>La riga %1 non ha un indirizzo e-mail valido in %2: «%3».</translation>
    </message>
    <message>
        <source>The environment variable %1 is not set.</source>
        <translation>La variabile d&apos;ambiente %1 non è impostata.</translation>
    </message>
    <message>
        <source>The journal %1 already holds records of an earlier run. Give --resume to send only to the contacts it does not record as sent, or --send-again to send to every contact again.</source>
        <translation>Il registro di invio %1 contiene già le registrazioni di un&apos;esecuzione precedente. Indichi --resume per inviare solo ai contatti che non risultano inviati, oppure --send-again per inviare di nuovo a ogni contatto.</translation>
    </message>
    <message>
        <source>The send task ended unexpectedly.</source>
        <translation>L&apos;attività di invio è terminata in modo imprevisto.</translation>
    </message>
    <message>
        <source>The certificate authority file &quot;%1&quot; holds no certificate that can be read.</source>
        <translation>Il file dell&apos;autorità di certificazione «%1» non contiene alcun certificato leggibile.</translation>
    </message>
    <message>
        <source>The environment variable %1 is empty.</source>
        <translation>La variabile d&apos;ambiente %1 è vuota.</translation>
    </message>
    <message>
        <source>No sign-in is kept for %1: run tarvolo-cli oauth-sign-in first.</source>
        <translation>Nessun accesso salvato per %1: esegua prima tarvolo-cli oauth-sign-in.</translation>
    </message>
    <message>
        <source>Run tarvolo-cli oauth-sign-in for %1 again.</source>
        <translation>Esegua di nuovo tarvolo-cli oauth-sign-in per %1.</translation>
    </message>
    <message>
        <source>The renewed sign-in could not be kept: </source>
        <translation>Impossibile salvare l&apos;accesso rinnovato: </translation>
    </message>
</context>
<context>
    <name>JobCheck</name>
    <message>
        <source>Macro of a column the list does not have</source>
        <translation>Macro di una colonna che la lista non ha</translation>
    </message>
    <message>
        <source>Condition that does not read or pair up</source>
        <translation>Condizione illeggibile o senza corrispondente</translation>
    </message>
    <message>
        <source>Text file missing</source>
        <translation>File di testo mancante</translation>
    </message>
    <message>
        <source>Attachment missing or unreadable</source>
        <translation>Allegato mancante o illeggibile</translation>
    </message>
    <message>
        <source>Picture missing or unreadable</source>
        <translation>Immagine mancante o illeggibile</translation>
    </message>
    <message>
        <source>Message too large</source>
        <translation>Messaggio troppo grande</translation>
    </message>
    <message>
        <source>Text that looks like a mistyped macro</source>
        <translation>Testo che sembra una macro digitata male</translation>
    </message>
    <message>
        <source>Invalid address</source>
        <translation>Indirizzo non valido</translation>
    </message>
    <message>
        <source>Empty value in a macro</source>
        <translation>Valore vuoto in una macro</translation>
    </message>
    <message>
        <source>Address that appears more than once</source>
        <translation>Indirizzo che compare più di una volta</translation>
    </message>
    <message>
        <source>Empty subject</source>
        <translation>Oggetto vuoto</translation>
    </message>
    <message>
        <source>Picture on the web</source>
        <translation>Immagine sul web</translation>
    </message>
    <message>
        <source>the subject</source>
        <translation>nell&apos;oggetto</translation>
    </message>
    <message>
        <source>the template</source>
        <translation>nel modello</translation>
    </message>
    <message>
        <source>%1 in %2: the list has %3 columns</source>
        <translation>%1 %2: la lista ha %3 colonne</translation>
    </message>
    <message>
        <source>%1 in the subject: text files are not put into subjects</source>
        <translation>%1 nell&apos;oggetto: i file di testo non vengono inseriti negli oggetti</translation>
    </message>
    <message>
        <source>no folder of text files is chosen</source>
        <translation>non è stata scelta alcuna cartella di file di testo</translation>
    </message>
    <message>
        <source>only files inside the chosen folder are read</source>
        <translation>vengono letti solo i file all&apos;interno della cartella scelta</translation>
    </message>
    <message>
        <source>there is no file &quot;%1&quot;</source>
        <translation>il file «%1» non esiste</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>impossibile leggere «%1»: %2</translation>
    </message>
    <message>
        <source>%1 in the template: %2</source>
        <translation>%1 nel modello: %2</translation>
    </message>
    <message>
        <source>%1 in %2 is not a macro and is sent as written</source>
        <translation>%1 %2 non è una macro e viene inviato così come è scritto</translation>
    </message>
    <message>
        <source>%1 in %2: %3; it is sent as written</source>
        <translation>%1 %2: %3; viene inviato così come è scritto</translation>
    </message>
    <message>
        <source>%1: many mail programs do not show pictures from the web</source>
        <translation>%1: molti programmi di posta non mostrano le immagini dal web</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>non esiste</translation>
    </message>
    <message>
        <source>the subject is empty</source>
        <translation>l&apos;oggetto è vuoto</translation>
    </message>
    <message>
        <source>the address is empty</source>
        <translation>l&apos;indirizzo è vuoto</translation>
    </message>
    <message>
        <source>%1 (also in row %2)</source>
        <translation>%1 (anche nella riga %2)</translation>
    </message>
    <message>
        <source>%1 is empty (%2)</source>
        <translation>%1 è vuoto (%2)</translation>
    </message>
    <message>
        <source>the subject merges to nothing</source>
        <translation>l&apos;oggetto risulta vuoto dopo l&apos;unione</translation>
    </message>
    <message>
        <source>the message has %1 bytes; %2 is %3</source>
        <translation>il messaggio ha %1 byte; %2 è %3</translation>
    </message>
    <message>
        <source>the server&apos;s limit</source>
        <translation>il limite del server</translation>
    </message>
    <message>
        <source>the usual limit</source>
        <translation>il limite abituale</translation>
    </message>
</context>
<context>
    <name>JobJournal</name>
    <message>
        <source>The journal %1 is in use: another program is sending this job.</source>
        <translation>Il registro di invio %1 è in uso: un altro programma sta inviando questo lavoro.</translation>
    </message>
    <message>
        <source>This job is being sent by another program right now (its journal is %1). Wait until it has ended.</source>
        <translation>Questo lavoro è in corso di invio da parte di un altro programma (il suo registro di invio è %1). Attenda che sia terminato.</translation>
    </message>
    <message>
        <source>The send of %1 stopped on %2 with %3 of %4 contacts decided. Send to the rest?</source>
        <translation>L&apos;invio di %1 si è fermato il %2 con %3 contatti definiti su %4. Inviare ai restanti?</translation>
    </message>
    <message>
        <source>%1 was sent to every contact on %2 (%3 sent). Send it to every contact again?</source>
        <translation>%1 è stato inviato a ogni contatto il %2 (%3 inviate). Inviarlo di nuovo a ogni contatto?</translation>
    </message>
    <message numerus="yes">
        <source>This job was sent before, on %1, and did not reach every contact: %2 of %n contacts were sent the e-mail.</source>
        <translation>
            <numerusform>Questo lavoro è già stato inviato il %1 e non ha raggiunto tutti i contatti: l&apos;e-mail è arrivata a %2 su %n contatto.</numerusform>
            <numerusform>Questo lavoro è già stato inviato il %1 e non ha raggiunto tutti i contatti: l&apos;e-mail è arrivata a %2 su %n contatti.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n contacts may or may not have got it (the connection was lost as it went out); they are not sent again unless you tick the box below:
%1</source>
        <translation>
            <numerusform>

%n contatto potrebbe averla ricevuta o no (la connessione si è interrotta durante la trasmissione); non la riceverà di nuovo a meno che non selezioni la casella qui sotto:
%1</numerusform>
            <numerusform>

%n contatti potrebbero averla ricevuta o no (la connessione si è interrotta durante la trasmissione); non la riceveranno di nuovo a meno che non selezioni la casella qui sotto:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>

Send only to the contacts not yet sent?</source>
        <translation>

Inviare solo ai contatti a cui non è ancora stata inviata?</translation>
    </message>
    <message>
        <source>Writing the messages of %1 to a folder stopped on %2 with %3 of %4 contacts decided. Write the rest?</source>
        <translation>La scrittura dei messaggi di %1 in una cartella si è fermata il %2 con %3 contatti definiti su %4. Scrivere i restanti?</translation>
    </message>
    <message>
        <source>The messages of %1 were written to a folder for every contact on %2 (%3 written). Write them all again?</source>
        <translation>I messaggi di %1 sono stati scritti in una cartella per ogni contatto il %2 (%3 scritti). Scriverli di nuovo tutti?</translation>
    </message>
    <message numerus="yes">
        <source>The messages of this job were written to a folder before, on %1, but not for every contact: %2 of %n contacts were written.

Write only the messages not yet written?</source>
        <translation>
            <numerusform>I messaggi di questo lavoro sono già stati scritti in una cartella il %1, ma non per tutti i contatti: sono stati scritti per %2 su %n contatto.

Scrivere solo i messaggi non ancora scritti?</numerusform>
            <numerusform>I messaggi di questo lavoro sono già stati scritti in una cartella il %1, ma non per tutti i contatti: sono stati scritti per %2 su %n contatti.

Scrivere solo i messaggi non ancora scritti?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SendTask</name>
    <message>
        <source>The list %1 has no addresses in column COL_%2 any more, so the job cannot be resumed; nothing was sent.</source>
        <translation>La lista %1 non ha più indirizzi nella colonna COL_%2, quindi il lavoro non può essere ripreso; non è stato inviato nulla.</translation>
    </message>
    <message>
        <source>Error: Failed to establish connection. </source>
        <translation>Errore: impossibile stabilire la connessione. </translation>
    </message>
    <message>
        <source>The server had closed the connection. Connected again..</source>
        <translation>Il server aveva chiuso la connessione. Connesso di nuovo..</translation>
    </message>
    <message>
        <source>Trying to connect again in %1 seconds..</source>
        <translation>Nuovo tentativo di connessione tra %1 secondi..</translation>
    </message>
    <message>
        <source>Error: An error occured when sending email. </source>
        <translation>Errore: si è verificato un errore durante l&apos;invio dell&apos;e-mail. </translation>
    </message>
    <message>
        <source> (try %1 of %2; trying again in %3 seconds)</source>
        <translation> (tentativo %1 di %2; nuovo tentativo tra %3 secondi)</translation>
    </message>
    <message numerus="yes">
        <source> Processing stopped: %1 of %n contacts were not processed</source>
        <translation>
            <numerusform> Elaborazione interrotta: %1 contatto su %n non è stato elaborato</numerusform>
            <numerusform> Elaborazione interrotta: %1 contatti su %n non sono stati elaborati</numerusform>
        </translation>
    </message>
    <message>
        <source> Processing completed</source>
        <translation> Elaborazione completata</translation>
    </message>
    <message numerus="yes">
        <source>, and %1 of %n contacts failed</source>
        <translation>
            <numerusform>, e l&apos;invio non è riuscito per %1 contatto su %n</numerusform>
            <numerusform>, e l&apos;invio non è riuscito per %1 contatti su %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> with errors: %1 of %n contacts failed</source>
        <translation>
            <numerusform> con errori: l&apos;invio non è riuscito per %1 contatto su %n</numerusform>
            <numerusform> con errori: l&apos;invio non è riuscito per %1 contatti su %n</numerusform>
        </translation>
    </message>
    <message>
        <source> (%1 may have been sent)</source>
        <translation> (forse inviate: %1)</translation>
    </message>
    <message>
        <source>; the report lists them.</source>
        <translation>; il rapporto li elenca.</translation>
    </message>
    <message>
        <source>; the log lists them.</source>
        <translation>; il registro li elenca.</translation>
    </message>
    <message>
        <source>(no address)</source>
        <translation>(nessun indirizzo)</translation>
    </message>
    <message>
        <source> Row %1, %2: %3</source>
        <translation> Riga %1, %2: %3</translation>
    </message>
</context>
<context>
    <name>TEditPanel</name>
    <message>
        <source>Filter column</source>
        <translation>Colonna del filtro</translation>
    </message>
    <message>
        <source>Filter condition</source>
        <translation>Condizione del filtro</translation>
    </message>
    <message>
        <source>Filter value</source>
        <translation>Valore del filtro</translation>
    </message>
    <message>
        <source>and</source>
        <translation>e</translation>
    </message>
    <message>
        <source>Upper filter value</source>
        <translation>Valore superiore del filtro</translation>
    </message>
    <message>
        <source>equals</source>
        <translation>uguale a</translation>
    </message>
    <message>
        <source>starts with</source>
        <translation>inizia con</translation>
    </message>
    <message>
        <source>contains</source>
        <translation>contiene</translation>
    </message>
    <message>
        <source>between</source>
        <translation>compreso tra</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>maggiore di</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>minore di</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>E</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>O</translation>
    </message>
    <message>
        <source>AND NOT</source>
        <translation>E NON</translation>
    </message>
</context>
<context>
    <name>TFileList</name>
    <message>
        <source> (a file per contact)</source>
        <translation> (un file per contatto)</translation>
    </message>
    <message>
        <source> (file not found)</source>
        <translation> (file non trovato)</translation>
    </message>
</context>
<context>
    <name>TPathEdit</name>
    <message>
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>Browse: %1</source>
        <translation>Sfoglia: %1</translation>
    </message>
</context>
<context>
    <name>TSearchEditPanel</name>
    <message>
        <source>No datasource assigned</source>
        <translation>Nessuna origine dati assegnata</translation>
    </message>
</context>
<context>
    <name>TfmAbt</name>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Send individualized emails to your contact lists, with the </source>
        <translation>Invii e-mail personalizzate ai suoi elenchi di contatti con il </translation>
    </message>
    <message>
        <source>powerful and easy to use Tarvolo software.</source>
        <translation>potente e semplice programma Tarvolo.</translation>
    </message>
    <message>
        <source>Program version:</source>
        <translation>Versione del programma:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Sistema:</translation>
    </message>
    <message>
        <source>Memory available:</source>
        <translation>Memoria disponibile:</translation>
    </message>
    <message>
        <source>Software user license agreement</source>
        <translation>Contratto di licenza d&apos;uso del software</translation>
    </message>
</context>
<context>
    <name>TfmChkUpdate</name>
    <message>
        <source>Software update check</source>
        <translation>Controllo degli aggiornamenti del software</translation>
    </message>
    <message>
        <source>Your version:</source>
        <translation>La sua versione:</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>Ultima versione:</translation>
    </message>
    <message>
        <source>checking..</source>
        <translation>controllo in corso..</translation>
    </message>
    <message>
        <source>A software update is available. Download it from the Tarvolo &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;website&lt;/b&gt;&lt;/a&gt;</source>
        <translation>È disponibile un aggiornamento del software. Lo scarichi dal &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;sito web&lt;/b&gt;&lt;/a&gt; di Tarvolo</translation>
    </message>
    <message>
        <source>The installed version is up to date. There are no new updates available</source>
        <translation>La versione installata è aggiornata. Non sono disponibili nuovi aggiornamenti</translation>
    </message>
    <message>
        <source>error</source>
        <translation>errore</translation>
    </message>
    <message>
        <source>An error occured when checking for updates.</source>
        <translation>Si è verificato un errore durante il controllo degli aggiornamenti.</translation>
    </message>
</context>
<context>
    <name>TfmEmailAddrValidate</name>
    <message>
        <source>Valid email address check</source>
        <translation>Controllo degli indirizzi e-mail validi</translation>
    </message>
    <message>
        <source>Results:</source>
        <translation>Risultati:</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Totale contatti:</translation>
    </message>
    <message>
        <source>Total email addresses validated:</source>
        <translation>Indirizzi convalidati:</translation>
    </message>
    <message>
        <source>Total valid email addresses:</source>
        <translation>Indirizzi validi:</translation>
    </message>
    <message>
        <source>Total invalid email addresses:</source>
        <translation>Indirizzi non validi:</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Avanzamento</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Remove invalid contacts from list data file</source>
        <translation>Rimuovi i contatti non validi dal file della lista</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>A&amp;vvia</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>Processing complete.</source>
        <translation>Elaborazione completata.</translation>
    </message>
    <message>
        <source>Checking for valid email addresses in list data file %1, column %2..</source>
        <translation>Controllo degli indirizzi e-mail nel file della lista %1, colonna %2..</translation>
    </message>
    <message>
        <source>Invalid email address found at row %1</source>
        <translation>Indirizzo e-mail non valido alla riga %1</translation>
    </message>
    <message>
        <source>Select new file to save removed contacts</source>
        <translation>Selezioni un nuovo file in cui salvare i contatti rimossi</translation>
    </message>
    <message>
        <source>Comma-separated values files (*.csv)|*.csv</source>
        <translation>File di valori separati da virgole (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmHelp</name>
    <message>
        <source>Tarvolo Home Edition - User manual</source>
        <translation>Tarvolo Home Edition - Manuale utente</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Manuale utente</translation>
    </message>
    <message>
        <source>Can&apos;t locate file &apos;%1&apos;.</source>
        <translation>Impossibile trovare il file «%1».</translation>
    </message>
</context>
<context>
    <name>TfmJobCheck</name>
    <message>
        <source>Check job</source>
        <translation>Controlla lavoro</translation>
    </message>
    <message>
        <source>Checking the job...</source>
        <translation>Controllo del lavoro in corso...</translation>
    </message>
    <message>
        <source>Progress of the check</source>
        <translation>Avanzamento del controllo</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problema</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Riga</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Dettaglio</translation>
    </message>
    <message>
        <source>Problems found</source>
        <translation>Problemi trovati</translation>
    </message>
    <message>
        <source>&amp;Save as CSV...</source>
        <translation>&amp;Salva come CSV...</translation>
    </message>
    <message>
        <source>Send &amp;anyway</source>
        <translation>&amp;Invia comunque</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message>
        <source>The job could not be checked: %1</source>
        <translation>Impossibile controllare il lavoro: %1</translation>
    </message>
    <message>
        <source>No problems found in %1.</source>
        <translation>Nessun problema trovato in %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n contacts</source>
        <translation>
            <numerusform>%n contatto</numerusform>
            <numerusform>%n contatti</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n problems</source>
        <translation>
            <numerusform>%n problema</numerusform>
            <numerusform>%n problemi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n of them must be mended before the job is sent (in red).</source>
        <translation>
            <numerusform>, di cui %n da correggere prima di inviare il lavoro (in rosso).</numerusform>
            <numerusform>, di cui %n da correggere prima di inviare il lavoro (in rosso).</numerusform>
        </translation>
    </message>
    <message>
        <source>; none of them stops the job.</source>
        <translation>; nessuno di essi blocca il lavoro.</translation>
    </message>
    <message>
        <source> Send anyway?</source>
        <translation> Inviare comunque?</translation>
    </message>
    <message>
        <source>Save the report</source>
        <translation>Salva il rapporto</translation>
    </message>
    <message>
        <source>CSV files (*.csv)|*.csv</source>
        <translation>File CSV (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>All supported formats (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Comma-separated values files (*.csv)|*.csv|Excel workbooks (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument spreadsheets (*.ods)|*.ods</source>
        <translation>Tutti i formati supportati (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|File di valori separati da virgole (*.csv)|*.csv|Cartelle di lavoro Excel (*.xlsx, *.xls)|*.xlsx;*.xls|Fogli di calcolo OpenDocument (*.ods)|*.ods</translation>
    </message>
    <message>
        <source>All files (*.*)|*.*</source>
        <translation>Tutti i file (*.*)|*.*</translation>
    </message>
    <message>
        <source>Error. A list data file has not been selected.</source>
        <translation>Errore. Non è stato selezionato alcun file di lista.</translation>
    </message>
    <message>
        <source>Error. An email template file has not been selected.</source>
        <translation>Errore. Non è stato selezionato alcun modello di e-mail.</translation>
    </message>
    <message>
        <source>Filter query returned no data.</source>
        <translation>La query del filtro non ha restituito alcun dato.</translation>
    </message>
    <message>
        <source>Choose the column to filter on.</source>
        <translation>Scegliere la colonna su cui filtrare.</translation>
    </message>
    <message>
        <source>Send to the rest</source>
        <translation>Invia ai restanti</translation>
    </message>
    <message>
        <source>Send to everyone again</source>
        <translation>Invia di nuovo a tutti</translation>
    </message>
    <message>
        <source>Also send to the contacts that may have got it</source>
        <translation>Invia anche ai contatti che potrebbero averla ricevuta</translation>
    </message>
    <message>
        <source>Template Preview</source>
        <translation>Anteprima modello</translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation>Anteprima dal vivo</translation>
    </message>
    <message>
        <source>Check job</source>
        <translation>Controlla lavoro</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>Invia e-mail</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Mail merge configuration</source>
        <translation>Configurazione della stampa unione</translation>
    </message>
    <message>
        <source>Select &amp;mailing list data file (*.CSV, *.XLS, *.XLSX)</source>
        <translation>Seleziona il file della lista di distri&amp;buzione (*.CSV, *.XLS, *.XLSX)</translation>
    </message>
    <message>
        <source>Select the col&amp;umn that contains e-mail address</source>
        <translation>Seleziona la colonna che contiene gli indiri&amp;zzi e-mail</translation>
    </message>
    <message>
        <source>&amp;Validate email addresses</source>
        <translation>Con&amp;valida indirizzi e-mail</translation>
    </message>
    <message>
        <source>Select f&amp;older containing text files (for text-file macros) (optional)</source>
        <translation>Seleziona la cartella dei file di test&amp;o (per le macro di file di testo) (facoltativo)</translation>
    </message>
    <message>
        <source>Email su&amp;bject</source>
        <translation>Oggetto &amp;dell&apos;e-mail</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>facoltativo</translation>
    </message>
    <message>
        <source>Addresses separated by &quot;,&quot; or &quot;;&quot;; they may hold macros such as [%COL_3%].</source>
        <translation>Indirizzi separati da «,» o «;»; possono contenere macro come [%COL_3%].</translation>
    </message>
    <message>
        <source>Cc</source>
        <translation>Cc</translation>
    </message>
    <message>
        <source>Bcc</source>
        <translation>Ccn</translation>
    </message>
    <message>
        <source>Re&amp;ply-To</source>
        <translation>Ris&amp;pondi a</translation>
    </message>
    <message>
        <source>Email &amp;attachments (optional)</source>
        <translation>&amp;Allegati dell&apos;e-mail (facoltativo)</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Add with macros...</source>
        <translation>Aggiungi con macro...</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Rimuovi selezionati</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Rimuovi tutti</translation>
    </message>
    <message>
        <source>Mailing list data file</source>
        <translation>File della lista di distribuzione</translation>
    </message>
    <message>
        <source>Column that contains the e-mail address</source>
        <translation>Colonna che contiene l&apos;indirizzo e-mail</translation>
    </message>
    <message>
        <source>Email template</source>
        <translation>Modello di e-mail</translation>
    </message>
    <message>
        <source>Folder of text files for text-file macros</source>
        <translation>Cartella dei file di testo per le macro di file di testo</translation>
    </message>
    <message>
        <source>Email subject</source>
        <translation>Oggetto dell&apos;e-mail</translation>
    </message>
    <message>
        <source>Email attachments</source>
        <translation>Allegati dell&apos;e-mail</translation>
    </message>
    <message>
        <source>Add attachments</source>
        <translation>Aggiungi allegati</translation>
    </message>
    <message>
        <source>Remove the selected attachments</source>
        <translation>Rimuovi gli allegati selezionati</translation>
    </message>
    <message>
        <source>Remove all attachments</source>
        <translation>Rimuovi tutti gli allegati</translation>
    </message>
    <message>
        <source>Add an attachment with macros</source>
        <translation>Aggiungi un allegato con macro</translation>
    </message>
    <message>
        <source>Filte&amp;r data</source>
        <translation>Filt&amp;ra dati</translation>
    </message>
    <message>
        <source>No datasource assigned</source>
        <translation>Nessuna origine dati assegnata</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>I&amp;mpostazioni</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;sci</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ai&amp;uto</translation>
    </message>
    <message>
        <source>User &amp;guide</source>
        <translation>&amp;Guida per l&apos;utente</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Controlla aggiornamenti</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>I&amp;nformazioni</translation>
    </message>
    <message>
        <source>Add with macros</source>
        <translation>Aggiungi con macro</translation>
    </message>
    <message>
        <source>The file of each contact, with macros, e.g. invoices/[%COL_4%].pdf or [%COL_6%].
A path that is not full is taken from the list&apos;s folder.</source>
        <translation>Il file di ogni contatto, con macro, ad es. fatture/[%COL_4%].pdf o [%COL_6%].
Un percorso non completo viene preso a partire dalla cartella della lista.</translation>
    </message>
    <message>
        <source>Attachment path with macros</source>
        <translation>Percorso dell&apos;allegato con macro</translation>
    </message>
    <message>
        <source>The stored SMTP password could not be read: its key file %1 is missing or cannot be used. Enter the password again in File &gt; Setup; until then the stored one is kept as it is.</source>
        <translation>Impossibile leggere la password SMTP salvata: il suo file di chiave %1 manca o non è utilizzabile. Inserisca di nuovo la password in File &gt; Impostazioni; fino ad allora la password salvata resta com&apos;è.</translation>
    </message>
    <message>
        <source>&amp;Template Preview</source>
        <translation>An&amp;teprima modello</translation>
    </message>
    <message>
        <source>&amp;Live Preview</source>
        <translation>Anteprima da&amp;l vivo</translation>
    </message>
    <message>
        <source>&amp;Check job</source>
        <translation>&amp;Controlla lavoro</translation>
    </message>
    <message>
        <source>&amp;Send email</source>
        <translation>&amp;Invia e-mail</translation>
    </message>
    <message>
        <source>All supported formats (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|HTML files (*.htm, *.html)|*.htm;*.html|RTF documents (*.rtf)|*.rtf|Word documents (*.docx, *.doc)|*.docx;*.doc|OpenDocument texts (*.odt)|*.odt</source>
        <translation>Tutti i formati supportati (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|File HTML (*.htm, *.html)|*.htm;*.html|Documenti RTF (*.rtf)|*.rtf|Documenti Word (*.docx, *.doc)|*.docx;*.doc|Testi OpenDocument (*.odt)|*.odt</translation>
    </message>
    <message>
        <source>Choose the folder to write the messages to.</source>
        <translation>Scegliere la cartella in cui scrivere i messaggi.</translation>
    </message>
    <message>
        <source>Enter your e-mail address as the user name in File &gt; Setup: it is the sender of every message.</source>
        <translation>Inserire il proprio indirizzo e-mail come nome utente in File &gt; Impostazioni: è il mittente di ogni messaggio.</translation>
    </message>
    <message>
        <source>Write the rest</source>
        <translation>Scrivi i restanti</translation>
    </message>
    <message>
        <source>Write all again</source>
        <translation>Scrivi di nuovo tutti</translation>
    </message>
    <message>
        <source>Select email t&amp;emplate (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</source>
        <translation>Seleziona il modello di &amp;e-mail (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Via e-mail</translation>
    </message>
    <message>
        <source>Write to a folder</source>
        <translation>In una cartella</translation>
    </message>
    <message>
        <source>Deliver</source>
        <translation>Modalità di consegna</translation>
    </message>
    <message>
        <source>&amp;Deliver</source>
        <translation>Modalit&amp;à</translation>
    </message>
    <message>
        <source>Folder to write the messages to</source>
        <translation>Cartella in cui scrivere i messaggi</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>cartella</translation>
    </message>
    <message>
        <source>The folder each message is written to, as ROW-ADDRESS.eml.</source>
        <translation>La cartella in cui viene scritto ogni messaggio, come RIGA-INDIRIZZO.eml.</translation>
    </message>
    <message>
        <source>

Replace them?</source>
        <translation>

Sostituirli?</translation>
    </message>
    <message>
        <source>Save as drafts</source>
        <translation>Come bozze</translation>
    </message>
    <message>
        <source>Send each message, write it as an .eml file into a folder, or save it in the Drafts folder of the IMAP account set in Setup.</source>
        <translation>Inviare ogni messaggio, scriverlo come file .eml in una cartella o salvarlo nella cartella Bozze dell&apos;account IMAP impostato in Impostazioni.</translation>
    </message>
    <message>
        <source>Saving drafts needs the IMAP account: fill it in in Setup.</source>
        <translation>Per salvare le bozze serve l&apos;account IMAP: compilarlo in Impostazioni.</translation>
    </message>
</context>
<context>
    <name>TfmPreview</name>
    <message>
        <source>Preview: Merged ouput </source>
        <translation>Anteprima: risultato dell&apos;unione </translation>
    </message>
    <message>
        <source>Preview: Email template </source>
        <translation>Anteprima: modello di e-mail </translation>
    </message>
    <message>
        <source>&amp;Prev</source>
        <translation>&amp;Precedente</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Successivo</translation>
    </message>
    <message>
        <source>1 of 0</source>
        <translation>1 di 0</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>A:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Oggetto:</translation>
    </message>
    <message>
        <source>Attachments:</source>
        <translation>Allegati:</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>Ri&amp;duci</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>&amp;Ingrandisci</translation>
    </message>
    <message>
        <source>&amp;Fit width</source>
        <translation>Adatta alla &amp;larghezza</translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation>S&amp;tampa...</translation>
    </message>
    <message>
        <source>Send &amp;test message...</source>
        <translation>Invia messaggio di p&amp;rova...</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pagine</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 di %2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Pagina %1 di %2</translation>
    </message>
</context>
<context>
    <name>TfmSMTPTest</name>
    <message>
        <source>Email sending server (SMTP) connection test</source>
        <translation>Test di connessione al server della posta in uscita (SMTP)</translation>
    </message>
    <message>
        <source>Test the sending email server (SMTP) settings by sending a test email message</source>
        <translation>Verifichi le impostazioni del server della posta in uscita (SMTP) inviando un&apos;e-mail di prova</translation>
    </message>
    <message>
        <source>Tarvolo test email message</source>
        <translation>E-mail di prova di Tarvolo</translation>
    </message>
    <message>
        <source>&amp;To (email address):</source>
        <translation>&amp;A (indirizzo e-mail):</translation>
    </message>
    <message>
        <source>Su&amp;bject:</source>
        <translation>&amp;Oggetto:</translation>
    </message>
    <message>
        <source>&amp;Message text:</source>
        <translation>&amp;Testo del messaggio:</translation>
    </message>
    <message>
        <source>Status log:</source>
        <translation>Registro di stato:</translation>
    </message>
    <message>
        <source>&amp;Send test email</source>
        <translation>&amp;Invia e-mail di prova</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnulla</translation>
    </message>
    <message>
        <source>The certificate of %1 has changed since it was trusted:</source>
        <translation>Il certificato di %1 è cambiato da quando è stato considerato attendibile:</translation>
    </message>
    <message>
        <source>The certificate of %1 could not be verified:</source>
        <translation>Impossibile verificare il certificato di %1:</translation>
    </message>
    <message>
        <source>For: %1</source>
        <translation>Rilasciato a: %1</translation>
    </message>
    <message>
        <source>Issued by: %1</source>
        <translation>Rilasciato da: %1</translation>
    </message>
    <message>
        <source>Valid %1</source>
        <translation>Valido: %1</translation>
    </message>
    <message>
        <source>SHA-256: %1</source>
        <translation>SHA-256: %1</translation>
    </message>
    <message>
        <source>Trust this certificate for %1</source>
        <translation>Considera attendibile questo certificato per %1</translation>
    </message>
    <message>
        <source>The certificate %1 is trusted for %2. Send the test email again.</source>
        <translation>Il certificato %1 è considerato attendibile per %2. Invii di nuovo l&apos;e-mail di prova.</translation>
    </message>
</context>
<context>
    <name>TfmSend</name>
    <message>
        <source>Send email to list</source>
        <translation>Invia e-mail alla lista</translation>
    </message>
    <message>
        <source>E-mail sending progress</source>
        <translation>Avanzamento dell&apos;invio delle e-mail</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Totale contatti:</translation>
    </message>
    <message>
        <source>Total emails sent:</source>
        <translation>Totale e-mail inviate:</translation>
    </message>
    <message>
        <source>Total errors:</source>
        <translation>Totale errori:</translation>
    </message>
    <message>
        <source>Sending status:</source>
        <translation>Stato dell&apos;invio:</translation>
    </message>
    <message>
        <source>INITIALIZING</source>
        <translation>AVVIO</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Avanzamento:</translation>
    </message>
    <message>
        <source>Status log</source>
        <translation>Registro di stato</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;open&quot;&gt;Open the report&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Save a copy of the report...&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;open&quot;&gt;Apri il rapporto&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Salva una copia del rapporto...&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message>
        <source>CANCELLING</source>
        <translation>ANNULLAMENTO</translation>
    </message>
    <message>
        <source> Cancel signal received. Process terminating..</source>
        <translation> Richiesta di annullamento ricevuta. Chiusura dell&apos;elaborazione in corso..</translation>
    </message>
    <message>
        <source> Initializing..</source>
        <translation> Avvio in corso..</translation>
    </message>
    <message>
        <source> Sending emails..</source>
        <translation> Invio delle e-mail in corso..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts were sent the e-mail by an earlier run and are passed over.</source>
        <translation>
            <numerusform> %n contatto ha già ricevuto l&apos;e-mail in un&apos;esecuzione precedente e viene saltato.</numerusform>
            <numerusform> %n contatti hanno già ricevuto l&apos;e-mail in un&apos;esecuzione precedente e vengono saltati.</numerusform>
        </translation>
    </message>
    <message>
        <source>PREPARING</source>
        <translation>PREPARAZIONE</translation>
    </message>
    <message>
        <source>SENDING</source>
        <translation>INVIO</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERRORE</translation>
    </message>
    <message>
        <source>SENT</source>
        <translation>INVIATO</translation>
    </message>
    <message>
        <source>STALLED</source>
        <translation>BLOCCATO</translation>
    </message>
    <message>
        <source> Fatal error occured. Processing terminated.</source>
        <translation> Si è verificato un errore grave. Elaborazione terminata.</translation>
    </message>
    <message>
        <source>THROTTLE</source>
        <translation>LIMITATO</translation>
    </message>
    <message>
        <source> Email sending has been throttled (Exceeded configured sending limit for the email server).</source>
        <translation> L&apos;invio delle e-mail è stato limitato (superato il limite di invio configurato per il server di posta).</translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation>COMPLETATO</translation>
    </message>
    <message>
        <source>The e-mail address is not valid.</source>
        <translation>L&apos;indirizzo e-mail non è valido.</translation>
    </message>
    <message>
        <source>No program opens CSV files here. The report is %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copy path&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Show folder&lt;/a&gt;</source>
        <translation>Nessun programma apre i file CSV su questo computer. Il rapporto è %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copia percorso&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Mostra cartella&lt;/a&gt;</translation>
    </message>
    <message>
        <source>No program shows the folder %1.</source>
        <translation>Nessun programma può mostrare la cartella %1.</translation>
    </message>
    <message>
        <source>Save a copy of the report</source>
        <translation>Salva una copia del rapporto</translation>
    </message>
    <message>
        <source>CSV files|*.csv</source>
        <translation>File CSV|*.csv</translation>
    </message>
    <message>
        <source>The report %1 cannot be read: %2.</source>
        <translation>Impossibile leggere il rapporto %1: %2.</translation>
    </message>
    <message>
        <source>Email Throtting ACTIVE! %1 minutes until email sending will resume.</source>
        <translation>Limitazione dell&apos;invio ATTIVA! Mancano %1 minuti alla ripresa dell&apos;invio delle e-mail.</translation>
    </message>
    <message>
        <source>Write messages to a folder</source>
        <translation>Scrivi i messaggi in una cartella</translation>
    </message>
    <message>
        <source>Progress of the messages written</source>
        <translation>Avanzamento della scrittura dei messaggi</translation>
    </message>
    <message>
        <source>Total files written:</source>
        <translation>File scritti:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Stato:</translation>
    </message>
    <message>
        <source> Writing messages to %1..</source>
        <translation> Scrittura dei messaggi in %1 in corso..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts&apos; messages were written by an earlier run and are passed over.</source>
        <translation>
            <numerusform> Il messaggio di %n contatto è già stato scritto in un&apos;esecuzione precedente e viene saltato.</numerusform>
            <numerusform> I messaggi di %n contatti sono già stati scritti in un&apos;esecuzione precedente e vengono saltati.</numerusform>
        </translation>
    </message>
    <message>
        <source>WRITING</source>
        <translation>SCRITTURA</translation>
    </message>
    <message>
        <source>WRITTEN</source>
        <translation>SCRITTO</translation>
    </message>
</context>
<context>
    <name>TfmSetup</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value for %2 type</source>
        <translation>«%1» non è un valore intero valido per il tipo %2</translation>
    </message>
    <message>
        <source>The port is a number from %1 to %2: &apos;%3&apos;.</source>
        <translation>La porta è un numero da %1 a %2: «%3».</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Email server settings</source>
        <translation>Impostazioni del server di posta</translation>
    </message>
    <message>
        <source>A&amp;llow password over an unencrypted connection</source>
        <translation>C&amp;onsenti la password su una connessione non cifrata</translation>
    </message>
    <message>
        <source>SMTP &amp;server</source>
        <translation>&amp;Server SMTP</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Porta</translation>
    </message>
    <message>
        <source>Connection secur&amp;ity</source>
        <translation>Sicure&amp;zza della connessione</translation>
    </message>
    <message>
        <source>&amp;Username</source>
        <translation>Nome &amp;utente</translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation>Pass&amp;word</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Sig&amp;n in with</source>
        <translation>Accedi &amp;con</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>Pro&amp;vider</source>
        <translation>Pro&amp;vider</translation>
    </message>
    <message>
        <source>Application (client) I&amp;D</source>
        <translation>&amp;ID applicazione (client)</translation>
    </message>
    <message>
        <source>Client secret (optional)</source>
        <translation>Segreto client (facoltativo)</translation>
    </message>
    <message>
        <source>Authori&amp;zation URL</source>
        <translation>UR&amp;L di autorizzazione</translation>
    </message>
    <message>
        <source>To&amp;ken URL</source>
        <translation>URL di ric&amp;hiesta del token</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Ambito (scope)</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>Accesso non eseguito.</translation>
    </message>
    <message>
        <source>Sign-in address</source>
        <translation>Indirizzo di accesso</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Sender na&amp;me</source>
        <translation>Nome del &amp;mittente</translation>
    </message>
    <message>
        <source>&amp;Reply to email address (optional)</source>
        <translation>Indirizzo per le &amp;risposte (facoltativo)</translation>
    </message>
    <message>
        <source>Unsu&amp;bscribe address (optional)</source>
        <translation>I&amp;ndirizzo di disiscrizione (facoltativo)</translation>
    </message>
    <message>
        <source>Unsubscribe &amp;form (optional)</source>
        <translation>Mo&amp;dulo di disiscrizione (facoltativo)</translation>
    </message>
    <message>
        <source>T&amp;hrottle email sending</source>
        <translation>Limita la velocit&amp;à di invio</translation>
    </message>
    <message>
        <source>Limit emails sent to a ma&amp;ximum of</source>
        <translation>Non inviare pi&amp;ù di</translation>
    </message>
    <message>
        <source>emails</source>
        <translation>e-mail</translation>
    </message>
    <message>
        <source>p&amp;er</source>
        <translation>o&amp;gni</translation>
    </message>
    <message>
        <source>minutes.</source>
        <translation>minuti.</translation>
    </message>
    <message>
        <source>Tr&amp;y a contact up to</source>
        <translation>&amp;Tenta un contatto fino a</translation>
    </message>
    <message>
        <source>times, first &amp;again after</source>
        <translation>volte, primo nuovo t&amp;entativo dopo</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>&amp;Give up on a server silent for</source>
        <translation>A&amp;bbandona un server muto dopo</translation>
    </message>
    <message>
        <source>Trusted server certificates</source>
        <translation>Certificati del server attendibili</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Dimentica</translation>
    </message>
    <message>
        <source>&amp;Test email server settings</source>
        <translation>Veri&amp;fica impostazioni del server di posta</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>O&amp;K</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Accesso eseguito.</translation>
    </message>
    <message>
        <source>SHA-256 %1</source>
        <translation>SHA-256 %1</translation>
    </message>
    <message>
        <source>The unsubscribe address is an e-mail address.</source>
        <translation>L&apos;indirizzo di disiscrizione è un indirizzo e-mail.</translation>
    </message>
    <message>
        <source>The unsubscribe form is an address that begins with https://.</source>
        <translation>Il modulo di disiscrizione è un indirizzo che inizia con https://.</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>L&apos;accesso è stato annullato.</translation>
    </message>
    <message>
        <source>Cancel sign-in</source>
        <translation>Annulla accesso</translation>
    </message>
    <message>
        <source>%1:%2 left.</source>
        <translation>Restano %1:%2.</translation>
    </message>
    <message>
        <source>Waiting for the sign-in in your browser... </source>
        <translation>In attesa dell&apos;accesso nel browser... </translation>
    </message>
    <message>
        <source>No browser could be opened. Open the address below in a browser and sign in there. </source>
        <translation>Impossibile aprire un browser. Apra l&apos;indirizzo qui sotto in un browser e acceda da lì. </translation>
    </message>
    <message>
        <source>Signed in, but the provider gave no lasting sign-in (ask for the offline_access scope).</source>
        <translation>Accesso eseguito, ma il provider non ha concesso un accesso duraturo (richieda l&apos;ambito offline_access).</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Predefinita di sistema</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>The language of the windows; a change takes effect at the next start.</source>
        <translation>La lingua delle finestre; una modifica ha effetto al prossimo avvio.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuna</translation>
    </message>
    <message>
        <source>IMAP account (optional)</source>
        <translation>Account IMAP (facoltativo)</translation>
    </message>
    <message>
        <source>imap.example.com</source>
        <translation>imap.esempio.it</translation>
    </message>
    <message>
        <source>the SMTP username</source>
        <translation>il nome utente SMTP</translation>
    </message>
    <message>
        <source>the SMTP password</source>
        <translation>la password SMTP</translation>
    </message>
    <message>
        <source>Keep a copy in the Sent folder</source>
        <translation>Conserva una copia nella cartella Posta inviata</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Predefinita: Sent</translation>
    </message>
    <message>
        <source>Used when the server marks no folder as the Sent folder and none is called Sent, Sent Items or the like.</source>
        <translation>Usata quando il server non contrassegna alcuna cartella come cartella Posta inviata e nessuna si chiama Sent, Sent Items o simili.</translation>
    </message>
    <message>
        <source>IMAP server</source>
        <translation>Server IMAP</translation>
    </message>
    <message>
        <source>IMAP port</source>
        <translation>Porta IMAP</translation>
    </message>
    <message>
        <source>IMAP security</source>
        <translation>Sicurezza IMAP</translation>
    </message>
    <message>
        <source>IMAP username</source>
        <translation>Nome utente IMAP</translation>
    </message>
    <message>
        <source>IMAP password</source>
        <translation>Password IMAP</translation>
    </message>
    <message>
        <source>Sent folder</source>
        <translation>Cartella Posta inviata</translation>
    </message>
</context>
<context>
    <name>TfmTestMessage</name>
    <message>
        <source>Send a test message</source>
        <translation>Invia un messaggio di prova</translation>
    </message>
    <message>
        <source>The message of contact %1, with &quot;[TEST] &quot; before its subject, goes to:</source>
        <translation>Il messaggio del contatto %1, con «[TEST] » prima dell&apos;oggetto, viene inviato a:</translation>
    </message>
    <message>
        <source>Send the test message to</source>
        <translation>Invia il messaggio di prova a</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Invia</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message>
        <source>To %1: sending the test message..</source>
        <translation>A %1: invio del messaggio di prova in corso..</translation>
    </message>
</context>
</TS>
