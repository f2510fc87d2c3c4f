<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>The list &quot;%1&quot; has no row %2.</source>
        <translation>Lista „%1” nie ma wiersza %2.</translation>
    </message>
    <message>
        <source>Row %1 has no valid e-mail address in %2: &quot;%3&quot;.</source>
        <translation>Wiersz %1 nie ma poprawnego adresu e-mail w %2: „%3”.</translation>
    </message>
    <message>
        <source>The environment variable %1 is not set.</source>
        <translation>Zmienna środowiskowa %1 nie jest ustawiona.</translation>
    </message>
    <message>
        <source>The journal %1 already holds records of an earlier run. Give --resume to send only to the contacts it does not record as sent, or --send-again to send to every contact again.</source>
        <translation>Dziennik wysyłki %1 zawiera już zapisy z wcześniejszego uruchomienia. Należy podać --resume, aby wysłać tylko do kontaktów, których nie odnotowano w nim jako wysłane, albo --send-again, aby wysłać ponownie do wszystkich kontaktów.</translation>
    </message>
    <message>
        <source>The send task ended unexpectedly.</source>
        <translation>Wysyłka zakończyła się nieoczekiwanie.</translation>
    </message>
    <message>
        <source>The certificate authority file &quot;%1&quot; holds no certificate that can be read.</source>
        <translation>Plik urzędów certyfikacji „%1” nie zawiera żadnego czytelnego certyfikatu.</translation>
    </message>
    <message>
        <source>The environment variable %1 is empty.</source>
        <translation>Zmienna środowiskowa %1 jest pusta.</translation>
    </message>
    <message>
        <source>No sign-in is kept for %1: run tarvolo-cli oauth-sign-in first.</source>
        <translation>Brak zapisanego logowania dla %1: najpierw należy uruchomić tarvolo-cli oauth-sign-in.</translation>
    </message>
    <message>
        <source>Run tarvolo-cli oauth-sign-in for %1 again.</source>
        <translation>Należy ponownie uruchomić tarvolo-cli oauth-sign-in dla %1.</translation>
    </message>
    <message>
        <source>The renewed sign-in could not be kept: </source>
        <translation>Nie udało się zapisać odnowionego logowania: </translation>
    </message>
</context>
<context>
    <name>JobCheck</name>
    <message>
        <source>Macro of a column the list does not have</source>
        <translation>Makro kolumny, której nie ma na liście</translation>
    </message>
    <message>
        <source>Condition that does not read or pair up</source>
        <translation>Warunek nieczytelny lub bez pary</translation>
    </message>
    <message>
        <source>Text file missing</source>
        <translation>Brak pliku tekstowego</translation>
    </message>
    <message>
        <source>Attachment missing or unreadable</source>
        <translation>Brak załącznika lub nie można go odczytać</translation>
    </message>
    <message>
        <source>Picture missing or unreadable</source>
        <translation>Brak obrazu lub nie można go odczytać</translation>
    </message>
    <message>
        <source>Message too large</source>
        <translation>Wiadomość jest za duża</translation>
    </message>
    <message>
        <source>Text that looks like a mistyped macro</source>
        <translation>Tekst wyglądający na błędnie wpisane makro</translation>
    </message>
    <message>
        <source>Invalid address</source>
        <translation>Nieprawidłowy adres</translation>
    </message>
    <message>
        <source>Empty value in a macro</source>
        <translation>Pusta wartość w makrze</translation>
    </message>
    <message>
        <source>Address that appears more than once</source>
        <translation>Adres występujący więcej niż raz</translation>
    </message>
    <message>
        <source>Empty subject</source>
        <translation>Pusty temat</translation>
    </message>
    <message>
        <source>Picture on the web</source>
        <translation>Obraz z internetu</translation>
    </message>
    <message>
        <source>the subject</source>
        <translation>temacie</translation>
    </message>
    <message>
        <source>the template</source>
        <translation>szablonie</translation>
    </message>
    <message>
        <source>%1 in %2: the list has %3 columns</source>
        <translation>%1 w %2: lista ma %3 kolumn</translation>
    </message>
    <message>
        <source>%1 in the subject: text files are not put into subjects</source>
        <translation>%1 w temacie: plików tekstowych nie wstawia się do tematu</translation>
    </message>
    <message>
        <source>no folder of text files is chosen</source>
        <translation>nie wybrano folderu z plikami tekstowymi</translation>
    </message>
    <message>
        <source>only files inside the chosen folder are read</source>
        <translation>odczytywane są tylko pliki z wybranego folderu</translation>
    </message>
    <message>
        <source>there is no file &quot;%1&quot;</source>
        <translation>nie ma pliku „%1”</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>nie można odczytać „%1”: %2</translation>
    </message>
    <message>
        <source>%1 in the template: %2</source>
        <translation>%1 w szablonie: %2</translation>
    </message>
    <message>
        <source>%1 in %2 is not a macro and is sent as written</source>
        <translation>%1 w %2 nie jest makrem i zostanie wysłane bez zmian</translation>
    </message>
    <message>
        <source>%1 in %2: %3; it is sent as written</source>
        <translation>%1 w %2: %3; zostanie wysłane bez zmian</translation>
    </message>
    <message>
        <source>%1: many mail programs do not show pictures from the web</source>
        <translation>%1: wiele programów pocztowych nie wyświetla obrazów z internetu</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>nie istnieje</translation>
    </message>
    <message>
        <source>the subject is empty</source>
        <translation>temat jest pusty</translation>
    </message>
    <message>
        <source>the address is empty</source>
        <translation>adres jest pusty</translation>
    </message>
    <message>
        <source>%1 (also in row %2)</source>
        <translation>%1 (także w wierszu %2)</translation>
    </message>
    <message>
        <source>%1 is empty (%2)</source>
        <translation>%1 jest puste (%2)</translation>
    </message>
    <message>
        <source>the subject merges to nothing</source>
        <translation>po scaleniu temat jest pusty</translation>
    </message>
    <message>
        <source>the message has %1 bytes; %2 is %3</source>
        <translation>wiadomość ma %1 bajtów; %2 wynosi %3</translation>
    </message>
    <message>
        <source>the server&apos;s limit</source>
        <translation>limit serwera</translation>
    </message>
    <message>
        <source>the usual limit</source>
        <translation>zwykły limit</translation>
    </message>
</context>
<context>
    <name>JobJournal</name>
    <message>
        <source>The journal %1 is in use: another program is sending this job.</source>
        <translation>Dziennik wysyłki %1 jest w użyciu: inny program wysyła to zadanie.</translation>
    </message>
    <message>
        <source>This job is being sent by another program right now (its journal is %1). Wait until it has ended.</source>
        <translation>To zadanie jest właśnie wysyłane przez inny program (jego dziennik wysyłki to %1). Należy poczekać, aż się zakończy.</translation>
    </message>
    <message>
        <source>The send of %1 stopped on %2 with %3 of %4 contacts decided. Send to the rest?</source>
        <translation>Wysyłka %1 została przerwana %2, gdy obsłużono %3 z %4 kontaktów. Wysłać do pozostałych?</translation>
    </message>
    <message>
        <source>%1 was sent to every contact on %2 (%3 sent). Send it to every contact again?</source>
        <translation>%1 wysłano do wszystkich kontaktów %2 (wysłano: %3). Wysłać ponownie do wszystkich kontaktów?</translation>
    </message>
    <message numerus="yes">
        <source>This job was sent before, on %1, and did not reach every contact: %2 of %n contacts were sent the e-mail.</source>
        <translation>
            <numerusform>To zadanie zostało już wysłane %1 i nie dotarło do wszystkich kontaktów: wiadomość otrzymało %2 z %n kontaktu.</numerusform>
            <numerusform>To zadanie zostało już wysłane %1 i nie dotarło do wszystkich kontaktów: wiadomość otrzymało %2 z %n kontaktów.</numerusform>
            <numerusform>To zadanie zostało już wysłane %1 i nie dotarło do wszystkich kontaktów: wiadomość otrzymało %2 z %n kontaktów.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n contacts may or may not have got it (the connection was lost as it went out); they are not sent again unless you tick the box below:
%1</source>
        <translation>
            <numerusform>

%n kontakt mógł ją otrzymać lub nie (połączenie zostało zerwane podczas wysyłania); nie zostanie wysłana ponownie, chyba że zaznaczy się pole poniżej:
%1</numerusform>
            <numerusform>

%n kontakty mogły ją otrzymać lub nie (połączenie zostało zerwane podczas wysyłania); nie zostanie wysłana ponownie, chyba że zaznaczy się pole poniżej:
%1</numerusform>
            <numerusform>

%n kontaktów mogło ją otrzymać lub nie (połączenie zostało zerwane podczas wysyłania); nie zostanie wysłana ponownie, chyba że zaznaczy się pole poniżej:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>

Send only to the contacts not yet sent?</source>
        <translation>

Wysłać tylko do kontaktów, do których jeszcze nie wysłano?</translation>
    </message>
    <message>
        <source>Writing the messages of %1 to a folder stopped on %2 with %3 of %4 contacts decided. Write the rest?</source>
        <translation>Zapisywanie wiadomości %1 w folderze zostało przerwane %2, gdy obsłużono %3 z %4 kontaktów. Zapisać pozostałe?</translation>
    </message>
    <message>
        <source>The messages of %1 were written to a folder for every contact on %2 (%3 written). Write them all again?</source>
        <translation>Wiadomości %1 zapisano w folderze dla wszystkich kontaktów %2 (zapisano: %3). Zapisać ponownie wszystkie?</translation>
    </message>
    <message numerus="yes">
        <source>The messages of this job were written to a folder before, on %1, but not for every contact: %2 of %n contacts were written.

Write only the messages not yet written?</source>
        <translation>
            <numerusform>Wiadomości tego zadania zostały już zapisane w folderze %1, ale nie dla wszystkich kontaktów: zapisano je dla %2 z %n kontaktu.

Zapisać tylko wiadomości jeszcze niezapisane?</numerusform>
            <numerusform>Wiadomości tego zadania zostały już zapisane w folderze %1, ale nie dla wszystkich kontaktów: zapisano je dla %2 z %n kontaktów.

Zapisać tylko wiadomości jeszcze niezapisane?</numerusform>
            <numerusform>Wiadomości tego zadania zostały już zapisane w folderze %1, ale nie dla wszystkich kontaktów: zapisano je dla %2 z %n kontaktów.

Zapisać tylko wiadomości jeszcze niezapisane?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SendTask</name>
    <message>
        <source>The list %1 has no addresses in column COL_%2 any more, so the job cannot be resumed; nothing was sent.</source>
        <translation>Lista %1 nie ma już adresów w kolumnie COL_%2, więc nie można wznowić zadania; nic nie wysłano.</translation>
    </message>
    <message>
        <source>Error: Failed to establish connection. </source>
        <translation>Błąd: nie udało się nawiązać połączenia. </translation>
    </message>
    <message>
        <source>The server had closed the connection. Connected again..</source>
        <translation>Serwer zamknął połączenie. Połączono ponownie..</translation>
    </message>
    <message>
        <source>Trying to connect again in %1 seconds..</source>
        <translation>Ponowna próba połączenia za %1 s..</translation>
    </message>
    <message>
        <source>Error: An error occured when sending email. </source>
        <translation>Błąd: podczas wysyłania wiadomości wystąpił błąd. </translation>
    </message>
    <message>
        <source> (try %1 of %2; trying again in %3 seconds)</source>
        <translation> (próba %1 z %2; ponowna próba za %3 s)</translation>
    </message>
    <message numerus="yes">
        <source> Processing stopped: %1 of %n contacts were not processed</source>
        <translation>
            <numerusform> Przetwarzanie przerwane: nie przetworzono %1 z %n kontaktu</numerusform>
            <numerusform> Przetwarzanie przerwane: nie przetworzono %1 z %n kontaktów</numerusform>
            <numerusform> Przetwarzanie przerwane: nie przetworzono %1 z %n kontaktów</numerusform>
        </translation>
    </message>
    <message>
        <source> Processing completed</source>
        <translation> Przetwarzanie zakończone</translation>
    </message>
    <message numerus="yes">
        <source>, and %1 of %n contacts failed</source>
        <translation>
            <numerusform>, a wysyłka nie powiodła się dla %1 z %n kontaktu</numerusform>
            <numerusform>, a wysyłka nie powiodła się dla %1 z %n kontaktów</numerusform>
            <numerusform>, a wysyłka nie powiodła się dla %1 z %n kontaktów</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> with errors: %1 of %n contacts failed</source>
        <translation>
            <numerusform> z błędami: wysyłka nie powiodła się dla %1 z %n kontaktu</numerusform>
            <numerusform> z błędami: wysyłka nie powiodła się dla %1 z %n kontaktów</numerusform>
            <numerusform> z błędami: wysyłka nie powiodła się dla %1 z %n kontaktów</numerusform>
        </translation>
    </message>
    <message>
        <source> (%1 may have been sent)</source>
        <translation> (%1 mogło zostać wysłanych)</translation>
    </message>
    <message>
        <source>; the report lists them.</source>
        <translation>; są wymienione w raporcie.</translation>
    </message>
    <message>
        <source>; the log lists them.</source>
        <translation>; są wymienione w dzienniku.</translation>
    </message>
    <message>
        <source>(no address)</source>
        <translation>(brak adresu)</translation>
    </message>
    <message>
        <source> Row %1, %2: %3</source>
        <translation> Wiersz %1, %2: %3</translation>
    </message>
</context>
<context>
    <name>TEditPanel</name>
    <message>
        <source>Filter column</source>
        <translation>Kolumna filtru</translation>
    </message>
    <message>
        <source>Filter condition</source>
        <translation>Warunek filtru</translation>
    </message>
    <message>
        <source>Filter value</source>
        <translation>Wartość filtru</translation>
    </message>
    <message>
        <source>and</source>
        <translation>i</translation>
    </message>
    <message>
        <source>Upper filter value</source>
        <translation>Górna wartość filtru</translation>
    </message>
    <message>
        <source>equals</source>
        <translation>równa się</translation>
    </message>
    <message>
        <source>starts with</source>
        <translation>zaczyna się od</translation>
    </message>
    <message>
        <source>contains</source>
        <translation>zawiera</translation>
    </message>
    <message>
        <source>between</source>
        <translation>pomiędzy</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>większe niż</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>mniejsze niż</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>I</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>LUB</translation>
    </message>
    <message>
        <source>AND NOT</source>
        <translation>I NIE</translation>
    </message>
</context>
<context>
    <name>TFileList</name>
    <message>
        <source> (a file per contact)</source>
        <translation> (osobny plik dla każdego kontaktu)</translation>
    </message>
    <message>
        <source> (file not found)</source>
        <translation> (nie znaleziono pliku)</translation>
    </message>
</context>
<context>
    <name>TPathEdit</name>
    <message>
        <source>Browse</source>
        <translation>Przeglądaj</translation>
    </message>
    <message>
        <source>Browse: %1</source>
        <translation>Przeglądaj: %1</translation>
    </message>
</context>
<context>
    <name>TSearchEditPanel</name>
    <message>
        <source>No datasource assigned</source>
        <translation>Nie przypisano źródła danych</translation>
    </message>
</context>
<context>
    <name>TfmAbt</name>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Send individualized emails to your contact lists, with the </source>
        <translation>Wysyłaj spersonalizowane wiadomości e-mail do swoich list kontaktów za pomocą </translation>
    </message>
    <message>
        <source>powerful and easy to use Tarvolo software.</source>
        <translation>wydajnego i łatwego w obsłudze programu Tarvolo.</translation>
    </message>
    <message>
        <source>Program version:</source>
        <translation>Wersja programu:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>System:</translation>
    </message>
    <message>
        <source>Memory available:</source>
        <translation>Dostępna pamięć:</translation>
    </message>
    <message>
        <source>Software user license agreement</source>
        <translation>Umowa licencyjna użytkownika oprogramowania</translation>
    </message>
</context>
<context>
    <name>TfmChkUpdate</name>
    <message>
        <source>Software update check</source>
        <translation>Sprawdzanie aktualizacji oprogramowania</translation>
    </message>
    <message>
        <source>Your version:</source>
        <translation>Twoja wersja:</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>Najnowsza wersja:</translation>
    </message>
    <message>
        <source>checking..</source>
        <translation>sprawdzanie..</translation>
    </message>
    <message>
        <source>A software update is available. Download it from the Tarvolo &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;website&lt;/b&gt;&lt;/a&gt;</source>
        <translation>Dostępna jest aktualizacja oprogramowania. Można ją pobrać ze &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;strony internetowej&lt;/b&gt;&lt;/a&gt; Tarvolo</translation>
    </message>
    <message>
        <source>The installed version is up to date. There are no new updates available</source>
        <translation>Zainstalowana wersja jest aktualna. Brak nowych aktualizacji</translation>
    </message>
    <message>
        <source>error</source>
        <translation>błąd</translation>
    </message>
    <message>
        <source>An error occured when checking for updates.</source>
        <translation>Podczas sprawdzania aktualizacji wystąpił błąd.</translation>
    </message>
</context>
<context>
    <name>TfmEmailAddrValidate</name>
    <message>
        <source>Valid email address check</source>
        <translation>Sprawdzanie adresów e-mail</translation>
    </message>
    <message>
        <source>Results:</source>
        <translation>Wyniki:</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Łącznie kontaktów:</translation>
    </message>
    <message>
        <source>Total email addresses validated:</source>
        <translation>Sprawdzone adresy e-mail:</translation>
    </message>
    <message>
        <source>Total valid email addresses:</source>
        <translation>Poprawne adresy e-mail:</translation>
    </message>
    <message>
        <source>Total invalid email addresses:</source>
        <translation>Niepoprawne adresy e-mail:</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Postęp</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Dziennik</translation>
    </message>
    <message>
        <source>Remove invalid contacts from list data file</source>
        <translation>Usuń niepoprawne kontakty z pliku listy</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Rozpocznij</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Anuluj</translation>
    </message>
    <message>
        <source>Processing complete.</source>
        <translation>Przetwarzanie zakończone.</translation>
    </message>
    <message>
        <source>Checking for valid email addresses in list data file %1, column %2..</source>
        <translation>Sprawdzanie adresów e-mail w pliku listy %1, kolumna %2..</translation>
    </message>
    <message>
        <source>Invalid email address found at row %1</source>
        <translation>Znaleziono niepoprawny adres e-mail w wierszu %1</translation>
    </message>
    <message>
        <source>Select new file to save removed contacts</source>
        <translation>Wybierz nowy plik do zapisania usuniętych kontaktów</translation>
    </message>
    <message>
        <source>Comma-separated values files (*.csv)|*.csv</source>
        <translation>Pliki CSV (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmHelp</name>
    <message>
        <source>Tarvolo Home Edition - User manual</source>
        <translation>Tarvolo Home Edition - Podręcznik użytkownika</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Podręcznik użytkownika</translation>
    </message>
    <message>
        <source>Can&apos;t locate file &apos;%1&apos;.</source>
        <translation>Nie można znaleźć pliku „%1”.</translation>
    </message>
</context>
<context>
    <name>TfmJobCheck</name>
    <message>
        <source>Check job</source>
        <translation>Sprawdź zadanie</translation>
    </message>
    <message>
        <source>Checking the job...</source>
        <translation>Sprawdzanie zadania...</translation>
    </message>
    <message>
        <source>Progress of the check</source>
        <translation>Postęp sprawdzania</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Wiersz</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Szczegóły</translation>
    </message>
    <message>
        <source>Problems found</source>
        <translation>Znalezione problemy</translation>
    </message>
    <message>
        <source>&amp;Save as CSV...</source>
        <translation>&amp;Zapisz jako CSV...</translation>
    </message>
    <message>
        <source>Send &amp;anyway</source>
        <translation>Wyślij mim&amp;o to</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Anuluj</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Za&amp;mknij</translation>
    </message>
    <message>
        <source>The job could not be checked: %1</source>
        <translation>Nie udało się sprawdzić zadania: %1</translation>
    </message>
    <message>
        <source>No problems found in %1.</source>
        <translation>Nie znaleziono problemów w: %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n contacts</source>
        <translation>
            <numerusform>%n kontakt</numerusform>
            <numerusform>%n kontakty</numerusform>
            <numerusform>%n kontaktów</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n problems</source>
        <translation>
            <numerusform>%n problem</numerusform>
            <numerusform>%n problemy</numerusform>
            <numerusform>%n problemów</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n of them must be mended before the job is sent (in red).</source>
        <translation>
            <numerusform>, z czego %n trzeba naprawić przed wysłaniem zadania (na czerwono).</numerusform>
            <numerusform>, z czego %n trzeba naprawić przed wysłaniem zadania (na czerwono).</numerusform>
            <numerusform>, z czego %n trzeba naprawić przed wysłaniem zadania (na czerwono).</numerusform>
        </translation>
    </message>
    <message>
        <source>; none of them stops the job.</source>
        <translation>; żaden nie blokuje zadania.</translation>
    </message>
    <message>
        <source> Send anyway?</source>
        <translation> Wysłać mimo to?</translation>
    </message>
    <message>
        <source>Save the report</source>
        <translation>Zapisz raport</translation>
    </message>
    <message>
        <source>CSV files (*.csv)|*.csv</source>
        <translation>Pliki CSV (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>All supported formats (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Comma-separated values files (*.csv)|*.csv|Excel workbooks (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument spreadsheets (*.ods)|*.ods</source>
        <translation>Wszystkie obsługiwane formaty (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Pliki CSV (*.csv)|*.csv|Skoroszyty Excel (*.xlsx, *.xls)|*.xlsx;*.xls|Arkusze OpenDocument (*.ods)|*.ods</translation>
    </message>
    <message>
        <source>All files (*.*)|*.*</source>
        <translation>Wszystkie pliki (*.*)|*.*</translation>
    </message>
    <message>
        <source>Error. A list data file has not been selected.</source>
        <translation>Błąd. Nie wybrano pliku listy.</translation>
    </message>
    <message>
        <source>Error. An email template file has not been selected.</source>
        <translation>Błąd. Nie wybrano szablonu wiadomości.</translation>
    </message>
    <message>
        <source>Filter query returned no data.</source>
        <translation>Zapytanie filtru nie zwróciło danych.</translation>
    </message>
    <message>
        <source>Choose the column to filter on.</source>
        <translation>Wybierz kolumnę, według której ma działać filtr.</translation>
    </message>
    <message>
        <source>Send to the rest</source>
        <translation>Wyślij do pozostałych</translation>
    </message>
    <message>
        <source>Send to everyone again</source>
        <translation>Wyślij ponownie do wszystkich</translation>
    </message>
    <message>
        <source>Also send to the contacts that may have got it</source>
        <translation>Wyślij także do kontaktów, które mogły ją otrzymać</translation>
    </message>
    <message>
        <source>Template Preview</source>
        <translation>Podgląd szablonu</translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation>Podgląd na żywo</translation>
    </message>
    <message>
        <source>Check job</source>
        <translation>Sprawdź zadanie</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>Wyślij wiadomości</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>Mail merge configuration</source>
        <translation>Konfiguracja korespondencji seryjnej</translation>
    </message>
    <message>
        <source>Select &amp;mailing list data file (*.CSV, *.XLS, *.XLSX)</source>
        <translation>Wybierz plik &amp;listy adresowej (*.CSV, *.XLS, *.XLSX)</translation>
    </message>
    <message>
        <source>Select the col&amp;umn that contains e-mail address</source>
        <translation>Wybierz &amp;kolumnę z adresami e-mail</translation>
    </message>
    <message>
        <source>&amp;Validate email addresses</source>
        <translation>Sprawdź &amp;adresy e-mail</translation>
    </message>
    <message>
        <source>Select f&amp;older containing text files (for text-file macros) (optional)</source>
        <translation>Wybierz &amp;folder z plikami tekstowymi (dla makr plików tekstowych) (opcjonalnie)</translation>
    </message>
    <message>
        <source>Email su&amp;bject</source>
        <translation>&amp;Temat wiadomości</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>opcjonalnie</translation>
    </message>
    <message>
        <source>Addresses separated by &quot;,&quot; or &quot;;&quot;; they may hold macros such as [%COL_3%].</source>
        <translation>Adresy rozdzielone znakiem „,” lub „;”; mogą zawierać makra, np. [%COL_3%].</translation>
    </message>
    <message>
        <source>Cc</source>
        <translation>DW</translation>
    </message>
    <message>
        <source>Bcc</source>
        <translation>UDW</translation>
    </message>
    <message>
        <source>Re&amp;ply-To</source>
        <translation>&amp;Odpowiedź do</translation>
    </message>
    <message>
        <source>Email &amp;attachments (optional)</source>
        <translation>&amp;Załączniki (opcjonalnie)</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Dodaj</translation>
    </message>
    <message>
        <source>Add with macros...</source>
        <translation>Dodaj z makrami...</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Usuń zaznaczone</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Usuń wszystkie</translation>
    </message>
    <message>
        <source>Mailing list data file</source>
        <translation>Plik listy adresowej</translation>
    </message>
    <message>
        <source>Column that contains the e-mail address</source>
        <translation>Kolumna z adresem e-mail</translation>
    </message>
    <message>
        <source>Email template</source>
        <translation>Szablon wiadomości</translation>
    </message>
    <message>
        <source>Folder of text files for text-file macros</source>
        <translation>Folder z plikami tekstowymi dla makr plików tekstowych</translation>
    </message>
    <message>
        <source>Email subject</source>
        <translation>Temat wiadomości</translation>
    </message>
    <message>
        <source>Email attachments</source>
        <translation>Załączniki</translation>
    </message>
    <message>
        <source>Add attachments</source>
        <translation>Dodaj załączniki</translation>
    </message>
    <message>
        <source>Remove the selected attachments</source>
        <translation>Usuń zaznaczone załączniki</translation>
    </message>
    <message>
        <source>Remove all attachments</source>
        <translation>Usuń wszystkie załączniki</translation>
    </message>
    <message>
        <source>Add an attachment with macros</source>
        <translation>Dodaj załącznik z makrami</translation>
    </message>
    <message>
        <source>Filte&amp;r data</source>
        <translation>Filt&amp;ruj dane</translation>
    </message>
    <message>
        <source>No datasource assigned</source>
        <translation>Nie przypisano źródła danych</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Plik</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>&amp;Ustawienia</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Zakoń&amp;cz</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Po&amp;moc</translation>
    </message>
    <message>
        <source>User &amp;guide</source>
        <translation>Podręczn&amp;ik użytkownika</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Sprawdź aktualizacje</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>O pro&amp;gramie</translation>
    </message>
    <message>
        <source>Add with macros</source>
        <translation>Dodaj z makrami</translation>
    </message>
    <message>
        <source>The file of each contact, with macros, e.g. invoices/[%COL_4%].pdf or [%COL_6%].
A path that is not full is taken from the list&apos;s folder.</source>
        <translation>Plik każdego kontaktu, z makrami, np. faktury/[%COL_4%].pdf lub [%COL_6%].
Niepełna ścieżka jest liczona od folderu listy.</translation>
    </message>
    <message>
        <source>Attachment path with macros</source>
        <translation>Ścieżka załącznika z makrami</translation>
    </message>
    <message>
        <source>The stored SMTP password could not be read: its key file %1 is missing or cannot be used. Enter the password again in File &gt; Setup; until then the stored one is kept as it is.</source>
        <translation>Nie udało się odczytać zapisanego hasła SMTP: jego plik klucza %1 nie istnieje lub nie nadaje się do użycia. Należy ponownie wpisać hasło w Plik &gt; Ustawienia; do tego czasu zapisane hasło pozostaje bez zmian.</translation>
    </message>
    <message>
        <source>&amp;Template Preview</source>
        <translation>Podgląd sza&amp;blonu</translation>
    </message>
    <message>
        <source>&amp;Live Preview</source>
        <translation>Na ż&amp;ywo</translation>
    </message>
    <message>
        <source>&amp;Check job</source>
        <translation>Spraw&amp;dź</translation>
    </message>
    <message>
        <source>&amp;Send email</source>
        <translation>&amp;Wyślij</translation>
    </message>
    <message>
        <source>All supported formats (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|HTML files (*.htm, *.html)|*.htm;*.html|RTF documents (*.rtf)|*.rtf|Word documents (*.docx, *.doc)|*.docx;*.doc|OpenDocument texts (*.odt)|*.odt</source>
        <translation>Wszystkie obsługiwane formaty (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|Pliki HTML (*.htm, *.html)|*.htm;*.html|Dokumenty RTF (*.rtf)|*.rtf|Dokumenty Word (*.docx, *.doc)|*.docx;*.doc|Teksty OpenDocument (*.odt)|*.odt</translation>
    </message>
    <message>
        <source>Choose the folder to write the messages to.</source>
        <translation>Wybierz folder, w którym mają zostać zapisane wiadomości.</translation>
    </message>
    <message>
        <source>Enter your e-mail address as the user name in File &gt; Setup: it is the sender of every message.</source>
        <translation>Należy wpisać swój adres e-mail jako nazwę użytkownika w Plik &gt; Ustawienia: jest on nadawcą każdej wiadomości.</translation>
    </message>
    <message>
        <source>Write the rest</source>
        <translation>Zapisz pozostałe</translation>
    </message>
    <message>
        <source>Write all again</source>
        <translation>Zapisz ponownie wszystkie</translation>
    </message>
    <message>
        <source>Select email t&amp;emplate (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</source>
        <translation>Wybierz &amp;szablon wiadomości (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>E-mailem</translation>
    </message>
    <message>
        <source>Write to a folder</source>
        <translation>Do folderu</translation>
    </message>
    <message>
        <source>Deliver</source>
        <translation>Sposób dostarczenia</translation>
    </message>
    <message>
        <source>&amp;Deliver</source>
        <translation>Dostarcza&amp;nie</translation>
    </message>
    <message>
        <source>Folder to write the messages to</source>
        <translation>Folder, w którym zostaną zapisane wiadomości</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>The folder each message is written to, as ROW-ADDRESS.eml.</source>
        <translation>Folder, w którym każda wiadomość zostanie zapisana jako WIERSZ-ADRES.eml.</translation>
    </message>
    <message>
        <source>

Replace them?</source>
        <translation>

Zastąpić je?</translation>
    </message>
    <message>
        <source>Save as drafts</source>
        <translation>Do szkiców</translation>
    </message>
    <message>
        <source>Send each message, write it as an .eml file into a folder, or save it in the Drafts folder of the IMAP account set in Setup.</source>
        <translation>Wysłanie każdej wiadomości, zapisanie jej jako pliku .eml w folderze albo zapisanie w folderze Szkice konta IMAP ustawionego w Ustawieniach.</translation>
    </message>
    <message>
        <source>Saving drafts needs the IMAP account: fill it in in Setup.</source>
        <translation>Zapisywanie szkiców wymaga konta IMAP: należy je uzupełnić w Ustawieniach.</translation>
    </message>
</context>
<context>
    <name>TfmPreview</name>
    <message>
        <source>Preview: Merged ouput </source>
        <translation>Podgląd: wynik scalania </translation>
    </message>
    <message>
        <source>Preview: Email template </source>
        <translation>Podgląd: szablon wiadomości </translation>
    </message>
    <message>
        <source>&amp;Prev</source>
        <translation>&amp;Poprzednia</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Następna</translation>
    </message>
    <message>
        <source>1 of 0</source>
        <translation>1 z 0</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Do:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Temat:</translation>
    </message>
    <message>
        <source>Attachments:</source>
        <translation>Załączniki:</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>Po&amp;mniejsz</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>Po&amp;większ</translation>
    </message>
    <message>
        <source>&amp;Fit width</source>
        <translation>&amp;Dopasuj do szerokości</translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation>Dru&amp;kuj...</translation>
    </message>
    <message>
        <source>Send &amp;test message...</source>
        <translation>Wyślij wiadomość &amp;testową...</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Strony</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 z %2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Strona %1 z %2</translation>
    </message>
</context>
<context>
    <name>TfmSMTPTest</name>
    <message>
        <source>Email sending server (SMTP) connection test</source>
        <translation>Test połączenia z serwerem poczty wychodzącej (SMTP)</translation>
    </message>
    <message>
        <source>Test the sending email server (SMTP) settings by sending a test email message</source>
        <translation>Ustawienia serwera poczty wychodzącej (SMTP) można sprawdzić, wysyłając wiadomość testową</translation>
    </message>
    <message>
        <source>Tarvolo test email message</source>
        <translation>Wiadomość testowa programu Tarvolo</translation>
    </message>
    <message>
        <source>&amp;To (email address):</source>
        <translation>&amp;Do (adres e-mail):</translation>
    </message>
    <message>
        <source>Su&amp;bject:</source>
        <translation>&amp;Temat:</translation>
    </message>
    <message>
        <source>&amp;Message text:</source>
        <translation>Treść &amp;wiadomości:</translation>
    </message>
    <message>
        <source>Status log:</source>
        <translation>Dziennik stanu:</translation>
    </message>
    <message>
        <source>&amp;Send test email</source>
        <translation>Wyślij wiadomość te&amp;stową</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Anuluj</translation>
    </message>
    <message>
        <source>The certificate of %1 has changed since it was trusted:</source>
        <translation>Certyfikat %1 zmienił się, odkąd mu zaufano:</translation>
    </message>
    <message>
        <source>The certificate of %1 could not be verified:</source>
        <translation>Nie udało się zweryfikować certyfikatu %1:</translation>
    </message>
    <message>
        <source>For: %1</source>
        <translation>Wystawiony dla: %1</translation>
    </message>
    <message>
        <source>Issued by: %1</source>
        <translation>Wystawiony przez: %1</translation>
    </message>
    <message>
        <source>Valid %1</source>
        <translation>Ważny %1</translation>
    </message>
    <message>
        <source>SHA-256: %1</source>
        <translation>SHA-256: %1</translation>
    </message>
    <message>
        <source>Trust this certificate for %1</source>
        <translation>Ufaj temu certyfikatowi dla %1</translation>
    </message>
    <message>
        <source>The certificate %1 is trusted for %2. Send the test email again.</source>
        <translation>Certyfikat %1 jest zaufany dla %2. Należy ponownie wysłać wiadomość testową.</translation>
    </message>
</context>
<context>
    <name>TfmSend</name>
    <message>
        <source>Send email to list</source>
        <translation>Wysyłanie wiadomości do listy</translation>
    </message>
    <message>
        <source>E-mail sending progress</source>
        <translation>Postęp wysyłki wiadomości</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Kontakty:</translation>
    </message>
    <message>
        <source>Total emails sent:</source>
        <translation>Wysłano:</translation>
    </message>
    <message>
        <source>Total errors:</source>
        <translation>Błędy:</translation>
    </message>
    <message>
        <source>Sending status:</source>
        <translation>Stan wysyłki:</translation>
    </message>
    <message>
        <source>INITIALIZING</source>
        <translation>START</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Postęp:</translation>
    </message>
    <message>
        <source>Status log</source>
        <translation>Dziennik stanu</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;open&quot;&gt;Open the report&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Save a copy of the report...&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;open&quot;&gt;Otwórz raport&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Zapisz kopię raportu...&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Za&amp;mknij</translation>
    </message>
    <message>
        <source>CANCELLING</source>
        <translation>ANULOWANIE</translation>
    </message>
    <message>
        <source> Cancel signal received. Process terminating..</source>
        <translation> Otrzymano polecenie anulowania. Kończenie przetwarzania..</translation>
    </message>
    <message>
        <source> Initializing..</source>
        <translation> Uruchamianie..</translation>
    </message>
    <message>
        <source> Sending emails..</source>
        <translation> Wysyłanie wiadomości..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts were sent the e-mail by an earlier run and are passed over.</source>
        <translation>
            <numerusform> %n kontakt otrzymał wiadomość podczas wcześniejszego uruchomienia i zostanie pominięty.</numerusform>
            <numerusform> %n kontakty otrzymały wiadomość podczas wcześniejszego uruchomienia i zostaną pominięte.</numerusform>
            <numerusform> %n kontaktów otrzymało wiadomość podczas wcześniejszego uruchomienia i zostanie pominiętych.</numerusform>
        </translation>
    </message>
    <message>
        <source>PREPARING</source>
        <translation>PRZYGOTOWANIE</translation>
    </message>
    <message>
        <source>SENDING</source>
        <translation>WYSYŁANIE</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>BŁĄD</translation>
    </message>
    <message>
        <source>SENT</source>
        <translation>WYSŁANO</translation>
    </message>
    <message>
        <source>STALLED</source>
        <translation>WSTRZYMANE</translation>
    </message>
    <message>
        <source> Fatal error occured. Processing terminated.</source>
        <translation> Wystąpił błąd krytyczny. Przetwarzanie przerwane.</translation>
    </message>
    <message>
        <source>THROTTLE</source>
        <translation>OGRANICZENIE</translation>
    </message>
    <message>
        <source> Email sending has been throttled (Exceeded configured sending limit for the email server).</source>
        <translation> Wysyłka wiadomości została ograniczona (przekroczono skonfigurowany limit wysyłki dla serwera poczty).</translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation>ZAKOŃCZONO</translation>
    </message>
    <message>
        <source>The e-mail address is not valid.</source>
        <translation>Adres e-mail jest niepoprawny.</translation>
    </message>
    <message>
        <source>No program opens CSV files here. The report is %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copy path&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Show folder&lt;/a&gt;</source>
        <translation>Żaden program nie otwiera tu plików CSV. Raport to %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Kopiuj ścieżkę&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Pokaż folder&lt;/a&gt;</translation>
    </message>
    <message>
        <source>No program shows the folder %1.</source>
        <translation>Żaden program nie może pokazać folderu %1.</translation>
    </message>
    <message>
        <source>Save a copy of the report</source>
        <translation>Zapisz kopię raportu</translation>
    </message>
    <message>
        <source>CSV files|*.csv</source>
        <translation>Pliki CSV|*.csv</translation>
    </message>
    <message>
        <source>The report %1 cannot be read: %2.</source>
        <translation>Nie można odczytać raportu %1: %2.</translation>
    </message>
    <message>
        <source>Email Throtting ACTIVE! %1 minutes until email sending will resume.</source>
        <translation>Ograniczenie wysyłki AKTYWNE! Wysyłka zostanie wznowiona za %1 min.</translation>
    </message>
    <message>
        <source>Write messages to a folder</source>
        <translation>Zapisywanie wiadomości w folderze</translation>
    </message>
    <message>
        <source>Progress of the messages written</source>
        <translation>Postęp zapisywania wiadomości</translation>
    </message>
    <message>
        <source>Total files written:</source>
        <translation>Zapisano:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Stan:</translation>
    </message>
    <message>
        <source> Writing messages to %1..</source>
        <translation> Zapisywanie wiadomości w %1..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts&apos; messages were written by an earlier run and are passed over.</source>
        <translation>
            <numerusform> Wiadomość dla %n kontaktu została zapisana podczas wcześniejszego uruchomienia i zostanie pominięta.</numerusform>
            <numerusform> Wiadomości dla %n kontaktów zostały zapisane podczas wcześniejszego uruchomienia i zostaną pominięte.</numerusform>
            <numerusform> Wiadomości dla %n kontaktów zostały zapisane podczas wcześniejszego uruchomienia i zostaną pominięte.</numerusform>
        </translation>
    </message>
    <message>
        <source>WRITING</source>
        <translation>ZAPISYWANIE</translation>
    </message>
    <message>
        <source>WRITTEN</source>
        <translation>ZAPISANO</translation>
    </message>
</context>
<context>
    <name>TfmSetup</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value for %2 type</source>
        <translation>„%1” nie jest poprawną liczbą całkowitą dla typu %2</translation>
    </message>
    <message>
        <source>The port is a number from %1 to %2: &apos;%3&apos;.</source>
        <translation>Port to liczba od %1 do %2: „%3”.</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Email server settings</source>
        <translation>Ustawienia serwera poczty</translation>
    </message>
    <message>
        <source>A&amp;llow password over an unencrypted connection</source>
        <translation>&amp;Zezwalaj na hasło przez nieszyfrowane połączenie</translation>
    </message>
    <message>
        <source>SMTP &amp;server</source>
        <translation>&amp;Serwer SMTP</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>Connection secur&amp;ity</source>
        <translation>Za&amp;bezpieczenie połączenia</translation>
    </message>
    <message>
        <source>&amp;Username</source>
        <translation>Nazwa &amp;użytkownika</translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation>&amp;Hasło</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Hasło</translation>
    </message>
    <message>
        <source>Sig&amp;n in with</source>
        <translation>Lo&amp;gowanie za pomocą</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Niestandardowy</translation>
    </message>
    <message>
        <source>Pro&amp;vider</source>
        <translation>&amp;Dostawca</translation>
    </message>
    <message>
        <source>Application (client) I&amp;D</source>
        <translation>&amp;Identyfikator aplikacji (klienta)</translation>
    </message>
    <message>
        <source>Client secret (optional)</source>
        <translation>Klucz tajny klienta (opcjonalnie)</translation>
    </message>
    <message>
        <source>Authori&amp;zation URL</source>
        <translation>Adres URL autoryzac&amp;ji</translation>
    </message>
    <message>
        <source>To&amp;ken URL</source>
        <translation>Adres UR&amp;L tokenu</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Zakres (scope)</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Zaloguj</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>Nie zalogowano.</translation>
    </message>
    <message>
        <source>Sign-in address</source>
        <translation>Adres logowania</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopiuj</translation>
    </message>
    <message>
        <source>Sender na&amp;me</source>
        <translation>Nazwa nadaw&amp;cy</translation>
    </message>
    <message>
        <source>&amp;Reply to email address (optional)</source>
        <translation>Ad&amp;res do odpowiedzi (opcjonalnie)</translation>
    </message>
    <message>
        <source>Unsu&amp;bscribe address (optional)</source>
        <translation>Adr&amp;es wypisania (opcjonalnie)</translation>
    </message>
    <message>
        <source>Unsubscribe &amp;form (optional)</source>
        <translation>&amp;Formularz wypisania (opcjonalnie)</translation>
    </message>
    <message>
        <source>T&amp;hrottle email sending</source>
        <translation>Ograniczaj tempo &amp;wysyłki</translation>
    </message>
    <message>
        <source>Limit emails sent to a ma&amp;ximum of</source>
        <translation>W&amp;ysyłaj maksymalnie</translation>
    </message>
    <message>
        <source>emails</source>
        <translation>wiadomości</translation>
    </message>
    <message>
        <source>p&amp;er</source>
        <translation>na ka&amp;żde</translation>
    </message>
    <message>
        <source>minutes.</source>
        <translation>min.</translation>
    </message>
    <message>
        <source>Tr&amp;y a contact up to</source>
        <translation>Próbuj wysłać do &amp;kontaktu do</translation>
    </message>
    <message>
        <source>times, first &amp;again after</source>
        <translation>razy, po&amp;nownie po</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>&amp;Give up on a server silent for</source>
        <translation>Rezygnuj z serwera &amp;milczącego przez</translation>
    </message>
    <message>
        <source>Trusted server certificates</source>
        <translation>Zaufane certyfikaty serwerów</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Zapomnij</translation>
    </message>
    <message>
        <source>&amp;Test email server settings</source>
        <translation>&amp;Testuj ustawienia serwera poczty</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Anuluj</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Zalogowano.</translation>
    </message>
    <message>
        <source>SHA-256 %1</source>
        <translation>SHA-256 %1</translation>
    </message>
    <message>
        <source>The unsubscribe address is an e-mail address.</source>
        <translation>Adres wypisania musi być adresem e-mail.</translation>
    </message>
    <message>
        <source>The unsubscribe form is an address that begins with https://.</source>
        <translation>Formularz wypisania musi być adresem zaczynającym się od https://.</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>Logowanie zostało anulowane.</translation>
    </message>
    <message>
        <source>Cancel sign-in</source>
        <translation>Anuluj logowanie</translation>
    </message>
    <message>
        <source>%1:%2 left.</source>
        <translation>Pozostało %1:%2.</translation>
    </message>
    <message>
        <source>Waiting for the sign-in in your browser... </source>
        <translation>Oczekiwanie na zalogowanie w przeglądarce... </translation>
    </message>
    <message>
        <source>No browser could be opened. Open the address below in a browser and sign in there. </source>
        <translation>Nie udało się otworzyć przeglądarki. Należy otworzyć poniższy adres w przeglądarce i tam się zalogować. </translation>
    </message>
    <message>
        <source>Signed in, but the provider gave no lasting sign-in (ask for the offline_access scope).</source>
        <translation>Zalogowano, ale dostawca nie udzielił trwałego logowania (należy poprosić o zakres offline_access).</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Domyślny systemowy</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>The language of the windows; a change takes effect at the next start.</source>
        <translation>Język okien; zmiana zacznie obowiązywać po ponownym uruchomieniu.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Brak</translation>
    </message>
    <message>
        <source>IMAP account (optional)</source>
        <translation>Konto IMAP (opcjonalnie)</translation>
    </message>
    <message>
        <source>imap.example.com</source>
        <translation>imap.przyklad.pl</translation>
    </message>
    <message>
        <source>the SMTP username</source>
        <translation>nazwa użytkownika SMTP</translation>
    </message>
    <message>
        <source>the SMTP password</source>
        <translation>hasło SMTP</translation>
    </message>
    <message>
        <source>Keep a copy in the Sent folder</source>
        <translation>Zachowuj kopię w folderze Wysłane</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Domyślnie: Sent</translation>
    </message>
    <message>
        <source>Used when the server marks no folder as the Sent folder and none is called Sent, Sent Items or the like.</source>
        <translation>Używany, gdy serwer nie oznacza żadnego folderu jako folderu Wysłane, a żaden nie nazywa się Sent, Sent Items ani podobnie.</translation>
    </message>
    <message>
        <source>IMAP server</source>
        <translation>Serwer IMAP</translation>
    </message>
    <message>
        <source>IMAP port</source>
        <translation>Port IMAP</translation>
    </message>
    <message>
        <source>IMAP security</source>
        <translation>Zabezpieczenie IMAP</translation>
    </message>
    <message>
        <source>IMAP username</source>
        <translation>Nazwa użytkownika IMAP</translation>
    </message>
    <message>
        <source>IMAP password</source>
        <translation>Hasło IMAP</translation>
    </message>
    <message>
        <source>Sent folder</source>
        <translation>Folder Wysłane</translation>
    </message>
</context>
<context>
    <name>TfmTestMessage</name>
    <message>
        <source>Send a test message</source>
        <translation>Wyślij wiadomość testową</translation>
    </message>
    <message>
        <source>The message of contact %1, with &quot;[TEST] &quot; before its subject, goes to:</source>
        <translation>Wiadomość kontaktu %1, z „[TEST] ” przed tematem, zostanie wysłana do:</translation>
    </message>
    <message>
        <source>Send the test message to</source>
        <translation>Wyślij wiadomość testową do</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Dziennik</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Wyślij</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Za&amp;mknij</translation>
    </message>
    <message>
        <source>To %1: sending the test message..</source>
        <translation>Do %1: wysyłanie wiadomości testowej..</translation>
    </message>
</context>
</TS>
