<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>The list &quot;%1&quot; has no row %2.</source>
        <translation>La liste « %1 » n&apos;a pas de ligne %2.</translation>
    </message>
    <message>
        <source>Row %1 has no valid e-mail address in %2: &quot;%3&quot;.</source>
        <translation>La ligne %1 n&apos;a pas d&apos;adresse e-mail valide dans %2 : « %3 ».</translation>
    </message>
    <message>
        <source>The environment variable %1 is not set.</source>
        <translation>La variable d&apos;environnement %1 n&apos;est pas définie.</translation>
    </message>
    <message>
        <source>The journal %1 already holds records of an earlier run. Give --resume to send only to the contacts it does not record as sent, or --send-again to send to every contact again.</source>
        <translation>Le journal d&apos;envoi %1 contient déjà les traces d&apos;une exécution précédente. Indiquez --resume pour n&apos;envoyer qu&apos;aux contacts qu&apos;il n&apos;indique pas comme envoyés, ou --send-again pour envoyer de nouveau à tous les contacts.</translation>
    </message>
    <message>
        <source>The send task ended unexpectedly.</source>
        <translation>L&apos;envoi s&apos;est arrêté de façon inattendue.</translation>
    </message>
    <message>
        <source>The certificate authority file &quot;%1&quot; holds no certificate that can be read.</source>
        <translation>Le fichier d&apos;autorités de certification « %1 » ne contient aucun certificat lisible.</translation>
    </message>
    <message>
        <source>The environment variable %1 is empty.</source>
        <translation>La variable d&apos;environnement %1 est vide.</translation>
    </message>
    <message>
        <source>No sign-in is kept for %1: run tarvolo-cli oauth-sign-in first.</source>
        <translation>Aucune connexion n&apos;est conservée pour %1 : exécutez d&apos;abord tarvolo-cli oauth-sign-in.</translation>
    </message>
    <message>
        <source>Run tarvolo-cli oauth-sign-in for %1 again.</source>
        <translation>Exécutez de nouveau tarvolo-cli oauth-sign-in pour %1.</translation>
    </message>
    <message>
        <source>The renewed sign-in could not be kept: </source>
        <translation>La connexion renouvelée n&apos;a pas pu être conservée : </translation>
    </message>
</context>
<context>
    <name>JobCheck</name>
    <message>
        <source>Macro of a column the list does not have</source>
        <translation>Macro d&apos;une colonne absente de la liste</translation>
    </message>
    <message>
        <source>Condition that does not read or pair up</source>
        <translation>Condition illisible ou sans pendant</translation>
    </message>
    <message>
        <source>Text file missing</source>
        <translation>Fichier texte manquant</translation>
    </message>
    <message>
        <source>Attachment missing or unreadable</source>
        <translation>Pièce jointe manquante ou illisible</translation>
    </message>
    <message>
        <source>Picture missing or unreadable</source>
        <translation>Image manquante ou illisible</translation>
    </message>
    <message>
        <source>Message too large</source>
        <translation>Message trop volumineux</translation>
    </message>
    <message>
        <source>Text that looks like a mistyped macro</source>
        <translation>Texte qui ressemble à une macro mal saisie</translation>
    </message>
    <message>
        <source>Invalid address</source>
        <translation>Adresse non valide</translation>
    </message>
    <message>
        <source>Empty value in a macro</source>
        <translation>Valeur vide dans une macro</translation>
    </message>
    <message>
        <source>Address that appears more than once</source>
        <translation>Adresse présente plusieurs fois</translation>
    </message>
    <message>
        <source>Empty subject</source>
        <translation>Objet vide</translation>
    </message>
    <message>
        <source>Picture on the web</source>
        <translation>Image hébergée sur le web</translation>
    </message>
    <message>
        <source>the subject</source>
        <translation>l&apos;objet</translation>
    </message>
    <message>
        <source>the template</source>
        <translation>le modèle</translation>
    </message>
    <message>
        <source>%1 in %2: the list has %3 columns</source>
        <translation>%1 dans %2 : la liste a %3 colonnes</translation>
    </message>
    <message>
        <source>%1 in the subject: text files are not put into subjects</source>
        <translation>%1 dans l&apos;objet : les fichiers texte ne sont pas insérés dans l&apos;objet</translation>
    </message>
    <message>
        <source>no folder of text files is chosen</source>
        <translation>aucun dossier de fichiers texte n&apos;est choisi</translation>
    </message>
    <message>
        <source>only files inside the chosen folder are read</source>
        <translation>seuls les fichiers du dossier choisi sont lus</translation>
    </message>
    <message>
        <source>there is no file &quot;%1&quot;</source>
        <translation>le fichier « %1 » n&apos;existe pas</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>« %1 » ne peut pas être lu : %2</translation>
    </message>
    <message>
        <source>%1 in the template: %2</source>
        <translation>%1 dans le modèle : %2</translation>
    </message>
    <message>
        <source>%1 in %2 is not a macro and is sent as written</source>
        <translation>%1 dans %2 n&apos;est pas une macro et est envoyé tel quel</translation>
    </message>
    <message>
        <source>%1 in %2: %3; it is sent as written</source>
        <translation>%1 dans %2 : %3 ; il est envoyé tel quel</translation>
    </message>
    <message>
        <source>%1: many mail programs do not show pictures from the web</source>
        <translation>%1 : de nombreux logiciels de messagerie n&apos;affichent pas les images du web</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>il n&apos;existe pas</translation>
    </message>
    <message>
        <source>the subject is empty</source>
        <translation>l&apos;objet est vide</translation>
    </message>
    <message>
        <source>the address is empty</source>
        <translation>l&apos;adresse est vide</translation>
    </message>
    <message>
        <source>%1 (also in row %2)</source>
        <translation>%1 (aussi à la ligne %2)</translation>
    </message>
    <message>
        <source>%1 is empty (%2)</source>
        <translation>%1 est vide (%2)</translation>
    </message>
    <message>
        <source>the subject merges to nothing</source>
        <translation>l&apos;objet est vide une fois les valeurs fusionnées</translation>
    </message>
    <message>
        <source>the message has %1 bytes; %2 is %3</source>
        <translation>le message fait %1 octets ; %2 est de %3</translation>
    </message>
    <message>
        <source>the server&apos;s limit</source>
        <translation>la limite du serveur</translation>
    </message>
    <message>
        <source>the usual limit</source>
        <translation>la limite habituelle</translation>
    </message>
</context>
<context>
    <name>JobJournal</name>
    <message>
        <source>The journal %1 is in use: another program is sending this job.</source>
        <translation>Le journal d&apos;envoi %1 est utilisé : un autre programme envoie cette tâche.</translation>
    </message>
    <message>
        <source>This job is being sent by another program right now (its journal is %1). Wait until it has ended.</source>
        <translation>Cette tâche est en cours d&apos;envoi par un autre programme (son journal d&apos;envoi est %1). Attendez qu&apos;il ait terminé.</translation>
    </message>
    <message>
        <source>The send of %1 stopped on %2 with %3 of %4 contacts decided. Send to the rest?</source>
        <translation>L&apos;envoi de %1 s&apos;est arrêté le %2 alors que %3 contacts sur %4 étaient traités. Envoyer aux autres ?</translation>
    </message>
    <message>
        <source>%1 was sent to every contact on %2 (%3 sent). Send it to every contact again?</source>
        <translation>%1 a été envoyé à tous les contacts le %2 (%3 envoyés). L&apos;envoyer de nouveau à tous les contacts ?</translation>
    </message>
    <message numerus="yes">
        <source>This job was sent before, on %1, and did not reach every contact: %2 of %n contacts were sent the e-mail.</source>
        <translation>
            <numerusform>Cette tâche a déjà été envoyée le %1 et n&apos;a pas atteint tous les contacts : %2 contact sur %n a reçu l&apos;e-mail.</numerusform>
            <numerusform>Cette tâche a déjà été envoyée le %1 et n&apos;a pas atteint tous les contacts : %2 contacts sur %n ont reçu l&apos;e-mail.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n contacts may or may not have got it (the connection was lost as it went out); they are not sent again unless you tick the box below:
%1</source>
        <translation>
            <numerusform>

%n contact l&apos;a peut-être reçu (la connexion a été perdue pendant l&apos;envoi) ; il ne le recevra de nouveau que si vous cochez la case ci-dessous :
%1</numerusform>
            <numerusform>

%n contacts l&apos;ont peut-être reçu (la connexion a été perdue pendant l&apos;envoi) ; ils ne le recevront de nouveau que si vous cochez la case ci-dessous :
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>

Send only to the contacts not yet sent?</source>
        <translation>

Envoyer uniquement aux contacts qui ne l&apos;ont pas encore reçu ?</translation>
    </message>
    <message>
        <source>Writing the messages of %1 to a folder stopped on %2 with %3 of %4 contacts decided. Write the rest?</source>
        <translation>L&apos;écriture des messages de %1 dans un dossier s&apos;est arrêtée le %2 alors que %3 contacts sur %4 étaient traités. Écrire les autres ?</translation>
    </message>
    <message>
        <source>The messages of %1 were written to a folder for every contact on %2 (%3 written). Write them all again?</source>
        <translation>Les messages de %1 ont été écrits dans un dossier pour tous les contacts le %2 (%3 écrits). Les écrire tous de nouveau ?</translation>
    </message>
    <message numerus="yes">
        <source>The messages of this job were written to a folder before, on %1, but not for every contact: %2 of %n contacts were written.

Write only the messages not yet written?</source>
        <translation>
            <numerusform>Les messages de cette tâche ont déjà été écrits dans un dossier le %1, mais pas pour tous les contacts : ils ont été écrits pour %2 contact sur %n.

Écrire uniquement les messages pas encore écrits ?</numerusform>
            <numerusform>Les messages de cette tâche ont déjà été écrits dans un dossier le %1, mais pas pour tous les contacts : ils ont été écrits pour %2 contacts sur %n.

Écrire uniquement les messages pas encore écrits ?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SendTask</name>
    <message>
        <source>The list %1 has no addresses in column COL_%2 any more, so the job cannot be resumed; nothing was sent.</source>
        <translation>La liste %1 n&apos;a plus d&apos;adresses dans la colonne COL_%2 : la tâche ne peut pas être reprise ; rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>Error: Failed to establish connection. </source>
        <translation>Erreur : impossible d&apos;établir la connexion. </translation>
    </message>
    <message>
        <source>The server had closed the connection. Connected again..</source>
        <translation>Le serveur avait fermé la connexion. Nouvelle connexion établie..</translation>
    </message>
    <message>
        <source>Trying to connect again in %1 seconds..</source>
        <translation>Nouvelle tentative de connexion dans %1 secondes..</translation>
    </message>
    <message>
        <source>Error: An error occured when sending email. </source>
        <translation>Erreur : une erreur s&apos;est produite lors de l&apos;envoi de l&apos;e-mail. </translation>
    </message>
    <message>
        <source> (try %1 of %2; trying again in %3 seconds)</source>
        <translation> (essai %1 sur %2 ; nouvel essai dans %3 secondes)</translation>
    </message>
    <message numerus="yes">
        <source> Processing stopped: %1 of %n contacts were not processed</source>
        <translation>
            <numerusform> Traitement arrêté : %1 contact sur %n n&apos;a pas été traité</numerusform>
            <numerusform> Traitement arrêté : %1 contacts sur %n n&apos;ont pas été traités</numerusform>
        </translation>
    </message>
    <message>
        <source> Processing completed</source>
        <translation> Traitement terminé</translation>
    </message>
    <message numerus="yes">
        <source>, and %1 of %n contacts failed</source>
        <translation>
            <numerusform>, et l&apos;envoi a échoué pour %1 contact sur %n</numerusform>
            <numerusform>, et l&apos;envoi a échoué pour %1 contacts sur %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> with errors: %1 of %n contacts failed</source>
        <translation>
            <numerusform> avec des erreurs : l&apos;envoi a échoué pour %1 contact sur %n</numerusform>
            <numerusform> avec des erreurs : l&apos;envoi a échoué pour %1 contacts sur %n</numerusform>
        </translation>
    </message>
    <message>
        <source> (%1 may have been sent)</source>
        <translation> (%1 peut-être envoyés)</translation>
    </message>
    <message>
        <source>; the report lists them.</source>
        <translation> ; le rapport les énumère.</translation>
    </message>
    <message>
        <source>; the log lists them.</source>
        <translation> ; le journal les énumère.</translation>
    </message>
    <message>
        <source>(no address)</source>
        <translation>(pas d&apos;adresse)</translation>
    </message>
    <message>
        <source> Row %1, %2: %3</source>
        <translation> Ligne %1, %2 : %3</translation>
    </message>
</context>
<context>
    <name>TEditPanel</name>
    <message>
        <source>Filter column</source>
        <translation>Colonne du filtre</translation>
    </message>
    <message>
        <source>Filter condition</source>
        <translation>Condition du filtre</translation>
    </message>
    <message>
        <source>Filter value</source>
        <translation>Valeur du filtre</translation>
    </message>
    <message>
        <source>and</source>
        <translation>et</translation>
    </message>
    <message>
        <source>Upper filter value</source>
        <translation>Valeur haute du filtre</translation>
    </message>
    <message>
        <source>equals</source>
        <translation>égal à</translation>
    </message>
    <message>
        <source>starts with</source>
        <translation>commence par</translation>
    </message>
    <message>
        <source>contains</source>
        <translation>contient</translation>
    </message>
    <message>
        <source>between</source>
        <translation>entre</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>supérieur à</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>inférieur à</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>ET</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>OU</translation>
    </message>
    <message>
        <source>AND NOT</source>
        <translation>ET NON</translation>
    </message>
</context>
<context>
    <name>TFileList</name>
    <message>
        <source> (a file per contact)</source>
        <translation> (un fichier par contact)</translation>
    </message>
    <message>
        <source> (file not found)</source>
        <translation> (fichier introuvable)</translation>
    </message>
</context>
<context>
    <name>TPathEdit</name>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Browse: %1</source>
        <translation>Parcourir : %1</translation>
    </message>
</context>
<context>
    <name>TSearchEditPanel</name>
    <message>
        <source>No datasource assigned</source>
        <translation>Aucune source de données associée</translation>
    </message>
</context>
<context>
    <name>TfmAbt</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Send individualized emails to your contact lists, with the </source>
        <translation>Envoyez des e-mails personnalisés à vos listes de contacts avec le </translation>
    </message>
    <message>
        <source>powerful and easy to use Tarvolo software.</source>
        <translation>logiciel Tarvolo, puissant et simple à utiliser.</translation>
    </message>
    <message>
        <source>Program version:</source>
        <translation>Version du programme :</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Système :</translation>
    </message>
    <message>
        <source>Memory available:</source>
        <translation>Mémoire disponible :</translation>
    </message>
    <message>
        <source>Software user license agreement</source>
        <translation>Contrat de licence utilisateur du logiciel</translation>
    </message>
</context>
<context>
    <name>TfmChkUpdate</name>
    <message>
        <source>Software update check</source>
        <translation>Recherche de mises à jour du logiciel</translation>
    </message>
    <message>
        <source>Your version:</source>
        <translation>Votre version :</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>Dernière version :</translation>
    </message>
    <message>
        <source>checking..</source>
        <translation>vérification..</translation>
    </message>
    <message>
        <source>A software update is available. Download it from the Tarvolo &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;website&lt;/b&gt;&lt;/a&gt;</source>
        <translation>Une mise à jour du logiciel est disponible. Téléchargez-la depuis le &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;site web&lt;/b&gt;&lt;/a&gt; de Tarvolo</translation>
    </message>
    <message>
        <source>The installed version is up to date. There are no new updates available</source>
        <translation>La version installée est à jour. Aucune nouvelle mise à jour n&apos;est disponible</translation>
    </message>
    <message>
        <source>error</source>
        <translation>erreur</translation>
    </message>
    <message>
        <source>An error occured when checking for updates.</source>
        <translation>Une erreur s&apos;est produite lors de la recherche de mises à jour.</translation>
    </message>
</context>
<context>
    <name>TfmEmailAddrValidate</name>
    <message>
        <source>Valid email address check</source>
        <translation>Vérification des adresses e-mail</translation>
    </message>
    <message>
        <source>Results:</source>
        <translation>Résultats :</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Total des contacts :</translation>
    </message>
    <message>
        <source>Total email addresses validated:</source>
        <translation>Adresses e-mail vérifiées :</translation>
    </message>
    <message>
        <source>Total valid email addresses:</source>
        <translation>Adresses e-mail valides :</translation>
    </message>
    <message>
        <source>Total invalid email addresses:</source>
        <translation>Adresses e-mail non valides :</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>Remove invalid contacts from list data file</source>
        <translation>Retirer les contacts non valides du fichier de liste</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Démarrer</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Processing complete.</source>
        <translation>Traitement terminé.</translation>
    </message>
    <message>
        <source>Checking for valid email addresses in list data file %1, column %2..</source>
        <translation>Vérification des adresses e-mail du fichier de liste %1, colonne %2..</translation>
    </message>
    <message>
        <source>Invalid email address found at row %1</source>
        <translation>Adresse e-mail non valide trouvée à la ligne %1</translation>
    </message>
    <message>
        <source>Select new file to save removed contacts</source>
        <translation>Choisir un nouveau fichier où enregistrer les contacts retirés</translation>
    </message>
    <message>
        <source>Comma-separated values files (*.csv)|*.csv</source>
        <translation>Fichiers CSV (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmHelp</name>
    <message>
        <source>Tarvolo Home Edition - User manual</source>
        <translation>Tarvolo Home Edition - Guide de l&apos;utilisateur</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Guide de l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Can&apos;t locate file &apos;%1&apos;.</source>
        <translation>Fichier « %1 » introuvable.</translation>
    </message>
</context>
<context>
    <name>TfmJobCheck</name>
    <message>
        <source>Check job</source>
        <translation>Vérifier la tâche</translation>
    </message>
    <message>
        <source>Checking the job...</source>
        <translation>Vérification de la tâche...</translation>
    </message>
    <message>
        <source>Progress of the check</source>
        <translation>Progression de la vérification</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problème</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Détail</translation>
    </message>
    <message>
        <source>Problems found</source>
        <translation>Problèmes trouvés</translation>
    </message>
    <message>
        <source>&amp;Save as CSV...</source>
        <translation>&amp;Enregistrer en CSV...</translation>
    </message>
    <message>
        <source>Send &amp;anyway</source>
        <translation>Envoyer &amp;quand même</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>The job could not be checked: %1</source>
        <translation>La tâche n&apos;a pas pu être vérifiée : %1</translation>
    </message>
    <message>
        <source>No problems found in %1.</source>
        <translation>Aucun problème trouvé dans %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n contacts</source>
        <translation>
            <numerusform>%n contact</numerusform>
            <numerusform>%n contacts</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n problems</source>
        <translation>
            <numerusform>%n problème</numerusform>
            <numerusform>%n problèmes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n of them must be mended before the job is sent (in red).</source>
        <translation>
            <numerusform>, dont %n doit être corrigé avant l&apos;envoi de la tâche (en rouge).</numerusform>
            <numerusform>, dont %n doivent être corrigés avant l&apos;envoi de la tâche (en rouge).</numerusform>
        </translation>
    </message>
    <message>
        <source>; none of them stops the job.</source>
        <translation> ; aucun n&apos;empêche l&apos;envoi de la tâche.</translation>
    </message>
    <message>
        <source> Send anyway?</source>
        <translation> Envoyer quand même ?</translation>
    </message>
    <message>
        <source>Save the report</source>
        <translation>Enregistrer le rapport</translation>
    </message>
    <message>
        <source>CSV files (*.csv)|*.csv</source>
        <translation>Fichiers CSV (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>All supported formats (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Comma-separated values files (*.csv)|*.csv|Excel workbooks (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument spreadsheets (*.ods)|*.ods</source>
        <translation>Tous les formats pris en charge (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Fichiers CSV (*.csv)|*.csv|Classeurs Excel (*.xlsx, *.xls)|*.xlsx;*.xls|Feuilles de calcul OpenDocument (*.ods)|*.ods</translation>
    </message>
    <message>
        <source>All files (*.*)|*.*</source>
        <translation>Tous les fichiers (*.*)|*.*</translation>
    </message>
    <message>
        <source>Error. A list data file has not been selected.</source>
        <translation>Erreur. Aucun fichier de liste n&apos;a été choisi.</translation>
    </message>
    <message>
        <source>Error. An email template file has not been selected.</source>
        <translation>Erreur. Aucun modèle d&apos;e-mail n&apos;a été choisi.</translation>
    </message>
    <message>
        <source>Filter query returned no data.</source>
        <translation>La requête du filtre n&apos;a renvoyé aucune donnée.</translation>
    </message>
    <message>
        <source>Choose the column to filter on.</source>
        <translation>Choisissez la colonne sur laquelle filtrer.</translation>
    </message>
    <message>
        <source>Send to the rest</source>
        <translation>Envoyer aux autres</translation>
    </message>
    <message>
        <source>Send to everyone again</source>
        <translation>Renvoyer à tout le monde</translation>
    </message>
    <message>
        <source>Also send to the contacts that may have got it</source>
        <translation>Envoyer aussi aux contacts qui l&apos;ont peut-être reçu</translation>
    </message>
    <message>
        <source>Template Preview</source>
        <translation>Aperçu du modèle</translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation>Aperçu en direct</translation>
    </message>
    <message>
        <source>Check job</source>
        <translation>Vérifier la tâche</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>Envoyer les e-mails</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Mail merge configuration</source>
        <translation>Configuration du publipostage</translation>
    </message>
    <message>
        <source>Select &amp;mailing list data file (*.CSV, *.XLS, *.XLSX)</source>
        <translation>Choisir le fichier de la &amp;liste de diffusion (*.CSV, *.XLS, *.XLSX)</translation>
    </message>
    <message>
        <source>Select the col&amp;umn that contains e-mail address</source>
        <translation>Choisir la &amp;colonne contenant les adresses e-mail</translation>
    </message>
    <message>
        <source>&amp;Validate email addresses</source>
        <translation>&amp;Valider les adresses e-mail</translation>
    </message>
    <message>
        <source>Select f&amp;older containing text files (for text-file macros) (optional)</source>
        <translation>Choisir le &amp;dossier des fichiers texte (pour les macros de fichier texte) (facultatif)</translation>
    </message>
    <message>
        <source>Email su&amp;bject</source>
        <translation>O&amp;bjet de l&apos;e-mail</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>facultatif</translation>
    </message>
    <message>
        <source>Addresses separated by &quot;,&quot; or &quot;;&quot;; they may hold macros such as [%COL_3%].</source>
        <translation>Adresses séparées par « , » ou « ; » ; elles peuvent contenir des macros comme [%COL_3%].</translation>
    </message>
    <message>
        <source>Cc</source>
        <translation>Cc</translation>
    </message>
    <message>
        <source>Bcc</source>
        <translation>Cci</translation>
    </message>
    <message>
        <source>Re&amp;ply-To</source>
        <translation>&amp;Répondre à</translation>
    </message>
    <message>
        <source>Email &amp;attachments (optional)</source>
        <translation>Pièces &amp;jointes (facultatif)</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add with macros...</source>
        <translation>Ajouter avec des macros...</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Supprimer la sélection</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Tout supprimer</translation>
    </message>
    <message>
        <source>Mailing list data file</source>
        <translation>Fichier de liste</translation>
    </message>
    <message>
        <source>Column that contains the e-mail address</source>
        <translation>Colonne contenant l&apos;adresse e-mail</translation>
    </message>
    <message>
        <source>Email template</source>
        <translation>Modèle d&apos;e-mail</translation>
    </message>
    <message>
        <source>Folder of text files for text-file macros</source>
        <translation>Dossier des fichiers texte pour les macros de fichier texte</translation>
    </message>
    <message>
        <source>Email subject</source>
        <translation>Objet de l&apos;e-mail</translation>
    </message>
    <message>
        <source>Email attachments</source>
        <translation>Pièces jointes</translation>
    </message>
    <message>
        <source>Add attachments</source>
        <translation>Ajouter des pièces jointes</translation>
    </message>
    <message>
        <source>Remove the selected attachments</source>
        <translation>Supprimer les pièces jointes sélectionnées</translation>
    </message>
    <message>
        <source>Remove all attachments</source>
        <translation>Supprimer toutes les pièces jointes</translation>
    </message>
    <message>
        <source>Add an attachment with macros</source>
        <translation>Ajouter une pièce jointe avec des macros</translation>
    </message>
    <message>
        <source>Filte&amp;r data</source>
        <translation>Filtrer les do&amp;nnées</translation>
    </message>
    <message>
        <source>No datasource assigned</source>
        <translation>Aucune source de données associée</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>&amp;Paramètres</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>User &amp;guide</source>
        <translation>&amp;Guide de l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>À pr&amp;opos</translation>
    </message>
    <message>
        <source>Add with macros</source>
        <translation>Ajouter avec des macros</translation>
    </message>
    <message>
        <source>The file of each contact, with macros, e.g. invoices/[%COL_4%].pdf or [%COL_6%].
A path that is not full is taken from the list&apos;s folder.</source>
        <translation>Le fichier de chaque contact, avec des macros, par ex. factures/[%COL_4%].pdf ou [%COL_6%].
Un chemin incomplet part du dossier de la liste.</translation>
    </message>
    <message>
        <source>Attachment path with macros</source>
        <translation>Chemin de pièce jointe avec des macros</translation>
    </message>
    <message>
        <source>The stored SMTP password could not be read: its key file %1 is missing or cannot be used. Enter the password again in File &gt; Setup; until then the stored one is kept as it is.</source>
        <translation>Le mot de passe SMTP enregistré n&apos;a pas pu être lu : son fichier de clé %1 est manquant ou inutilisable. Saisissez de nouveau le mot de passe dans Fichier &gt; Paramètres ; d&apos;ici là, celui enregistré est conservé tel quel.</translation>
    </message>
    <message>
        <source>&amp;Template Preview</source>
        <translation>Aperç&amp;u du modèle</translation>
    </message>
    <message>
        <source>&amp;Live Preview</source>
        <translation>Aperçu en d&amp;irect</translation>
    </message>
    <message>
        <source>&amp;Check job</source>
        <translation>Vérifier la &amp;tâche</translation>
    </message>
    <message>
        <source>&amp;Send email</source>
        <translation>&amp;Envoyer</translation>
    </message>
    <message>
        <source>All supported formats (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|HTML files (*.htm, *.html)|*.htm;*.html|RTF documents (*.rtf)|*.rtf|Word documents (*.docx, *.doc)|*.docx;*.doc|OpenDocument texts (*.odt)|*.odt</source>
        <translation>Tous les formats pris en charge (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|Fichiers HTML (*.htm, *.html)|*.htm;*.html|Documents RTF (*.rtf)|*.rtf|Documents Word (*.docx, *.doc)|*.docx;*.doc|Textes OpenDocument (*.odt)|*.odt</translation>
    </message>
    <message>
        <source>Choose the folder to write the messages to.</source>
        <translation>Choisissez le dossier dans lequel écrire les messages.</translation>
    </message>
    <message>
        <source>Enter your e-mail address as the user name in File &gt; Setup: it is the sender of every message.</source>
        <translation>Saisissez votre adresse e-mail comme nom d&apos;utilisateur dans Fichier &gt; Paramètres : c&apos;est l&apos;expéditeur de chaque message.</translation>
    </message>
    <message>
        <source>Write the rest</source>
        <translation>Écrire les autres</translation>
    </message>
    <message>
        <source>Write all again</source>
        <translation>Tout réécrire</translation>
    </message>
    <message>
        <source>Select email t&amp;emplate (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</source>
        <translation>Choisir le &amp;modèle d&apos;e-mail (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Par e-mail</translation>
    </message>
    <message>
        <source>Write to a folder</source>
        <translation>Dans un dossier</translation>
    </message>
    <message>
        <source>Deliver</source>
        <translation>Distribution</translation>
    </message>
    <message>
        <source>&amp;Deliver</source>
        <translation>Di&amp;stribution</translation>
    </message>
    <message>
        <source>Folder to write the messages to</source>
        <translation>Dossier dans lequel écrire les messages</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>dossier</translation>
    </message>
    <message>
        <source>The folder each message is written to, as ROW-ADDRESS.eml.</source>
        <translation>Le dossier dans lequel chaque message est écrit, sous le nom LIGNE-ADRESSE.eml.</translation>
    </message>
    <message>
        <source>

Replace them?</source>
        <translation>

Les remplacer ?</translation>
    </message>
    <message>
        <source>Save as drafts</source>
        <translation>En brouillons</translation>
    </message>
    <message>
        <source>Send each message, write it as an .eml file into a folder, or save it in the Drafts folder of the IMAP account set in Setup.</source>
        <translation>Envoyer chaque message, l&apos;écrire dans un dossier sous forme de fichier .eml, ou l&apos;enregistrer dans le dossier Brouillons du compte IMAP défini dans Paramètres.</translation>
    </message>
    <message>
        <source>Saving drafts needs the IMAP account: fill it in in Setup.</source>
        <translation>L&apos;enregistrement des brouillons nécessite le compte IMAP : renseignez-le dans Paramètres.</translation>
    </message>
</context>
<context>
    <name>TfmPreview</name>
    <message>
        <source>Preview: Merged ouput </source>
        <translation>Aperçu : résultat fusionné </translation>
    </message>
    <message>
        <source>Preview: Email template </source>
        <translation>Aperçu : modèle d&apos;e-mail </translation>
    </message>
    <message>
        <source>&amp;Prev</source>
        <translation>&amp;Précédent</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Suivant</translation>
    </message>
    <message>
        <source>1 of 0</source>
        <translation>1 sur 0</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>À :</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Objet :</translation>
    </message>
    <message>
        <source>Attachments:</source>
        <translation>Pièces jointes :</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>Zoom a&amp;rrière</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>Zoom a&amp;vant</translation>
    </message>
    <message>
        <source>&amp;Fit width</source>
        <translation>&amp;Ajuster à la largeur</translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message>
        <source>Send &amp;test message...</source>
        <translation>Envoyer un message de &amp;test...</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
</context>
<context>
    <name>TfmSMTPTest</name>
    <message>
        <source>Email sending server (SMTP) connection test</source>
        <translation>Test de connexion au serveur d&apos;envoi (SMTP)</translation>
    </message>
    <message>
        <source>Test the sending email server (SMTP) settings by sending a test email message</source>
        <translation>Testez les paramètres du serveur d&apos;envoi (SMTP) en envoyant un e-mail de test</translation>
    </message>
    <message>
        <source>Tarvolo test email message</source>
        <translation>E-mail de test de Tarvolo</translation>
    </message>
    <message>
        <source>&amp;To (email address):</source>
        <translation>&amp;À (adresse e-mail) :</translation>
    </message>
    <message>
        <source>Su&amp;bject:</source>
        <translation>&amp;Objet :</translation>
    </message>
    <message>
        <source>&amp;Message text:</source>
        <translation>&amp;Texte du message :</translation>
    </message>
    <message>
        <source>Status log:</source>
        <translation>Journal d&apos;état :</translation>
    </message>
    <message>
        <source>&amp;Send test email</source>
        <translation>&amp;Envoyer l&apos;e-mail de test</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>The certificate of %1 has changed since it was trusted:</source>
        <translation>Le certificat de %1 a changé depuis qu&apos;il a été approuvé :</translation>
    </message>
    <message>
        <source>The certificate of %1 could not be verified:</source>
        <translation>Le certificat de %1 n&apos;a pas pu être vérifié :</translation>
    </message>
    <message>
        <source>For: %1</source>
        <translation>Délivré à : %1</translation>
    </message>
    <message>
        <source>Issued by: %1</source>
        <translation>Délivré par : %1</translation>
    </message>
    <message>
        <source>Valid %1</source>
        <translation>Valide %1</translation>
    </message>
    <message>
        <source>SHA-256: %1</source>
        <translation>SHA-256 : %1</translation>
    </message>
    <message>
        <source>Trust this certificate for %1</source>
        <translation>Faire confiance à ce certificat pour %1</translation>
    </message>
    <message>
        <source>The certificate %1 is trusted for %2. Send the test email again.</source>
        <translation>Le certificat %1 est approuvé pour %2. Envoyez de nouveau l&apos;e-mail de test.</translation>
    </message>
</context>
<context>
    <name>TfmSend</name>
    <message>
        <source>Send email to list</source>
        <translation>Envoyer l&apos;e-mail à la liste</translation>
    </message>
    <message>
        <source>E-mail sending progress</source>
        <translation>Progression de l&apos;envoi des e-mails</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Contacts :</translation>
    </message>
    <message>
        <source>Total emails sent:</source>
        <translation>E-mails envoyés :</translation>
    </message>
    <message>
        <source>Total errors:</source>
        <translation>Erreurs :</translation>
    </message>
    <message>
        <source>Sending status:</source>
        <translation>État de l&apos;envoi :</translation>
    </message>
    <message>
        <source>INITIALIZING</source>
        <translation>DÉMARRAGE</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Progression :</translation>
    </message>
    <message>
        <source>Status log</source>
        <translation>Journal d&apos;état</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;open&quot;&gt;Open the report&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Save a copy of the report...&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;open&quot;&gt;Ouvrir le rapport&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Enregistrer une copie du rapport...&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>CANCELLING</source>
        <translation>ANNULATION</translation>
    </message>
    <message>
        <source> Cancel signal received. Process terminating..</source>
        <translation> Demande d&apos;annulation reçue. Arrêt du traitement..</translation>
    </message>
    <message>
        <source> Initializing..</source>
        <translation> Initialisation..</translation>
    </message>
    <message>
        <source> Sending emails..</source>
        <translation> Envoi des e-mails..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts were sent the e-mail by an earlier run and are passed over.</source>
        <translation>
            <numerusform> %n contact a reçu l&apos;e-mail lors d&apos;une exécution précédente et est ignoré.</numerusform>
            <numerusform> %n contacts ont reçu l&apos;e-mail lors d&apos;une exécution précédente et sont ignorés.</numerusform>
        </translation>
    </message>
    <message>
        <source>PREPARING</source>
        <translation>PRÉPARATION</translation>
    </message>
    <message>
        <source>SENDING</source>
        <translation>ENVOI</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
    <message>
        <source>SENT</source>
        <translation>ENVOYÉ</translation>
    </message>
    <message>
        <source>STALLED</source>
        <translation>BLOQUÉ</translation>
    </message>
    <message>
        <source> Fatal error occured. Processing terminated.</source>
        <translation> Erreur fatale. Traitement interrompu.</translation>
    </message>
    <message>
        <source>THROTTLE</source>
        <translation>LIMITÉ</translation>
    </message>
    <message>
        <source> Email sending has been throttled (Exceeded configured sending limit for the email server).</source>
        <translation> L&apos;envoi des e-mails a été limité (limite d&apos;envoi configurée pour le serveur de messagerie dépassée).</translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation>TERMINÉ</translation>
    </message>
    <message>
        <source>The e-mail address is not valid.</source>
        <translation>L&apos;adresse e-mail n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>No program opens CSV files here. The report is %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copy path&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Show folder&lt;/a&gt;</source>
        <translation>Aucun programme n&apos;ouvre les fichiers CSV ici. Le rapport est %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copier le chemin&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Afficher le dossier&lt;/a&gt;</translation>
    </message>
    <message>
        <source>No program shows the folder %1.</source>
        <translation>Aucun programme ne peut afficher le dossier %1.</translation>
    </message>
    <message>
        <source>Save a copy of the report</source>
        <translation>Enregistrer une copie du rapport</translation>
    </message>
    <message>
        <source>CSV files|*.csv</source>
        <translation>Fichiers CSV|*.csv</translation>
    </message>
    <message>
        <source>The report %1 cannot be read: %2.</source>
        <translation>Le rapport %1 ne peut pas être lu : %2.</translation>
    </message>
    <message>
        <source>Email Throtting ACTIVE! %1 minutes until email sending will resume.</source>
        <translation>Limitation de l&apos;envoi ACTIVE ! Reprise de l&apos;envoi dans %1 minutes.</translation>
    </message>
    <message>
        <source>Write messages to a folder</source>
        <translation>Écrire les messages dans un dossier</translation>
    </message>
    <message>
        <source>Progress of the messages written</source>
        <translation>Progression de l&apos;écriture des messages</translation>
    </message>
    <message>
        <source>Total files written:</source>
        <translation>Fichiers écrits :</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>État :</translation>
    </message>
    <message>
        <source> Writing messages to %1..</source>
        <translation> Écriture des messages dans %1..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts&apos; messages were written by an earlier run and are passed over.</source>
        <translation>
            <numerusform> Le message de %n contact a été écrit lors d&apos;une exécution précédente et est ignoré.</numerusform>
            <numerusform> Les messages de %n contacts ont été écrits lors d&apos;une exécution précédente et sont ignorés.</numerusform>
        </translation>
    </message>
    <message>
        <source>WRITING</source>
        <translation>ÉCRITURE</translation>
    </message>
    <message>
        <source>WRITTEN</source>
        <translation>ÉCRIT</translation>
    </message>
</context>
<context>
    <name>TfmSetup</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value for %2 type</source>
        <translation>« %1 » n&apos;est pas une valeur entière valide pour le type %2</translation>
    </message>
    <message>
        <source>The port is a number from %1 to %2: &apos;%3&apos;.</source>
        <translation>Le port est un nombre de %1 à %2 : « %3 ».</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Email server settings</source>
        <translation>Paramètres du serveur de messagerie</translation>
    </message>
    <message>
        <source>A&amp;llow password over an unencrypted connection</source>
        <translation>Autoriser le mot de passe sur une connexion &amp;non chiffrée</translation>
    </message>
    <message>
        <source>SMTP &amp;server</source>
        <translation>&amp;Serveur SMTP</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>Connection secur&amp;ity</source>
        <translation>Sécurité de la &amp;connexion</translation>
    </message>
    <message>
        <source>&amp;Username</source>
        <translation>Nom d&apos;&amp;utilisateur</translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation>&amp;Mot de passe</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Sig&amp;n in with</source>
        <translation>Se connecter a&amp;vec</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Pro&amp;vider</source>
        <translation>&amp;Fournisseur</translation>
    </message>
    <message>
        <source>Application (client) I&amp;D</source>
        <translation>I&amp;D d&apos;application (client)</translation>
    </message>
    <message>
        <source>Client secret (optional)</source>
        <translation>Secret client (facultatif)</translation>
    </message>
    <message>
        <source>Authori&amp;zation URL</source>
        <translation>URL d&apos;au&amp;torisation</translation>
    </message>
    <message>
        <source>To&amp;ken URL</source>
        <translation>URL de &amp;jeton</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Portée (scope)</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>Non connecté.</translation>
    </message>
    <message>
        <source>Sign-in address</source>
        <translation>Adresse de connexion</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Sender na&amp;me</source>
        <translation>Nom de l&apos;&amp;expéditeur</translation>
    </message>
    <message>
        <source>&amp;Reply to email address (optional)</source>
        <translation>Adresse de &amp;réponse (facultatif)</translation>
    </message>
    <message>
        <source>Unsu&amp;bscribe address (optional)</source>
        <translation>Adresse de désa&amp;bonnement (facultatif)</translation>
    </message>
    <message>
        <source>Unsubscribe &amp;form (optional)</source>
        <translation>Formula&amp;ire de désabonnement (facultatif)</translation>
    </message>
    <message>
        <source>T&amp;hrottle email sending</source>
        <translation>&amp;Limiter le débit d&apos;envoi</translation>
    </message>
    <message>
        <source>Limit emails sent to a ma&amp;ximum of</source>
        <translation>Limiter les envois à un ma&amp;ximum de</translation>
    </message>
    <message>
        <source>emails</source>
        <translation>e-mails</translation>
    </message>
    <message>
        <source>p&amp;er</source>
        <translation>par tranc&amp;he de</translation>
    </message>
    <message>
        <source>minutes.</source>
        <translation>minutes.</translation>
    </message>
    <message>
        <source>Tr&amp;y a contact up to</source>
        <translation>Essa&amp;yer un contact jusqu&apos;à</translation>
    </message>
    <message>
        <source>times, first &amp;again after</source>
        <translation>fois, nouvel essai apr&amp;ès</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>&amp;Give up on a server silent for</source>
        <translation>Abandonner un serveur &amp;qui reste muet pendant</translation>
    </message>
    <message>
        <source>Trusted server certificates</source>
        <translation>Certificats de serveur approuvés</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Oublier</translation>
    </message>
    <message>
        <source>&amp;Test email server settings</source>
        <translation>Tester les paramètres du serveur de messa&amp;gerie</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Connecté.</translation>
    </message>
    <message>
        <source>SHA-256 %1</source>
        <translation>SHA-256 %1</translation>
    </message>
    <message>
        <source>The unsubscribe address is an e-mail address.</source>
        <translation>L&apos;adresse de désabonnement est une adresse e-mail.</translation>
    </message>
    <message>
        <source>The unsubscribe form is an address that begins with https://.</source>
        <translation>Le formulaire de désabonnement est une adresse qui commence par https://.</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>La connexion a été annulée.</translation>
    </message>
    <message>
        <source>Cancel sign-in</source>
        <translation>Annuler la connexion</translation>
    </message>
    <message>
        <source>%1:%2 left.</source>
        <translation>Temps restant : %1:%2.</translation>
    </message>
    <message>
        <source>Waiting for the sign-in in your browser... </source>
        <translation>En attente de la connexion dans votre navigateur... </translation>
    </message>
    <message>
        <source>No browser could be opened. Open the address below in a browser and sign in there. </source>
        <translation>Aucun navigateur n&apos;a pu être ouvert. Ouvrez l&apos;adresse ci-dessous dans un navigateur et connectez-vous. </translation>
    </message>
    <message>
        <source>Signed in, but the provider gave no lasting sign-in (ask for the offline_access scope).</source>
        <translation>Connecté, mais le fournisseur n&apos;a pas accordé de connexion durable (demandez la portée offline_access).</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Valeur par défaut du système</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>The language of the windows; a change takes effect at the next start.</source>
        <translation>La langue des fenêtres ; un changement prend effet au prochain démarrage.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>IMAP account (optional)</source>
        <translation>Compte IMAP (facultatif)</translation>
    </message>
    <message>
        <source>imap.example.com</source>
        <translation>imap.exemple.fr</translation>
    </message>
    <message>
        <source>the SMTP username</source>
        <translation>le nom d&apos;utilisateur SMTP</translation>
    </message>
    <message>
        <source>the SMTP password</source>
        <translation>le mot de passe SMTP</translation>
    </message>
    <message>
        <source>Keep a copy in the Sent folder</source>
        <translation>Conserver une copie dans le dossier Envoyés</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Par défaut : Sent</translation>
    </message>
    <message>
        <source>Used when the server marks no folder as the Sent folder and none is called Sent, Sent Items or the like.</source>
        <translation>Utilisé lorsque le serveur ne désigne aucun dossier comme dossier Envoyés et qu&apos;aucun ne s&apos;appelle Sent, Sent Items ou similaire.</translation>
    </message>
    <message>
        <source>IMAP server</source>
        <translation>Serveur IMAP</translation>
    </message>
    <message>
        <source>IMAP port</source>
        <translation>Port IMAP</translation>
    </message>
    <message>
        <source>IMAP security</source>
        <translation>Sécurité IMAP</translation>
    </message>
    <message>
        <source>IMAP username</source>
        <translation>Nom d&apos;utilisateur IMAP</translation>
    </message>
    <message>
        <source>IMAP password</source>
        <translation>Mot de passe IMAP</translation>
    </message>
    <message>
        <source>Sent folder</source>
        <translation>Dossier Envoyés</translation>
    </message>
</context>
<context>
    <name>TfmTestMessage</name>
    <message>
        <source>Send a test message</source>
        <translation>Envoyer un message de test</translation>
    </message>
    <message>
        <source>The message of contact %1, with &quot;[TEST] &quot; before its subject, goes to:</source>
        <translation>Le message du contact %1, avec « [TEST] » devant son objet, est envoyé à :</translation>
    </message>
    <message>
        <source>Send the test message to</source>
        <translation>Envoyer le message de test à</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Envoyer</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>To %1: sending the test message..</source>
        <translation>À %1 : envoi du message de test..</translation>
    </message>
</context>
</TS>
