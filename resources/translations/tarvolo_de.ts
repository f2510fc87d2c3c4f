<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>The list &quot;%1&quot; has no row %2.</source>
        <translation>Die Liste „%1“ hat keine Zeile %2.</translation>
    </message>
    <message>
        <source>Row %1 has no valid e-mail address in %2: &quot;%3&quot;.</source>
        <translation>Zeile %1 hat in %2 keine gültige E-Mail-Adresse: „%3“.</translation>
    </message>
    <message>
        <source>The environment variable %1 is not set.</source>
        <translation>Die Umgebungsvariable %1 ist nicht gesetzt.</translation>
    </message>
    <message>
        <source>The journal %1 already holds records of an earlier run. Give --resume to send only to the contacts it does not record as sent, or --send-again to send to every contact again.</source>
        <translation>Das Versandjournal %1 enthält bereits Einträge eines früheren Laufs. Mit --resume wird nur an die Kontakte gesendet, die es nicht als versendet verzeichnet, mit --send-again erneut an alle Kontakte.</translation>
    </message>
    <message>
        <source>The send task ended unexpectedly.</source>
        <translation>Der Versand wurde unerwartet beendet.</translation>
    </message>
    <message>
        <source>The certificate authority file &quot;%1&quot; holds no certificate that can be read.</source>
        <translation>Die Zertifizierungsstellen-Datei „%1“ enthält kein lesbares Zertifikat.</translation>
    </message>
    <message>
        <source>The environment variable %1 is empty.</source>
        <translation>Die Umgebungsvariable %1 ist leer.</translation>
    </message>
    <message>
        <source>No sign-in is kept for %1: run tarvolo-cli oauth-sign-in first.</source>
        <translation>Für %1 ist keine Anmeldung gespeichert: Führen Sie zuerst tarvolo-cli oauth-sign-in aus.</translation>
    </message>
    <message>
        <source>Run tarvolo-cli oauth-sign-in for %1 again.</source>
        <translation>Führen Sie tarvolo-cli oauth-sign-in für %1 erneut aus.</translation>
    </message>
    <message>
        <source>The renewed sign-in could not be kept: </source>
        <translation>Die erneuerte Anmeldung konnte nicht gespeichert werden: </translation>
    </message>
</context>
<context>
    <name>JobCheck</name>
    <message>
        <source>Macro of a column the list does not have</source>
        <translation>Makro einer Spalte, die die Liste nicht hat</translation>
    </message>
    <message>
        <source>Condition that does not read or pair up</source>
        <translation>Bedingung, die nicht lesbar ist oder kein Gegenstück hat</translation>
    </message>
    <message>
        <source>Text file missing</source>
        <translation>Textdatei fehlt</translation>
    </message>
    <message>
        <source>Attachment missing or unreadable</source>
        <translation>Anhang fehlt oder ist nicht lesbar</translation>
    </message>
    <message>
        <source>Picture missing or unreadable</source>
        <translation>Bild fehlt oder ist nicht lesbar</translation>
    </message>
    <message>
        <source>Message too large</source>
        <translation>Nachricht zu groß</translation>
    </message>
    <message>
        <source>Text that looks like a mistyped macro</source>
        <translation>Text, der wie ein vertipptes Makro aussieht</translation>
    </message>
    <message>
        <source>Invalid address</source>
        <translation>Ungültige Adresse</translation>
    </message>
    <message>
        <source>Empty value in a macro</source>
        <translation>Leerer Wert in einem Makro</translation>
    </message>
    <message>
        <source>Address that appears more than once</source>
        <translation>Mehrfach vorkommende Adresse</translation>
    </message>
    <message>
        <source>Empty subject</source>
        <translation>Leerer Betreff</translation>
    </message>
    <message>
        <source>Picture on the web</source>
        <translation>Bild aus dem Internet</translation>
    </message>
    <message>
        <source>the subject</source>
        <translation>dem Betreff</translation>
    </message>
    <message>
        <source>the template</source>
        <translation>der Vorlage</translation>
    </message>
    <message>
        <source>%1 in %2: the list has %3 columns</source>
        <translation>%1 in %2: Die Liste hat %3 Spalten</translation>
    </message>
    <message>
        <source>%1 in the subject: text files are not put into subjects</source>
        <translation>%1 im Betreff: Textdateien werden nicht in Betreffzeilen eingefügt</translation>
    </message>
    <message>
        <source>no folder of text files is chosen</source>
        <translation>es ist kein Ordner mit Textdateien gewählt</translation>
    </message>
    <message>
        <source>only files inside the chosen folder are read</source>
        <translation>es werden nur Dateien im gewählten Ordner gelesen</translation>
    </message>
    <message>
        <source>there is no file &quot;%1&quot;</source>
        <translation>die Datei „%1“ gibt es nicht</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 in the template: %2</source>
        <translation>%1 in der Vorlage: %2</translation>
    </message>
    <message>
        <source>%1 in %2 is not a macro and is sent as written</source>
        <translation>%1 in %2 ist kein Makro und wird so gesendet, wie es dasteht</translation>
    </message>
    <message>
        <source>%1 in %2: %3; it is sent as written</source>
        <translation>%1 in %2: %3; es wird so gesendet, wie es dasteht</translation>
    </message>
    <message>
        <source>%1: many mail programs do not show pictures from the web</source>
        <translation>%1: Viele E-Mail-Programme zeigen keine Bilder aus dem Internet an</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>sie existiert nicht</translation>
    </message>
    <message>
        <source>the subject is empty</source>
        <translation>der Betreff ist leer</translation>
    </message>
    <message>
        <source>the address is empty</source>
        <translation>die Adresse ist leer</translation>
    </message>
    <message>
        <source>%1 (also in row %2)</source>
        <translation>%1 (auch in Zeile %2)</translation>
    </message>
    <message>
        <source>%1 is empty (%2)</source>
        <translation>%1 ist leer (%2)</translation>
    </message>
    <message>
        <source>the subject merges to nothing</source>
        <translation>der Betreff ist nach dem Einsetzen der Werte leer</translation>
    </message>
    <message>
        <source>the message has %1 bytes; %2 is %3</source>
        <translation>die Nachricht hat %1 Bytes; %2 liegt bei %3</translation>
    </message>
    <message>
        <source>the server&apos;s limit</source>
        <translation>die Grenze des Servers</translation>
    </message>
    <message>
        <source>the usual limit</source>
        <translation>die übliche Grenze</translation>
    </message>
</context>
<context>
    <name>JobJournal</name>
    <message>
        <source>The journal %1 is in use: another program is sending this job.</source>
        <translation>Das Versandjournal %1 ist in Gebrauch: Ein anderes Programm sendet diesen Auftrag.</translation>
    </message>
    <message>
        <source>This job is being sent by another program right now (its journal is %1). Wait until it has ended.</source>
        <translation>Dieser Auftrag wird gerade von einem anderen Programm gesendet (sein Versandjournal ist %1). Warten Sie, bis es fertig ist.</translation>
    </message>
    <message>
        <source>The send of %1 stopped on %2 with %3 of %4 contacts decided. Send to the rest?</source>
        <translation>Der Versand von %1 wurde am %2 angehalten, als %3 von %4 Kontakten erledigt waren. An die übrigen senden?</translation>
    </message>
    <message>
        <source>%1 was sent to every contact on %2 (%3 sent). Send it to every contact again?</source>
        <translation>%1 wurde am %2 an alle Kontakte gesendet (%3 gesendet). Erneut an alle Kontakte senden?</translation>
    </message>
    <message numerus="yes">
        <source>This job was sent before, on %1, and did not reach every contact: %2 of %n contacts were sent the e-mail.</source>
        <translation>
            <numerusform>Dieser Auftrag wurde schon am %1 gesendet und hat nicht alle Kontakte erreicht: %2 von %n Kontakt hat die E-Mail erhalten.</numerusform>
            <numerusform>Dieser Auftrag wurde schon am %1 gesendet und hat nicht alle Kontakte erreicht: %2 von %n Kontakten haben die E-Mail erhalten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n contacts may or may not have got it (the connection was lost as it went out); they are not sent again unless you tick the box below:
%1</source>
        <translation>
            <numerusform>

%n Kontakt hat sie vielleicht erhalten (die Verbindung brach beim Senden ab); er bekommt sie nur dann erneut, wenn Sie das Kästchen unten ankreuzen:
%1</numerusform>
            <numerusform>

%n Kontakte haben sie vielleicht erhalten (die Verbindung brach beim Senden ab); sie bekommen sie nur dann erneut, wenn Sie das Kästchen unten ankreuzen:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>

Send only to the contacts not yet sent?</source>
        <translation>

Nur an die Kontakte senden, die noch nichts erhalten haben?</translation>
    </message>
    <message>
        <source>Writing the messages of %1 to a folder stopped on %2 with %3 of %4 contacts decided. Write the rest?</source>
        <translation>Das Schreiben der Nachrichten von %1 in einen Ordner wurde am %2 angehalten, als %3 von %4 Kontakten erledigt waren. Die übrigen schreiben?</translation>
    </message>
    <message>
        <source>The messages of %1 were written to a folder for every contact on %2 (%3 written). Write them all again?</source>
        <translation>Die Nachrichten von %1 wurden am %2 für alle Kontakte in einen Ordner geschrieben (%3 geschrieben). Alle erneut schreiben?</translation>
    </message>
    <message numerus="yes">
        <source>The messages of this job were written to a folder before, on %1, but not for every contact: %2 of %n contacts were written.

Write only the messages not yet written?</source>
        <translation>
            <numerusform>Die Nachrichten dieses Auftrags wurden schon am %1 in einen Ordner geschrieben, aber nicht für alle Kontakte: Für %2 von %n Kontakt wurden sie geschrieben.

Nur die noch nicht geschriebenen Nachrichten schreiben?</numerusform>
            <numerusform>Die Nachrichten dieses Auftrags wurden schon am %1 in einen Ordner geschrieben, aber nicht für alle Kontakte: Für %2 von %n Kontakten wurden sie geschrieben.

Nur die noch nicht geschriebenen Nachrichten schreiben?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SendTask</name>
    <message>
        <source>The list %1 has no addresses in column COL_%2 any more, so the job cannot be resumed; nothing was sent.</source>
        <translation>Die Liste %1 hat in Spalte COL_%2 keine Adressen mehr, daher kann der Auftrag nicht fortgesetzt werden; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Error: Failed to establish connection. </source>
        <translation>Fehler: Die Verbindung konnte nicht hergestellt werden. </translation>
    </message>
    <message>
        <source>The server had closed the connection. Connected again..</source>
        <translation>Der Server hatte die Verbindung getrennt. Wieder verbunden..</translation>
    </message>
    <message>
        <source>Trying to connect again in %1 seconds..</source>
        <translation>Neuer Verbindungsversuch in %1 Sekunden..</translation>
    </message>
    <message>
        <source>Error: An error occured when sending email. </source>
        <translation>Fehler: Beim Senden der E-Mail ist ein Fehler aufgetreten. </translation>
    </message>
    <message>
        <source> (try %1 of %2; trying again in %3 seconds)</source>
        <translation> (Versuch %1 von %2; neuer Versuch in %3 Sekunden)</translation>
    </message>
    <message numerus="yes">
        <source> Processing stopped: %1 of %n contacts were not processed</source>
        <translation>
            <numerusform> Verarbeitung angehalten: %1 von %n Kontakt wurde nicht verarbeitet</numerusform>
            <numerusform> Verarbeitung angehalten: %1 von %n Kontakten wurden nicht verarbeitet</numerusform>
        </translation>
    </message>
    <message>
        <source> Processing completed</source>
        <translation> Verarbeitung abgeschlossen</translation>
    </message>
    <message numerus="yes">
        <source>, and %1 of %n contacts failed</source>
        <translation>
            <numerusform>, und bei %1 von %n Kontakt schlug der Versand fehl</numerusform>
            <numerusform>, und bei %1 von %n Kontakten schlug der Versand fehl</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> with errors: %1 of %n contacts failed</source>
        <translation>
            <numerusform> mit Fehlern: Bei %1 von %n Kontakt schlug der Versand fehl</numerusform>
            <numerusform> mit Fehlern: Bei %1 von %n Kontakten schlug der Versand fehl</numerusform>
        </translation>
    </message>
    <message>
        <source> (%1 may have been sent)</source>
        <translation> (%1 davon vielleicht gesendet)</translation>
    </message>
    <message>
        <source>; the report lists them.</source>
        <translation>; der Bericht führt sie auf.</translation>
    </message>
    <message>
        <source>; the log lists them.</source>
        <translation>; das Protokoll führt sie auf.</translation>
    </message>
    <message>
        <source>(no address)</source>
        <translation>(keine Adresse)</translation>
    </message>
    <message>
        <source> Row %1, %2: %3</source>
        <translation> Zeile %1, %2: %3</translation>
    </message>
</context>
<context>
    <name>TEditPanel</name>
    <message>
        <source>Filter column</source>
        <translation>Filterspalte</translation>
    </message>
    <message>
        <source>Filter condition</source>
        <translation>Filterbedingung</translation>
    </message>
    <message>
        <source>Filter value</source>
        <translation>Filterwert</translation>
    </message>
    <message>
        <source>and</source>
        <translation>und</translation>
    </message>
    <message>
        <source>Upper filter value</source>
        <translation>Oberer Filterwert</translation>
    </message>
    <message>
        <source>equals</source>
        <translation>gleich</translation>
    </message>
    <message>
        <source>starts with</source>
        <translation>beginnt mit</translation>
    </message>
    <message>
        <source>contains</source>
        <translation>enthält</translation>
    </message>
    <message>
        <source>between</source>
        <translation>zwischen</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>größer als</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>kleiner als</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>UND</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>ODER</translation>
    </message>
    <message>
        <source>AND NOT</source>
        <translation>UND NICHT</translation>
    </message>
</context>
<context>
    <name>TFileList</name>
    <message>
        <source> (a file per contact)</source>
        <translation> (eine Datei je Kontakt)</translation>
    </message>
    <message>
        <source> (file not found)</source>
        <translation> (Datei nicht gefunden)</translation>
    </message>
</context>
<context>
    <name>TPathEdit</name>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Browse: %1</source>
        <translation>Durchsuchen: %1</translation>
    </message>
</context>
<context>
    <name>TSearchEditPanel</name>
    <message>
        <source>No datasource assigned</source>
        <translation>Keine Datenquelle zugewiesen</translation>
    </message>
</context>
<context>
    <name>TfmAbt</name>
    <message>
        <source>About</source>
        <translation>Über Tarvolo</translation>
    </message>
    <message>
        <source>Send individualized emails to your contact lists, with the </source>
        <translation>Senden Sie persönliche E-Mails an Ihre Kontaktlisten – mit der </translation>
    </message>
    <message>
        <source>powerful and easy to use Tarvolo software.</source>
        <translation>leistungsstarken und einfach zu bedienenden Software Tarvolo.</translation>
    </message>
    <message>
        <source>Program version:</source>
        <translation>Programmversion:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>System:</translation>
    </message>
    <message>
        <source>Memory available:</source>
        <translation>Freier Speicher:</translation>
    </message>
    <message>
        <source>Software user license agreement</source>
        <translation>Lizenzvertrag für Endbenutzer</translation>
    </message>
</context>
<context>
    <name>TfmChkUpdate</name>
    <message>
        <source>Software update check</source>
        <translation>Suche nach Softwareaktualisierungen</translation>
    </message>
    <message>
        <source>Your version:</source>
        <translation>Ihre Version:</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>Neueste Version:</translation>
    </message>
    <message>
        <source>checking..</source>
        <translation>wird geprüft..</translation>
    </message>
    <message>
        <source>A software update is available. Download it from the Tarvolo &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;website&lt;/b&gt;&lt;/a&gt;</source>
        <translation>Eine Aktualisierung ist verfügbar. Laden Sie sie von der &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;Website&lt;/b&gt;&lt;/a&gt; von Tarvolo herunter</translation>
    </message>
    <message>
        <source>The installed version is up to date. There are no new updates available</source>
        <translation>Die installierte Version ist aktuell. Es sind keine neuen Aktualisierungen verfügbar</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>An error occured when checking for updates.</source>
        <translation>Bei der Suche nach Aktualisierungen ist ein Fehler aufgetreten.</translation>
    </message>
</context>
<context>
    <name>TfmEmailAddrValidate</name>
    <message>
        <source>Valid email address check</source>
        <translation>Prüfung der E-Mail-Adressen</translation>
    </message>
    <message>
        <source>Results:</source>
        <translation>Ergebnisse:</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Kontakte gesamt:</translation>
    </message>
    <message>
        <source>Total email addresses validated:</source>
        <translation>Geprüfte E-Mail-Adressen:</translation>
    </message>
    <message>
        <source>Total valid email addresses:</source>
        <translation>Gültige E-Mail-Adressen:</translation>
    </message>
    <message>
        <source>Total invalid email addresses:</source>
        <translation>Ungültige E-Mail-Adressen:</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Remove invalid contacts from list data file</source>
        <translation>Ungültige Kontakte aus der Listendatei entfernen</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Processing complete.</source>
        <translation>Verarbeitung abgeschlossen.</translation>
    </message>
    <message>
        <source>Checking for valid email addresses in list data file %1, column %2..</source>
        <translation>E-Mail-Adressen in der Listendatei %1, Spalte %2 werden geprüft..</translation>
    </message>
    <message>
        <source>Invalid email address found at row %1</source>
        <translation>Ungültige E-Mail-Adresse in Zeile %1 gefunden</translation>
    </message>
    <message>
        <source>Select new file to save removed contacts</source>
        <translation>Neue Datei für die entfernten Kontakte wählen</translation>
    </message>
    <message>
        <source>Comma-separated values files (*.csv)|*.csv</source>
        <translation>CSV-Dateien (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmHelp</name>
    <message>
        <source>Tarvolo Home Edition - User manual</source>
        <translation>Tarvolo Home Edition – Benutzerhandbuch</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Benutzerhandbuch</translation>
    </message>
    <message>
        <source>Can&apos;t locate file &apos;%1&apos;.</source>
        <translation>Die Datei „%1“ wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>TfmJobCheck</name>
    <message>
        <source>Check job</source>
        <translation>Auftrag prüfen</translation>
    </message>
    <message>
        <source>Checking the job...</source>
        <translation>Der Auftrag wird geprüft...</translation>
    </message>
    <message>
        <source>Progress of the check</source>
        <translation>Fortschritt der Prüfung</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Einzelheiten</translation>
    </message>
    <message>
        <source>Problems found</source>
        <translation>Gefundene Probleme</translation>
    </message>
    <message>
        <source>&amp;Save as CSV...</source>
        <translation>Als CSV &amp;speichern...</translation>
    </message>
    <message>
        <source>Send &amp;anyway</source>
        <translation>&amp;Trotzdem senden</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>The job could not be checked: %1</source>
        <translation>Der Auftrag konnte nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>No problems found in %1.</source>
        <translation>%1 geprüft, keine Probleme gefunden.</translation>
    </message>
    <message numerus="yes">
        <source>%n contacts</source>
        <translation>
            <numerusform>%n Kontakt</numerusform>
            <numerusform>%n Kontakte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n problems</source>
        <translation>
            <numerusform>%n Problem</numerusform>
            <numerusform>%n Probleme</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n of them must be mended before the job is sent (in red).</source>
        <translation>
            <numerusform>, %n davon muss vor dem Versand behoben werden (rot).</numerusform>
            <numerusform>, %n davon müssen vor dem Versand behoben werden (rot).</numerusform>
        </translation>
    </message>
    <message>
        <source>; none of them stops the job.</source>
        <translation>; keines davon verhindert den Versand.</translation>
    </message>
    <message>
        <source> Send anyway?</source>
        <translation> Trotzdem senden?</translation>
    </message>
    <message>
        <source>Save the report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>CSV files (*.csv)|*.csv</source>
        <translation>CSV-Dateien (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>All supported formats (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Comma-separated values files (*.csv)|*.csv|Excel workbooks (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument spreadsheets (*.ods)|*.ods</source>
        <translation>Alle unterstützten Formate (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|CSV-Dateien (*.csv)|*.csv|Excel-Arbeitsmappen (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument-Tabellen (*.ods)|*.ods</translation>
    </message>
    <message>
        <source>All files (*.*)|*.*</source>
        <translation>Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Error. A list data file has not been selected.</source>
        <translation>Fehler. Es wurde keine Listendatei gewählt.</translation>
    </message>
    <message>
        <source>Error. An email template file has not been selected.</source>
        <translation>Fehler. Es wurde keine E-Mail-Vorlage gewählt.</translation>
    </message>
    <message>
        <source>Filter query returned no data.</source>
        <translation>Die Filterabfrage hat keine Daten ergeben.</translation>
    </message>
    <message>
        <source>Choose the column to filter on.</source>
        <translation>Wählen Sie die Spalte, nach der gefiltert wird.</translation>
    </message>
    <message>
        <source>Send to the rest</source>
        <translation>An die übrigen senden</translation>
    </message>
    <message>
        <source>Send to everyone again</source>
        <translation>Erneut an alle senden</translation>
    </message>
    <message>
        <source>Also send to the contacts that may have got it</source>
        <translation>Auch an die Kontakte senden, die sie vielleicht erhalten haben</translation>
    </message>
    <message>
        <source>Template Preview</source>
        <translation>Vorlagenvorschau</translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation>Live-Vorschau</translation>
    </message>
    <message>
        <source>Check job</source>
        <translation>Auftrag prüfen</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>E-Mail senden</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Mail merge configuration</source>
        <translation>Serienmail einrichten</translation>
    </message>
    <message>
        <source>Select &amp;mailing list data file (*.CSV, *.XLS, *.XLSX)</source>
        <translation>Liste&amp;ndatei wählen (*.CSV, *.XLS, *.XLSX)</translation>
    </message>
    <message>
        <source>Select the col&amp;umn that contains e-mail address</source>
        <translation>Spalte mit der E-Mail-Adresse &amp;wählen</translation>
    </message>
    <message>
        <source>&amp;Validate email addresses</source>
        <translation>E-Mail-Adressen &amp;prüfen</translation>
    </message>
    <message>
        <source>Select f&amp;older containing text files (for text-file macros) (optional)</source>
        <translation>&amp;Ordner mit Textdateien wählen (für Textdatei-Makros) (optional)</translation>
    </message>
    <message>
        <source>Email su&amp;bject</source>
        <translation>Be&amp;treff</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>optional</translation>
    </message>
    <message>
        <source>Addresses separated by &quot;,&quot; or &quot;;&quot;; they may hold macros such as [%COL_3%].</source>
        <translation>Adressen durch „,“ oder „;“ getrennt; sie dürfen Makros wie [%COL_3%] enthalten.</translation>
    </message>
    <message>
        <source>Cc</source>
        <translation>Cc</translation>
    </message>
    <message>
        <source>Bcc</source>
        <translation>Bcc</translation>
    </message>
    <message>
        <source>Re&amp;ply-To</source>
        <translation>&amp;Antwort an</translation>
    </message>
    <message>
        <source>Email &amp;attachments (optional)</source>
        <translation>E-Mail-Anh&amp;änge (optional)</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add with macros...</source>
        <translation>Mit Makros hinzufügen...</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Auswahl entfernen</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Mailing list data file</source>
        <translation>Listendatei</translation>
    </message>
    <message>
        <source>Column that contains the e-mail address</source>
        <translation>Spalte mit der E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Email template</source>
        <translation>E-Mail-Vorlage</translation>
    </message>
    <message>
        <source>Folder of text files for text-file macros</source>
        <translation>Ordner mit Textdateien für Textdatei-Makros</translation>
    </message>
    <message>
        <source>Email subject</source>
        <translation>E-Mail-Betreff</translation>
    </message>
    <message>
        <source>Email attachments</source>
        <translation>E-Mail-Anhänge</translation>
    </message>
    <message>
        <source>Add attachments</source>
        <translation>Anhänge hinzufügen</translation>
    </message>
    <message>
        <source>Remove the selected attachments</source>
        <translation>Die gewählten Anhänge entfernen</translation>
    </message>
    <message>
        <source>Remove all attachments</source>
        <translation>Alle Anhänge entfernen</translation>
    </message>
    <message>
        <source>Add an attachment with macros</source>
        <translation>Einen Anhang mit Makros hinzufügen</translation>
    </message>
    <message>
        <source>Filte&amp;r data</source>
        <translation>Daten filte&amp;rn</translation>
    </message>
    <message>
        <source>No datasource assigned</source>
        <translation>Keine Datenquelle zugewiesen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>User &amp;guide</source>
        <translation>Ben&amp;utzerhandbuch</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>&amp;Über Tarvolo</translation>
    </message>
    <message>
        <source>Add with macros</source>
        <translation>Mit Makros hinzufügen</translation>
    </message>
    <message>
        <source>The file of each contact, with macros, e.g. invoices/[%COL_4%].pdf or [%COL_6%].
A path that is not full is taken from the list&apos;s folder.</source>
        <translation>Die Datei jedes Kontakts, mit Makros, z. B. rechnungen/[%COL_4%].pdf oder [%COL_6%].
Ein unvollständiger Pfad gilt ab dem Ordner der Liste.</translation>
    </message>
    <message>
        <source>Attachment path with macros</source>
        <translation>Anhangspfad mit Makros</translation>
    </message>
    <message>
        <source>The stored SMTP password could not be read: its key file %1 is missing or cannot be used. Enter the password again in File &gt; Setup; until then the stored one is kept as it is.</source>
        <translation>Das gespeicherte SMTP-Passwort konnte nicht gelesen werden: Seine Schlüsseldatei %1 fehlt oder ist unbrauchbar. Geben Sie das Passwort unter Datei &gt; Einstellungen erneut ein; bis dahin bleibt das gespeicherte unverändert.</translation>
    </message>
    <message>
        <source>&amp;Template Preview</source>
        <translation>&amp;Vorlagenvorschau</translation>
    </message>
    <message>
        <source>&amp;Live Preview</source>
        <translation>&amp;Live-Vorschau</translation>
    </message>
    <message>
        <source>&amp;Check job</source>
        <translation>Auftrag prü&amp;fen</translation>
    </message>
    <message>
        <source>&amp;Send email</source>
        <translation>E-Mail &amp;senden</translation>
    </message>
    <message>
        <source>All supported formats (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|HTML files (*.htm, *.html)|*.htm;*.html|RTF documents (*.rtf)|*.rtf|Word documents (*.docx, *.doc)|*.docx;*.doc|OpenDocument texts (*.odt)|*.odt</source>
        <translation>Alle unterstützten Formate (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|HTML-Dateien (*.htm, *.html)|*.htm;*.html|RTF-Dokumente (*.rtf)|*.rtf|Word-Dokumente (*.docx, *.doc)|*.docx;*.doc|OpenDocument-Texte (*.odt)|*.odt</translation>
    </message>
    <message>
        <source>Choose the folder to write the messages to.</source>
        <translation>Wählen Sie den Ordner, in den die Nachrichten geschrieben werden.</translation>
    </message>
    <message>
        <source>Enter your e-mail address as the user name in File &gt; Setup: it is the sender of every message.</source>
        <translation>Geben Sie unter Datei &gt; Einstellungen Ihre E-Mail-Adresse als Benutzernamen ein: Sie ist der Absender jeder Nachricht.</translation>
    </message>
    <message>
        <source>Write the rest</source>
        <translation>Die übrigen schreiben</translation>
    </message>
    <message>
        <source>Write all again</source>
        <translation>Alle erneut schreiben</translation>
    </message>
    <message>
        <source>Select email t&amp;emplate (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</source>
        <translation>E-Mail-Vorla&amp;ge wählen (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Per E-Mail</translation>
    </message>
    <message>
        <source>Write to a folder</source>
        <translation>In Ordner</translation>
    </message>
    <message>
        <source>Deliver</source>
        <translation>Zustellung</translation>
    </message>
    <message>
        <source>&amp;Deliver</source>
        <translation>&amp;Zustellung</translation>
    </message>
    <message>
        <source>Folder to write the messages to</source>
        <translation>Ordner, in den die Nachrichten geschrieben werden</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>The folder each message is written to, as ROW-ADDRESS.eml.</source>
        <translation>Der Ordner, in den jede Nachricht als ZEILE-ADRESSE.eml geschrieben wird.</translation>
    </message>
    <message>
        <source>

Replace them?</source>
        <translation>

Sollen sie ersetzt werden?</translation>
    </message>
    <message>
        <source>Save as drafts</source>
        <translation>Als Entwürfe</translation>
    </message>
    <message>
        <source>Send each message, write it as an .eml file into a folder, or save it in the Drafts folder of the IMAP account set in Setup.</source>
        <translation>Jede Nachricht senden, als .eml-Datei in einen Ordner schreiben oder im Entwürfe-Ordner des unter Einstellungen eingetragenen IMAP-Kontos speichern.</translation>
    </message>
    <message>
        <source>Saving drafts needs the IMAP account: fill it in in Setup.</source>
        <translation>Zum Speichern als Entwurf wird das IMAP-Konto benötigt: Tragen Sie es unter Einstellungen ein.</translation>
    </message>
</context>
<context>
    <name>TfmPreview</name>
    <message>
        <source>Preview: Merged ouput </source>
        <translation>Vorschau: Zusammengeführte Ausgabe </translation>
    </message>
    <message>
        <source>Preview: Email template </source>
        <translation>Vorschau: E-Mail-Vorlage </translation>
    </message>
    <message>
        <source>&amp;Prev</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>1 of 0</source>
        <translation>1 von 0</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>An:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Betreff:</translation>
    </message>
    <message>
        <source>Attachments:</source>
        <translation>Anhänge:</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>&amp;Fit width</source>
        <translation>&amp;Breite anpassen</translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Send &amp;test message...</source>
        <translation>&amp;Testnachricht senden...</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
</context>
<context>
    <name>TfmSMTPTest</name>
    <message>
        <source>Email sending server (SMTP) connection test</source>
        <translation>Verbindungstest des Postausgangsservers (SMTP)</translation>
    </message>
    <message>
        <source>Test the sending email server (SMTP) settings by sending a test email message</source>
        <translation>Prüfen Sie die Einstellungen des Postausgangsservers (SMTP), indem Sie eine Test-E-Mail senden</translation>
    </message>
    <message>
        <source>Tarvolo test email message</source>
        <translation>Test-E-Mail von Tarvolo</translation>
    </message>
    <message>
        <source>&amp;To (email address):</source>
        <translation>&amp;An (E-Mail-Adresse):</translation>
    </message>
    <message>
        <source>Su&amp;bject:</source>
        <translation>&amp;Betreff:</translation>
    </message>
    <message>
        <source>&amp;Message text:</source>
        <translation>&amp;Nachrichtentext:</translation>
    </message>
    <message>
        <source>Status log:</source>
        <translation>Statusprotokoll:</translation>
    </message>
    <message>
        <source>&amp;Send test email</source>
        <translation>Test-E-Mail &amp;senden</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
    <message>
        <source>The certificate of %1 has changed since it was trusted:</source>
        <translation>Das Zertifikat von %1 hat sich geändert, seit ihm vertraut wurde:</translation>
    </message>
    <message>
        <source>The certificate of %1 could not be verified:</source>
        <translation>Das Zertifikat von %1 konnte nicht überprüft werden:</translation>
    </message>
    <message>
        <source>For: %1</source>
        <translation>Für: %1</translation>
    </message>
    <message>
        <source>Issued by: %1</source>
        <translation>Ausgestellt von: %1</translation>
    </message>
    <message>
        <source>Valid %1</source>
        <translation>Gültig %1</translation>
    </message>
    <message>
        <source>SHA-256: %1</source>
        <translation>SHA-256: %1</translation>
    </message>
    <message>
        <source>Trust this certificate for %1</source>
        <translation>Diesem Zertifikat für %1 vertrauen</translation>
    </message>
    <message>
        <source>The certificate %1 is trusted for %2. Send the test email again.</source>
        <translation>Dem Zertifikat %1 wird für %2 vertraut. Senden Sie die Test-E-Mail erneut.</translation>
    </message>
</context>
<context>
    <name>TfmSend</name>
    <message>
        <source>Send email to list</source>
        <translation>E-Mail an Liste senden</translation>
    </message>
    <message>
        <source>E-mail sending progress</source>
        <translation>Fortschritt des E-Mail-Versands</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Kontakte:</translation>
    </message>
    <message>
        <source>Total emails sent:</source>
        <translation>Gesendet:</translation>
    </message>
    <message>
        <source>Total errors:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Sending status:</source>
        <translation>Versandstatus:</translation>
    </message>
    <message>
        <source>INITIALIZING</source>
        <translation>START</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Status log</source>
        <translation>Statusprotokoll</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;open&quot;&gt;Open the report&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Save a copy of the report...&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;open&quot;&gt;Bericht öffnen&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Kopie des Berichts speichern...&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>CANCELLING</source>
        <translation>ABBRUCH</translation>
    </message>
    <message>
        <source> Cancel signal received. Process terminating..</source>
        <translation> Abbruch angefordert. Der Vorgang wird beendet..</translation>
    </message>
    <message>
        <source> Initializing..</source>
        <translation> Wird vorbereitet..</translation>
    </message>
    <message>
        <source> Sending emails..</source>
        <translation> E-Mails werden gesendet..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts were sent the e-mail by an earlier run and are passed over.</source>
        <translation>
            <numerusform> %n Kontakt hat die E-Mail schon bei einem früheren Lauf erhalten und wird übersprungen.</numerusform>
            <numerusform> %n Kontakte haben die E-Mail schon bei einem früheren Lauf erhalten und werden übersprungen.</numerusform>
        </translation>
    </message>
    <message>
        <source>PREPARING</source>
        <translation>VORBEREITUNG</translation>
    </message>
    <message>
        <source>SENDING</source>
        <translation>VERSAND</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>SENT</source>
        <translation>GESENDET</translation>
    </message>
    <message>
        <source>STALLED</source>
        <translation>STOCKT</translation>
    </message>
    <message>
        <source> Fatal error occured. Processing terminated.</source>
        <translation> Schwerer Fehler aufgetreten. Verarbeitung abgebrochen.</translation>
    </message>
    <message>
        <source>THROTTLE</source>
        <translation>GEDROSSELT</translation>
    </message>
    <message>
        <source> Email sending has been throttled (Exceeded configured sending limit for the email server).</source>
        <translation> Der E-Mail-Versand wurde gedrosselt (das eingestellte Versandlimit des E-Mail-Servers ist erreicht).</translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation>FERTIG</translation>
    </message>
    <message>
        <source>The e-mail address is not valid.</source>
        <translation>Die E-Mail-Adresse ist ungültig.</translation>
    </message>
    <message>
        <source>No program opens CSV files here. The report is %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copy path&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Show folder&lt;/a&gt;</source>
        <translation>Hier öffnet kein Programm CSV-Dateien. Der Bericht ist %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Pfad kopieren&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Ordner anzeigen&lt;/a&gt;</translation>
    </message>
    <message>
        <source>No program shows the folder %1.</source>
        <translation>Kein Programm kann den Ordner %1 anzeigen.</translation>
    </message>
    <message>
        <source>Save a copy of the report</source>
        <translation>Kopie des Berichts speichern</translation>
    </message>
    <message>
        <source>CSV files|*.csv</source>
        <translation>CSV-Dateien|*.csv</translation>
    </message>
    <message>
        <source>The report %1 cannot be read: %2.</source>
        <translation>Der Bericht %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Email Throtting ACTIVE! %1 minutes until email sending will resume.</source>
        <translation>E-Mail-Drosselung AKTIV! Noch %1 Minuten, bis der Versand weitergeht.</translation>
    </message>
    <message>
        <source>Write messages to a folder</source>
        <translation>Nachrichten in Ordner schreiben</translation>
    </message>
    <message>
        <source>Progress of the messages written</source>
        <translation>Fortschritt der geschriebenen Nachrichten</translation>
    </message>
    <message>
        <source>Total files written:</source>
        <translation>Geschrieben:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source> Writing messages to %1..</source>
        <translation> Nachrichten werden in %1 geschrieben..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts&apos; messages were written by an earlier run and are passed over.</source>
        <translation>
            <numerusform> Die Nachricht für %n Kontakt wurde schon bei einem früheren Lauf geschrieben und wird übersprungen.</numerusform>
            <numerusform> Die Nachrichten für %n Kontakte wurden schon bei einem früheren Lauf geschrieben und werden übersprungen.</numerusform>
        </translation>
    </message>
    <message>
        <source>WRITING</source>
        <translation>SCHREIBEN</translation>
    </message>
    <message>
        <source>WRITTEN</source>
        <translation>GESCHRIEBEN</translation>
    </message>
</context>
<context>
    <name>TfmSetup</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value for %2 type</source>
        <translation>„%1“ ist kein gültiger ganzzahliger Wert für den Typ %2</translation>
    </message>
    <message>
        <source>The port is a number from %1 to %2: &apos;%3&apos;.</source>
        <translation>Der Port ist eine Zahl von %1 bis %2: „%3“.</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Email server settings</source>
        <translation>E-Mail-Server</translation>
    </message>
    <message>
        <source>A&amp;llow password over an unencrypted connection</source>
        <translation>Passwort über unverschlüsselte Verbindung er&amp;lauben</translation>
    </message>
    <message>
        <source>SMTP &amp;server</source>
        <translation>&amp;SMTP-Server</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>Connection secur&amp;ity</source>
        <translation>Verbindungss&amp;icherheit</translation>
    </message>
    <message>
        <source>&amp;Username</source>
        <translation>&amp;Benutzername</translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation>Pass&amp;wort</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Sig&amp;n in with</source>
        <translation>Anmelden &amp;mit</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigener</translation>
    </message>
    <message>
        <source>Pro&amp;vider</source>
        <translation>Anbiete&amp;r</translation>
    </message>
    <message>
        <source>Application (client) I&amp;D</source>
        <translation>Anwendungs-(Client-)I&amp;D</translation>
    </message>
    <message>
        <source>Client secret (optional)</source>
        <translation>Client-Geheimnis (optional)</translation>
    </message>
    <message>
        <source>Authori&amp;zation URL</source>
        <translation>Autorisierungs-&amp;URL</translation>
    </message>
    <message>
        <source>To&amp;ken URL</source>
        <translation>To&amp;ken-URL</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Bereich (Scope)</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>Nicht angemeldet.</translation>
    </message>
    <message>
        <source>Sign-in address</source>
        <translation>Anmeldeadresse</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Sender na&amp;me</source>
        <translation>Absender&amp;name</translation>
    </message>
    <message>
        <source>&amp;Reply to email address (optional)</source>
        <translation>Antwort&amp;adresse (optional)</translation>
    </message>
    <message>
        <source>Unsu&amp;bscribe address (optional)</source>
        <translation>Abm&amp;eldeadresse (optional)</translation>
    </message>
    <message>
        <source>Unsubscribe &amp;form (optional)</source>
        <translation>Abmelde&amp;formular (optional)</translation>
    </message>
    <message>
        <source>T&amp;hrottle email sending</source>
        <translation>E-Mail-&amp;Versand drosseln</translation>
    </message>
    <message>
        <source>Limit emails sent to a ma&amp;ximum of</source>
        <translation>Versand begrenzen auf h&amp;öchstens</translation>
    </message>
    <message>
        <source>emails</source>
        <translation>E-Mails</translation>
    </message>
    <message>
        <source>p&amp;er</source>
        <translation>&amp;je</translation>
    </message>
    <message>
        <source>minutes.</source>
        <translation>Minuten.</translation>
    </message>
    <message>
        <source>Tr&amp;y a contact up to</source>
        <translation>Einen Kontakt bis &amp;zu</translation>
    </message>
    <message>
        <source>times, first &amp;again after</source>
        <translation>Mal versuchen, erneut nac&amp;h</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>&amp;Give up on a server silent for</source>
        <translation>Stummen Server auf&amp;geben nach</translation>
    </message>
    <message>
        <source>Trusted server certificates</source>
        <translation>Vertrauenswürdige Serverzertifikate</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Vergessen</translation>
    </message>
    <message>
        <source>&amp;Test email server settings</source>
        <translation>E-Mail-Server-Einstellungen &amp;testen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Angemeldet.</translation>
    </message>
    <message>
        <source>SHA-256 %1</source>
        <translation>SHA-256 %1</translation>
    </message>
    <message>
        <source>The unsubscribe address is an e-mail address.</source>
        <translation>Die Abmeldeadresse ist eine E-Mail-Adresse.</translation>
    </message>
    <message>
        <source>The unsubscribe form is an address that begins with https://.</source>
        <translation>Das Abmeldeformular ist eine Adresse, die mit https:// beginnt.</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>Die Anmeldung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Cancel sign-in</source>
        <translation>Anmeldung abbrechen</translation>
    </message>
    <message>
        <source>%1:%2 left.</source>
        <translation>Noch %1:%2.</translation>
    </message>
    <message>
        <source>Waiting for the sign-in in your browser... </source>
        <translation>Warten auf die Anmeldung in Ihrem Browser... </translation>
    </message>
    <message>
        <source>No browser could be opened. Open the address below in a browser and sign in there. </source>
        <translation>Es konnte kein Browser geöffnet werden. Öffnen Sie die Adresse unten in einem Browser und melden Sie sich dort an. </translation>
    </message>
    <message>
        <source>Signed in, but the provider gave no lasting sign-in (ask for the offline_access scope).</source>
        <translation>Angemeldet, aber der Anbieter hat keine dauerhafte Anmeldung erteilt (fordern Sie den Bereich offline_access an).</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Systemstandard</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>The language of the windows; a change takes effect at the next start.</source>
        <translation>Die Sprache der Fenster; eine Änderung wirkt ab dem nächsten Start.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>IMAP account (optional)</source>
        <translation>IMAP-Konto (optional)</translation>
    </message>
    <message>
        <source>imap.example.com</source>
        <translation>imap.beispiel.de</translation>
    </message>
    <message>
        <source>the SMTP username</source>
        <translation>wie der SMTP-Benutzername</translation>
    </message>
    <message>
        <source>the SMTP password</source>
        <translation>wie das SMTP-Passwort</translation>
    </message>
    <message>
        <source>Keep a copy in the Sent folder</source>
        <translation>Eine Kopie im Gesendet-Ordner ablegen</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Standard: Sent</translation>
    </message>
    <message>
        <source>Used when the server marks no folder as the Sent folder and none is called Sent, Sent Items or the like.</source>
        <translation>Wird verwendet, wenn der Server keinen Ordner als Gesendet-Ordner kennzeichnet und keiner Sent, Sent Items oder ähnlich heißt.</translation>
    </message>
    <message>
        <source>IMAP server</source>
        <translation>IMAP-Server</translation>
    </message>
    <message>
        <source>IMAP port</source>
        <translation>IMAP-Port</translation>
    </message>
    <message>
        <source>IMAP security</source>
        <translation>IMAP-Sicherheit</translation>
    </message>
    <message>
        <source>IMAP username</source>
        <translation>IMAP-Benutzername</translation>
    </message>
    <message>
        <source>IMAP password</source>
        <translation>IMAP-Passwort</translation>
    </message>
    <message>
        <source>Sent folder</source>
        <translation>Gesendet-Ordner</translation>
    </message>
</context>
<context>
    <name>TfmTestMessage</name>
    <message>
        <source>Send a test message</source>
        <translation>Testnachricht senden</translation>
    </message>
    <message>
        <source>The message of contact %1, with &quot;[TEST] &quot; before its subject, goes to:</source>
        <translation>Die Nachricht von Kontakt %1 geht mit „[TEST] “ vor dem Betreff an:</translation>
    </message>
    <message>
        <source>Send the test message to</source>
        <translation>Testnachricht senden an</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Senden</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>To %1: sending the test message..</source>
        <translation>An %1: Die Testnachricht wird gesendet..</translation>
    </message>
</context>
</TS>
