<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>The list &quot;%1&quot; has no row %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row %1 has no valid e-mail address in %2: &quot;%3&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The environment variable %1 is not set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The journal %1 already holds records of an earlier run. Give --resume to send only to the contacts it does not record as sent, or --send-again to send to every contact again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The send task ended unexpectedly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The certificate authority file &quot;%1&quot; holds no certificate that can be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The environment variable %1 is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No sign-in is kept for %1: run tarvolo-cli oauth-sign-in first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run tarvolo-cli oauth-sign-in for %1 again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The renewed sign-in could not be kept: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobCheck</name>
    <message>
        <source>Macro of a column the list does not have</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Condition that does not read or pair up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text file missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachment missing or unreadable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture missing or unreadable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text that looks like a mistyped macro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty value in a macro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address that appears more than once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty subject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture on the web</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the subject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2: the list has %3 columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in the subject: text files are not put into subjects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no folder of text files is chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only files inside the chosen folder are read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no file &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in the template: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2 is not a macro and is sent as written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2: %3; it is sent as written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: many mail programs do not show pictures from the web</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the subject is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the address is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (also in row %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is empty (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the subject merges to nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the message has %1 bytes; %2 is %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the server&apos;s limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the usual limit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JobJournal</name>
    <message>
        <source>The journal %1 is in use: another program is sending this job.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This job is being sent by another program right now (its journal is %1). Wait until it has ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The send of %1 stopped on %2 with %3 of %4 contacts decided. Send to the rest?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was sent to every contact on %2 (%3 sent). Send it to every contact again?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>This job was sent before, on %1, and did not reach every contact: %2 of %n contacts were sent the e-mail.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n contacts may or may not have got it (the connection was lost as it went out); they are not sent again unless you tick the box below:
%1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>

Send only to the contacts not yet sent?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SendTask</name>
    <message>
        <source>The list %1 has no addresses in column COL_%2 any more, so the job cannot be resumed; nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Failed to establish connection. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server had closed the connection. Connected again..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trying to connect again in %1 seconds..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: An error occured when sending email. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (try %1 of %2; trying again in %3 seconds)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source> Processing stopped: %1 of %n contacts were not processed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source> Processing completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>, and %1 of %n contacts failed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> with errors: %1 of %n contacts failed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source> (%1 may have been sent)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; the report lists them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; the log lists them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(no address)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Row %1, %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TEditPanel</name>
    <message>
        <source>Filter column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter condition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upper filter value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>equals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starts with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contains</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>between</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>greater than</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>less than</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AND NOT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFileList</name>
    <message>
        <source> (a file per contact)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (file not found)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TPathEdit</name>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSearchEditPanel</name>
    <message>
        <source>No datasource assigned</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmAbt</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send individualized emails to your contact lists, with the </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>powerful and easy to use Tarvolo software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory available:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software user license agreement</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmChkUpdate</name>
    <message>
        <source>Software update check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>checking..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A software update is available. Download it from the Tarvolo &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;website&lt;/b&gt;&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installed version is up to date. There are no new updates available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occured when checking for updates.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmEmailAddrValidate</name>
    <message>
        <source>Valid email address check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total email addresses validated:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total valid email addresses:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total invalid email addresses:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove invalid contacts from list data file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for valid email addresses in list data file %1, column %2..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid email address found at row %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select new file to save removed contacts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma-separated values files (*.csv)|*.csv</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmHelp</name>
    <message>
        <source>Tarvolo Home Edition - User manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t locate file &apos;%1&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmJobCheck</name>
    <message>
        <source>Check job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the job...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress of the check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Problems found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save as CSV...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send &amp;anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The job could not be checked: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No problems found in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n contacts</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n problems</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n of them must be mended before the job is sent (in red).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>; none of them stops the job.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Send anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv)|*.csv</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>All supported formats (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Comma-separated values files (*.csv)|*.csv|Excel workbooks (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument spreadsheets (*.ods)|*.ods</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All supported formats (*.htm, *.html, *.rtf, *.docx, *.doc)|*.htm;*.html;*.rtf;*.docx;*.doc|HTML files (*.htm, *.html)|*.htm;*.html|RTF documents (*.rtf)|*.rtf|Word documents (*.docx, *.doc)|*.docx;*.doc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*.*)|*.*</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error. A list data file has not been selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error. An email template file has not been selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter query returned no data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the column to filter on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send to the rest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send to everyone again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also send to the contacts that may have got it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mail merge configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;mailing list data file (*.CSV, *.XLS, *.XLSX)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the col&amp;umn that contains e-mail address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Validate email addresses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select email t&amp;emplate (*.HTML, *.RTF, *.DOC, *.DOCX)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select f&amp;older containing text files (for text-file macros) (optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email su&amp;bject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>optional</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Addresses separated by &quot;,&quot; or &quot;;&quot;; they may hold macros such as [%COL_3%].</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bcc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;ply-To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email &amp;attachments (optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add with macros...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mailing list data file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Column that contains the e-mail address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder of text files for text-file macros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email subject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email attachments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add attachments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the selected attachments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove all attachments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add an attachment with macros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filte&amp;r data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No datasource assigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User &amp;guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add with macros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file of each contact, with macros, e.g. invoices/[%COL_4%].pdf or [%COL_6%].
A path that is not full is taken from the list&apos;s folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachment path with macros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stored SMTP password could not be read: its key file %1 is missing or cannot be used. Enter the password again in File &gt; Setup; until then the stored one is kept as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Template Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Live Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Check job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Send email</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmPreview</name>
    <message>
        <source>Preview: Merged ouput </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview: Email template </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Prev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 of 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachments:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fit width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send &amp;test message...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmSMTPTest</name>
    <message>
        <source>Email sending server (SMTP) connection test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test the sending email server (SMTP) settings by sending a test email message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvolo test email message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;To (email address):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Su&amp;bject:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Message text:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status log:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Send test email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The certificate of %1 has changed since it was trusted:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The certificate of %1 could not be verified:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issued by: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Valid %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHA-256: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trust this certificate for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The certificate %1 is trusted for %2. Send the test email again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmSend</name>
    <message>
        <source>Send email to list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E-mail sending progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total emails sent:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total errors:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INITIALIZING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;a href=&quot;open&quot;&gt;Open the report&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Save a copy of the report...&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANCELLING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Cancel signal received. Process terminating..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Initializing..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Sending emails..</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source> %n contacts were sent the e-mail by an earlier run and are passed over.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>PREPARING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SENDING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SENT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STALLED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Fatal error occured. Processing terminated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THROTTLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Email sending has been throttled (Exceeded configured sending limit for the email server).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The e-mail address is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program opens CSV files here. The report is %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copy path&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Show folder&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program shows the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save a copy of the report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files|*.csv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report %1 cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email Throtting ACTIVE! %1 minutes until email sending will resume.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmSetup</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value for %2 type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port is a number from %1 to %2: &apos;%3&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email server settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;llow password over an unencrypted connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMTP &amp;server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection secur&amp;ity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sig&amp;n in with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pro&amp;vider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application (client) I&amp;D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client secret (optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authori&amp;zation URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To&amp;ken URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign-in address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sender na&amp;me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reply to email address (optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsu&amp;bscribe address (optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsubscribe &amp;form (optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T&amp;hrottle email sending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit emails sent to a ma&amp;ximum of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>emails</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>p&amp;er</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tr&amp;y a contact up to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>times, first &amp;again after</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Give up on a server silent for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trusted server certificates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Test email server settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHA-256 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The unsubscribe address is an e-mail address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The unsubscribe form is an address that begins with https://.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel sign-in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1:%2 left.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the sign-in in your browser... </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No browser could be opened. Open the address below in a browser and sign in there. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signed in, but the provider gave no lasting sign-in (ask for the offline_access scope).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language of the windows; a change takes effect at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmTestMessage</name>
    <message>
        <source>Send a test message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message of contact %1, with &quot;[TEST] &quot; before its subject, goes to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send the test message to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To %1: sending the test message..</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
