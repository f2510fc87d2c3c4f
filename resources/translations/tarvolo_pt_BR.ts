<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>The list &quot;%1&quot; has no row %2.</source>
        <translation>A lista &quot;%1&quot; não tem a linha %2.</translation>
    </message>
    <message>
        <source>Row %1 has no valid e-mail address in %2: &quot;%3&quot;.</source>
        <translation>A linha %1 não tem um endereço de e-mail válido em %2: &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>The environment variable %1 is not set.</source>
        <translation>A variável de ambiente %1 não está definida.</translation>
    </message>
    <message>
        <source>The journal %1 already holds records of an earlier run. Give --resume to send only to the contacts it does not record as sent, or --send-again to send to every contact again.</source>
        <translation>O registro de envio %1 já contém registros de uma execução anterior. Use --resume para enviar apenas aos contatos que ele não registra como enviados, ou --send-again para enviar novamente a todos os contatos.</translation>
    </message>
    <message>
        <source>The send task ended unexpectedly.</source>
        <translation>O envio terminou inesperadamente.</translation>
    </message>
    <message>
        <source>The certificate authority file &quot;%1&quot; holds no certificate that can be read.</source>
        <translation>O arquivo de autoridades de certificação &quot;%1&quot; não contém nenhum certificado legível.</translation>
    </message>
    <message>
        <source>The environment variable %1 is empty.</source>
        <translation>A variável de ambiente %1 está vazia.</translation>
    </message>
    <message>
        <source>No sign-in is kept for %1: run tarvolo-cli oauth-sign-in first.</source>
        <translation>Nenhum login está salvo para %1: execute primeiro tarvolo-cli oauth-sign-in.</translation>
    </message>
    <message>
        <source>Run tarvolo-cli oauth-sign-in for %1 again.</source>
        <translation>Execute tarvolo-cli oauth-sign-in para %1 novamente.</translation>
    </message>
    <message>
        <source>The renewed sign-in could not be kept: </source>
        <translation>Não foi possível salvar o login renovado: </translation>
    </message>
</context>
<context>
    <name>JobCheck</name>
    <message>
        <source>Macro of a column the list does not have</source>
        <translation>Macro de uma coluna que a lista não tem</translation>
    </message>
    <message>
        <source>Condition that does not read or pair up</source>
        <translation>Condição ilegível ou sem par</translation>
    </message>
    <message>
        <source>Text file missing</source>
        <translation>Arquivo de texto ausente</translation>
    </message>
    <message>
        <source>Attachment missing or unreadable</source>
        <translation>Anexo ausente ou ilegível</translation>
    </message>
    <message>
        <source>Picture missing or unreadable</source>
        <translation>Imagem ausente ou ilegível</translation>
    </message>
    <message>
        <source>Message too large</source>
        <translation>Mensagem grande demais</translation>
    </message>
    <message>
        <source>Text that looks like a mistyped macro</source>
        <translation>Texto que parece uma macro digitada errado</translation>
    </message>
    <message>
        <source>Invalid address</source>
        <translation>Endereço inválido</translation>
    </message>
    <message>
        <source>Empty value in a macro</source>
        <translation>Valor vazio em uma macro</translation>
    </message>
    <message>
        <source>Address that appears more than once</source>
        <translation>Endereço que aparece mais de uma vez</translation>
    </message>
    <message>
        <source>Empty subject</source>
        <translation>Assunto vazio</translation>
    </message>
    <message>
        <source>Picture on the web</source>
        <translation>Imagem da web</translation>
    </message>
    <message>
        <source>the subject</source>
        <translation>no assunto</translation>
    </message>
    <message>
        <source>the template</source>
        <translation>no modelo</translation>
    </message>
    <message>
        <source>%1 in %2: the list has %3 columns</source>
        <translation>%1 %2: a lista tem %3 colunas</translation>
    </message>
    <message>
        <source>%1 in the subject: text files are not put into subjects</source>
        <translation>%1 no assunto: arquivos de texto não são inseridos no assunto</translation>
    </message>
    <message>
        <source>no folder of text files is chosen</source>
        <translation>nenhuma pasta de arquivos de texto foi escolhida</translation>
    </message>
    <message>
        <source>only files inside the chosen folder are read</source>
        <translation>somente arquivos dentro da pasta escolhida são lidos</translation>
    </message>
    <message>
        <source>there is no file &quot;%1&quot;</source>
        <translation>o arquivo &quot;%1&quot; não existe</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>não é possível ler &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>%1 in the template: %2</source>
        <translation>%1 no modelo: %2</translation>
    </message>
    <message>
        <source>%1 in %2 is not a macro and is sent as written</source>
        <translation>%1 %2 não é uma macro e é enviado como está</translation>
    </message>
    <message>
        <source>%1 in %2: %3; it is sent as written</source>
        <translation>%1 %2: %3; é enviado como está</translation>
    </message>
    <message>
        <source>%1: many mail programs do not show pictures from the web</source>
        <translation>%1: muitos programas de e-mail não mostram imagens da web</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>não existe</translation>
    </message>
    <message>
        <source>the subject is empty</source>
        <translation>o assunto está vazio</translation>
    </message>
    <message>
        <source>the address is empty</source>
        <translation>o endereço está vazio</translation>
    </message>
    <message>
        <source>%1 (also in row %2)</source>
        <translation>%1 (também na linha %2)</translation>
    </message>
    <message>
        <source>%1 is empty (%2)</source>
        <translation>%1 está vazio (%2)</translation>
    </message>
    <message>
        <source>the subject merges to nothing</source>
        <translation>o assunto fica vazio após a mesclagem</translation>
    </message>
    <message>
        <source>the message has %1 bytes; %2 is %3</source>
        <translation>a mensagem tem %1 bytes; %2 é %3</translation>
    </message>
    <message>
        <source>the server&apos;s limit</source>
        <translation>o limite do servidor</translation>
    </message>
    <message>
        <source>the usual limit</source>
        <translation>o limite usual</translation>
    </message>
</context>
<context>
    <name>JobJournal</name>
    <message>
        <source>The journal %1 is in use: another program is sending this job.</source>
        <translation>O registro de envio %1 está em uso: outro programa está enviando esta tarefa.</translation>
    </message>
    <message>
        <source>This job is being sent by another program right now (its journal is %1). Wait until it has ended.</source>
        <translation>Esta tarefa está sendo enviada por outro programa agora (o registro de envio dela é %1). Aguarde até que termine.</translation>
    </message>
    <message>
        <source>The send of %1 stopped on %2 with %3 of %4 contacts decided. Send to the rest?</source>
        <translation>O envio de %1 parou em %2 com %3 de %4 contatos resolvidos. Enviar para os demais?</translation>
    </message>
    <message>
        <source>%1 was sent to every contact on %2 (%3 sent). Send it to every contact again?</source>
        <translation>%1 foi enviado para todos os contatos em %2 (%3 enviados). Enviar novamente para todos os contatos?</translation>
    </message>
    <message numerus="yes">
        <source>This job was sent before, on %1, and did not reach every contact: %2 of %n contacts were sent the e-mail.</source>
        <translation>
            <numerusform>Esta tarefa já foi enviada em %1 e não chegou a todos os contatos: %2 de %n contato recebeu o e-mail.</numerusform>
            <numerusform>Esta tarefa já foi enviada em %1 e não chegou a todos os contatos: %2 de %n contatos receberam o e-mail.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n contacts may or may not have got it (the connection was lost as it went out); they are not sent again unless you tick the box below:
%1</source>
        <translation>
            <numerusform>

%n contato pode ou não ter recebido o e-mail (a conexão caiu durante o envio); ele não o recebe novamente a menos que você marque a caixa abaixo:
%1</numerusform>
            <numerusform>

%n contatos podem ou não ter recebido o e-mail (a conexão caiu durante o envio); eles não o recebem novamente a menos que você marque a caixa abaixo:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>

Send only to the contacts not yet sent?</source>
        <translation>

Enviar somente para os contatos que ainda não receberam?</translation>
    </message>
    <message>
        <source>Writing the messages of %1 to a folder stopped on %2 with %3 of %4 contacts decided. Write the rest?</source>
        <translation>A gravação das mensagens de %1 em uma pasta parou em %2 com %3 de %4 contatos resolvidos. Gravar as demais?</translation>
    </message>
    <message>
        <source>The messages of %1 were written to a folder for every contact on %2 (%3 written). Write them all again?</source>
        <translation>As mensagens de %1 foram gravadas em uma pasta para todos os contatos em %2 (%3 gravadas). Gravar todas novamente?</translation>
    </message>
    <message numerus="yes">
        <source>The messages of this job were written to a folder before, on %1, but not for every contact: %2 of %n contacts were written.

Write only the messages not yet written?</source>
        <translation>
            <numerusform>As mensagens desta tarefa já foram gravadas em uma pasta em %1, mas não para todos os contatos: foram gravadas para %2 de %n contato.

Gravar somente as mensagens ainda não gravadas?</numerusform>
            <numerusform>As mensagens desta tarefa já foram gravadas em uma pasta em %1, mas não para todos os contatos: foram gravadas para %2 de %n contatos.

Gravar somente as mensagens ainda não gravadas?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SendTask</name>
    <message>
        <source>The list %1 has no addresses in column COL_%2 any more, so the job cannot be resumed; nothing was sent.</source>
        <translation>A lista %1 não tem mais endereços na coluna COL_%2, então a tarefa não pode ser retomada; nada foi enviado.</translation>
    </message>
    <message>
        <source>Error: Failed to establish connection. </source>
        <translation>Erro: falha ao estabelecer a conexão. </translation>
    </message>
    <message>
        <source>The server had closed the connection. Connected again..</source>
        <translation>O servidor havia fechado a conexão. Conectado novamente..</translation>
    </message>
    <message>
        <source>Trying to connect again in %1 seconds..</source>
        <translation>Tentando conectar novamente em %1 segundos..</translation>
    </message>
    <message>
        <source>Error: An error occured when sending email. </source>
        <translation>Erro: ocorreu um erro ao enviar o e-mail. </translation>
    </message>
    <message>
        <source> (try %1 of %2; trying again in %3 seconds)</source>
        <translation> (tentativa %1 de %2; tentando novamente em %3 segundos)</translation>
    </message>
    <message numerus="yes">
        <source> Processing stopped: %1 of %n contacts were not processed</source>
        <translation>
            <numerusform> Processamento interrompido: %1 de %n contato não foi processado</numerusform>
            <numerusform> Processamento interrompido: %1 de %n contatos não foram processados</numerusform>
        </translation>
    </message>
    <message>
        <source> Processing completed</source>
        <translation> Processamento concluído</translation>
    </message>
    <message numerus="yes">
        <source>, and %1 of %n contacts failed</source>
        <translation>
            <numerusform>, e o envio falhou para %1 de %n contato</numerusform>
            <numerusform>, e o envio falhou para %1 de %n contatos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> with errors: %1 of %n contacts failed</source>
        <translation>
            <numerusform> com erros: o envio falhou para %1 de %n contato</numerusform>
            <numerusform> com erros: o envio falhou para %1 de %n contatos</numerusform>
        </translation>
    </message>
    <message>
        <source> (%1 may have been sent)</source>
        <translation> (%1 podem ter sido enviados)</translation>
    </message>
    <message>
        <source>; the report lists them.</source>
        <translation>; o relatório os lista.</translation>
    </message>
    <message>
        <source>; the log lists them.</source>
        <translation>; o log os lista.</translation>
    </message>
    <message>
        <source>(no address)</source>
        <translation>(sem endereço)</translation>
    </message>
    <message>
        <source> Row %1, %2: %3</source>
        <translation> Linha %1, %2: %3</translation>
    </message>
</context>
<context>
    <name>TEditPanel</name>
    <message>
        <source>Filter column</source>
        <translation>Coluna do filtro</translation>
    </message>
    <message>
        <source>Filter condition</source>
        <translation>Condição do filtro</translation>
    </message>
    <message>
        <source>Filter value</source>
        <translation>Valor do filtro</translation>
    </message>
    <message>
        <source>and</source>
        <translation>e</translation>
    </message>
    <message>
        <source>Upper filter value</source>
        <translation>Valor superior do filtro</translation>
    </message>
    <message>
        <source>equals</source>
        <translation>igual a</translation>
    </message>
    <message>
        <source>starts with</source>
        <translation>começa com</translation>
    </message>
    <message>
        <source>contains</source>
        <translation>contém</translation>
    </message>
    <message>
        <source>between</source>
        <translation>entre</translation>
    </message>
    <message>
        <source>greater than</source>
        <translation>maior que</translation>
    </message>
    <message>
        <source>less than</source>
        <translation>menor que</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>E</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>OU</translation>
    </message>
    <message>
        <source>AND NOT</source>
        <translation>E NÃO</translation>
    </message>
</context>
<context>
    <name>TFileList</name>
    <message>
        <source> (a file per contact)</source>
        <translation> (um arquivo por contato)</translation>
    </message>
    <message>
        <source> (file not found)</source>
        <translation> (arquivo não encontrado)</translation>
    </message>
</context>
<context>
    <name>TPathEdit</name>
    <message>
        <source>Browse</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>Browse: %1</source>
        <translation>Procurar: %1</translation>
    </message>
</context>
<context>
    <name>TSearchEditPanel</name>
    <message>
        <source>No datasource assigned</source>
        <translation>Nenhuma fonte de dados atribuída</translation>
    </message>
</context>
<context>
    <name>TfmAbt</name>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Send individualized emails to your contact lists, with the </source>
        <translation>Envie e-mails personalizados para suas listas de contatos com o </translation>
    </message>
    <message>
        <source>powerful and easy to use Tarvolo software.</source>
        <translation>software Tarvolo, poderoso e fácil de usar.</translation>
    </message>
    <message>
        <source>Program version:</source>
        <translation>Versão do programa:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>Sistema:</translation>
    </message>
    <message>
        <source>Memory available:</source>
        <translation>Memória disponível:</translation>
    </message>
    <message>
        <source>Software user license agreement</source>
        <translation>Contrato de licença de usuário do software</translation>
    </message>
</context>
<context>
    <name>TfmChkUpdate</name>
    <message>
        <source>Software update check</source>
        <translation>Verificação de atualizações do software</translation>
    </message>
    <message>
        <source>Your version:</source>
        <translation>Sua versão:</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>Versão mais recente:</translation>
    </message>
    <message>
        <source>checking..</source>
        <translation>verificando..</translation>
    </message>
    <message>
        <source>A software update is available. Download it from the Tarvolo &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;website&lt;/b&gt;&lt;/a&gt;</source>
        <translation>Há uma atualização do software disponível. Baixe-a no &lt;a href=&quot;#website&quot; style=&quot;color:#0000ff&quot;&gt;&lt;b&gt;site&lt;/b&gt;&lt;/a&gt; do Tarvolo</translation>
    </message>
    <message>
        <source>The installed version is up to date. There are no new updates available</source>
        <translation>A versão instalada está atualizada. Não há novas atualizações disponíveis</translation>
    </message>
    <message>
        <source>error</source>
        <translation>erro</translation>
    </message>
    <message>
        <source>An error occured when checking for updates.</source>
        <translation>Ocorreu um erro ao verificar as atualizações.</translation>
    </message>
</context>
<context>
    <name>TfmEmailAddrValidate</name>
    <message>
        <source>Valid email address check</source>
        <translation>Validação de endereços de e-mail</translation>
    </message>
    <message>
        <source>Results:</source>
        <translation>Resultados:</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Total de contatos:</translation>
    </message>
    <message>
        <source>Total email addresses validated:</source>
        <translation>Endereços de e-mail validados:</translation>
    </message>
    <message>
        <source>Total valid email addresses:</source>
        <translation>Endereços de e-mail válidos:</translation>
    </message>
    <message>
        <source>Total invalid email addresses:</source>
        <translation>Endereços de e-mail inválidos:</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progresso</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Remove invalid contacts from list data file</source>
        <translation>Remover os contatos inválidos do arquivo da lista</translation>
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
        <translation>Processamento concluído.</translation>
    </message>
    <message>
        <source>Checking for valid email addresses in list data file %1, column %2..</source>
        <translation>Validando os endereços de e-mail do arquivo da lista %1, coluna %2..</translation>
    </message>
    <message>
        <source>Invalid email address found at row %1</source>
        <translation>Endereço de e-mail inválido encontrado na linha %1</translation>
    </message>
    <message>
        <source>Select new file to save removed contacts</source>
        <translation>Selecionar um novo arquivo para salvar os contatos removidos</translation>
    </message>
    <message>
        <source>Comma-separated values files (*.csv)|*.csv</source>
        <translation>Arquivos CSV (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmHelp</name>
    <message>
        <source>Tarvolo Home Edition - User manual</source>
        <translation>Tarvolo Home Edition - Guia do usuário</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Guia do usuário</translation>
    </message>
    <message>
        <source>Can&apos;t locate file &apos;%1&apos;.</source>
        <translation>Não foi possível localizar o arquivo &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>TfmJobCheck</name>
    <message>
        <source>Check job</source>
        <translation>Verificar tarefa</translation>
    </message>
    <message>
        <source>Checking the job...</source>
        <translation>Verificando a tarefa...</translation>
    </message>
    <message>
        <source>Progress of the check</source>
        <translation>Progresso da verificação</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problema</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Linha</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detalhe</translation>
    </message>
    <message>
        <source>Problems found</source>
        <translation>Problemas encontrados</translation>
    </message>
    <message>
        <source>&amp;Save as CSV...</source>
        <translation>&amp;Salvar como CSV...</translation>
    </message>
    <message>
        <source>Send &amp;anyway</source>
        <translation>Enviar &amp;mesmo assim</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>The job could not be checked: %1</source>
        <translation>Não foi possível verificar a tarefa: %1</translation>
    </message>
    <message>
        <source>No problems found in %1.</source>
        <translation>Nenhum problema encontrado em %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n contacts</source>
        <translation>
            <numerusform>%n contato</numerusform>
            <numerusform>%n contatos</numerusform>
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
            <numerusform>, %n dos quais precisa ser corrigido antes de enviar a tarefa (em vermelho).</numerusform>
            <numerusform>, %n dos quais precisam ser corrigidos antes de enviar a tarefa (em vermelho).</numerusform>
        </translation>
    </message>
    <message>
        <source>; none of them stops the job.</source>
        <translation>; nenhum deles impede a tarefa.</translation>
    </message>
    <message>
        <source> Send anyway?</source>
        <translation> Enviar mesmo assim?</translation>
    </message>
    <message>
        <source>Save the report</source>
        <translation>Salvar o relatório</translation>
    </message>
    <message>
        <source>CSV files (*.csv)|*.csv</source>
        <translation>Arquivos CSV (*.csv)|*.csv</translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>All supported formats (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Comma-separated values files (*.csv)|*.csv|Excel workbooks (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument spreadsheets (*.ods)|*.ods</source>
        <translation>Todos os formatos suportados (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Arquivos CSV (*.csv)|*.csv|Pastas de trabalho do Excel (*.xlsx, *.xls)|*.xlsx;*.xls|Planilhas OpenDocument (*.ods)|*.ods</translation>
    </message>
    <message>
        <source>All files (*.*)|*.*</source>
        <translation>Todos os arquivos (*.*)|*.*</translation>
    </message>
    <message>
        <source>Error. A list data file has not been selected.</source>
        <translation>Erro. Nenhum arquivo da lista foi selecionado.</translation>
    </message>
    <message>
        <source>Error. An email template file has not been selected.</source>
        <translation>Erro. Nenhum modelo de e-mail foi selecionado.</translation>
    </message>
    <message>
        <source>Filter query returned no data.</source>
        <translation>A consulta do filtro não retornou dados.</translation>
    </message>
    <message>
        <source>Choose the column to filter on.</source>
        <translation>Escolha a coluna a ser filtrada.</translation>
    </message>
    <message>
        <source>Send to the rest</source>
        <translation>Enviar para os demais</translation>
    </message>
    <message>
        <source>Send to everyone again</source>
        <translation>Enviar para todos novamente</translation>
    </message>
    <message>
        <source>Also send to the contacts that may have got it</source>
        <translation>Enviar também para os contatos que podem ter recebido</translation>
    </message>
    <message>
        <source>Template Preview</source>
        <translation>Prévia do modelo</translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation>Prévia ao vivo</translation>
    </message>
    <message>
        <source>Check job</source>
        <translation>Verificar tarefa</translation>
    </message>
    <message>
        <source>Send email</source>
        <translation>Enviar e-mails</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Mail merge configuration</source>
        <translation>Configuração da mala direta</translation>
    </message>
    <message>
        <source>Select &amp;mailing list data file (*.CSV, *.XLS, *.XLSX)</source>
        <translation>Selecionar o arquivo da &amp;lista de envio (*.CSV, *.XLS, *.XLSX)</translation>
    </message>
    <message>
        <source>Select the col&amp;umn that contains e-mail address</source>
        <translation>Selecionar a coluna &amp;que contém os endereços de e-mail</translation>
    </message>
    <message>
        <source>&amp;Validate email addresses</source>
        <translation>&amp;Validar endereços de e-mail</translation>
    </message>
    <message>
        <source>Select f&amp;older containing text files (for text-file macros) (optional)</source>
        <translation>Selecionar a &amp;pasta dos arquivos de texto (para macros de arquivo de texto) (opcional)</translation>
    </message>
    <message>
        <source>Email su&amp;bject</source>
        <translation>Ass&amp;unto do e-mail</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>opcional</translation>
    </message>
    <message>
        <source>Addresses separated by &quot;,&quot; or &quot;;&quot;; they may hold macros such as [%COL_3%].</source>
        <translation>Endereços separados por &quot;,&quot; ou &quot;;&quot;; podem conter macros como [%COL_3%].</translation>
    </message>
    <message>
        <source>Cc</source>
        <translation>Cc</translation>
    </message>
    <message>
        <source>Bcc</source>
        <translation>Cco</translation>
    </message>
    <message>
        <source>Re&amp;ply-To</source>
        <translation>&amp;Responder para</translation>
    </message>
    <message>
        <source>Email &amp;attachments (optional)</source>
        <translation>A&amp;nexos do e-mail (opcional)</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Add with macros...</source>
        <translation>Adicionar com macros...</translation>
    </message>
    <message>
        <source>Remove selected</source>
        <translation>Remover selecionados</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Remover todos</translation>
    </message>
    <message>
        <source>Mailing list data file</source>
        <translation>Arquivo da lista</translation>
    </message>
    <message>
        <source>Column that contains the e-mail address</source>
        <translation>Coluna que contém o endereço de e-mail</translation>
    </message>
    <message>
        <source>Email template</source>
        <translation>Modelo de e-mail</translation>
    </message>
    <message>
        <source>Folder of text files for text-file macros</source>
        <translation>Pasta de arquivos de texto para macros de arquivo de texto</translation>
    </message>
    <message>
        <source>Email subject</source>
        <translation>Assunto do e-mail</translation>
    </message>
    <message>
        <source>Email attachments</source>
        <translation>Anexos do e-mail</translation>
    </message>
    <message>
        <source>Add attachments</source>
        <translation>Adicionar anexos</translation>
    </message>
    <message>
        <source>Remove the selected attachments</source>
        <translation>Remover os anexos selecionados</translation>
    </message>
    <message>
        <source>Remove all attachments</source>
        <translation>Remover todos os anexos</translation>
    </message>
    <message>
        <source>Add an attachment with macros</source>
        <translation>Adicionar um anexo com macros</translation>
    </message>
    <message>
        <source>Filte&amp;r data</source>
        <translation>&amp;Filtrar dados</translation>
    </message>
    <message>
        <source>No datasource assigned</source>
        <translation>Nenhuma fonte de dados atribuída</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>&amp;Configurações</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Sa&amp;ir</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
    <message>
        <source>User &amp;guide</source>
        <translation>&amp;Guia do usuário</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Verificar atualizações</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>&amp;Sobre</translation>
    </message>
    <message>
        <source>Add with macros</source>
        <translation>Adicionar com macros</translation>
    </message>
    <message>
        <source>The file of each contact, with macros, e.g. invoices/[%COL_4%].pdf or [%COL_6%].
A path that is not full is taken from the list&apos;s folder.</source>
        <translation>O arquivo de cada contato, com macros, por exemplo faturas/[%COL_4%].pdf ou [%COL_6%].
Um caminho incompleto é tomado a partir da pasta da lista.</translation>
    </message>
    <message>
        <source>Attachment path with macros</source>
        <translation>Caminho do anexo com macros</translation>
    </message>
    <message>
        <source>The stored SMTP password could not be read: its key file %1 is missing or cannot be used. Enter the password again in File &gt; Setup; until then the stored one is kept as it is.</source>
        <translation>Não foi possível ler a senha SMTP salva: o arquivo de chave %1 está ausente ou não pode ser usado. Digite a senha novamente em Arquivo &gt; Configurações; até lá, a senha salva é mantida como está.</translation>
    </message>
    <message>
        <source>&amp;Template Preview</source>
        <translation>Prévia do mo&amp;delo</translation>
    </message>
    <message>
        <source>&amp;Live Preview</source>
        <translation>Prévia a&amp;o vivo</translation>
    </message>
    <message>
        <source>&amp;Check job</source>
        <translation>Verificar &amp;tarefa</translation>
    </message>
    <message>
        <source>&amp;Send email</source>
        <translation>&amp;Enviar e-mails</translation>
    </message>
    <message>
        <source>All supported formats (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|HTML files (*.htm, *.html)|*.htm;*.html|RTF documents (*.rtf)|*.rtf|Word documents (*.docx, *.doc)|*.docx;*.doc|OpenDocument texts (*.odt)|*.odt</source>
        <translation>Todos os formatos suportados (*.htm, *.html, *.rtf, *.docx, *.doc, *.odt)|*.htm;*.html;*.rtf;*.docx;*.doc;*.odt|Arquivos HTML (*.htm, *.html)|*.htm;*.html|Documentos RTF (*.rtf)|*.rtf|Documentos do Word (*.docx, *.doc)|*.docx;*.doc|Textos OpenDocument (*.odt)|*.odt</translation>
    </message>
    <message>
        <source>Choose the folder to write the messages to.</source>
        <translation>Escolha a pasta em que as mensagens serão gravadas.</translation>
    </message>
    <message>
        <source>Enter your e-mail address as the user name in File &gt; Setup: it is the sender of every message.</source>
        <translation>Digite seu endereço de e-mail como nome de usuário em Arquivo &gt; Configurações: ele é o remetente de todas as mensagens.</translation>
    </message>
    <message>
        <source>Write the rest</source>
        <translation>Gravar as demais</translation>
    </message>
    <message>
        <source>Write all again</source>
        <translation>Gravar todas novamente</translation>
    </message>
    <message>
        <source>Select email t&amp;emplate (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</source>
        <translation>Selecionar o &amp;modelo de e-mail (*.HTML, *.RTF, *.DOC, *.DOCX, *.ODT)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Por e-mail</translation>
    </message>
    <message>
        <source>Write to a folder</source>
        <translation>Em uma pasta</translation>
    </message>
    <message>
        <source>Deliver</source>
        <translation>Destinação</translation>
    </message>
    <message>
        <source>&amp;Deliver</source>
        <translation>Destina&amp;ção</translation>
    </message>
    <message>
        <source>Folder to write the messages to</source>
        <translation>Pasta em que as mensagens serão gravadas</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>pasta</translation>
    </message>
    <message>
        <source>The folder each message is written to, as ROW-ADDRESS.eml.</source>
        <translation>A pasta em que cada mensagem é gravada, como LINHA-ENDEREÇO.eml.</translation>
    </message>
    <message>
        <source>

Replace them?</source>
        <translation>

Substituí-los?</translation>
    </message>
    <message>
        <source>Save as drafts</source>
        <translation>Em rascunhos</translation>
    </message>
    <message>
        <source>Send each message, write it as an .eml file into a folder, or save it in the Drafts folder of the IMAP account set in Setup.</source>
        <translation>Enviar cada mensagem, gravá-la como arquivo .eml em uma pasta ou salvá-la na pasta Rascunhos da conta IMAP definida em Configurações.</translation>
    </message>
    <message>
        <source>Saving drafts needs the IMAP account: fill it in in Setup.</source>
        <translation>Salvar rascunhos requer a conta IMAP: preencha-a em Configurações.</translation>
    </message>
</context>
<context>
    <name>TfmPreview</name>
    <message>
        <source>Preview: Merged ouput </source>
        <translation>Pré-visualização: resultado mesclado </translation>
    </message>
    <message>
        <source>Preview: Email template </source>
        <translation>Pré-visualização: modelo de e-mail </translation>
    </message>
    <message>
        <source>&amp;Prev</source>
        <translation>&amp;Anterior</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Próximo</translation>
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
        <translation>Assunto:</translation>
    </message>
    <message>
        <source>Attachments:</source>
        <translation>Anexos:</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>&amp;Reduzir zoom</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>Au&amp;mentar zoom</translation>
    </message>
    <message>
        <source>&amp;Fit width</source>
        <translation>Ajustar à &amp;largura</translation>
    </message>
    <message>
        <source>P&amp;rint...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>Send &amp;test message...</source>
        <translation>Enviar mensagem de &amp;teste...</translation>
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
        <translation>Teste de conexão com o servidor de envio de e-mail (SMTP)</translation>
    </message>
    <message>
        <source>Test the sending email server (SMTP) settings by sending a test email message</source>
        <translation>Teste as configurações do servidor de envio de e-mail (SMTP) enviando uma mensagem de teste</translation>
    </message>
    <message>
        <source>Tarvolo test email message</source>
        <translation>Mensagem de teste do Tarvolo</translation>
    </message>
    <message>
        <source>&amp;To (email address):</source>
        <translation>&amp;Para (endereço de e-mail):</translation>
    </message>
    <message>
        <source>Su&amp;bject:</source>
        <translation>&amp;Assunto:</translation>
    </message>
    <message>
        <source>&amp;Message text:</source>
        <translation>&amp;Texto da mensagem:</translation>
    </message>
    <message>
        <source>Status log:</source>
        <translation>Log de status:</translation>
    </message>
    <message>
        <source>&amp;Send test email</source>
        <translation>&amp;Enviar e-mail de teste</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>The certificate of %1 has changed since it was trusted:</source>
        <translation>O certificado de %1 mudou desde que foi considerado confiável:</translation>
    </message>
    <message>
        <source>The certificate of %1 could not be verified:</source>
        <translation>Não foi possível verificar o certificado de %1:</translation>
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
        <translation>Válido %1</translation>
    </message>
    <message>
        <source>SHA-256: %1</source>
        <translation>SHA-256: %1</translation>
    </message>
    <message>
        <source>Trust this certificate for %1</source>
        <translation>Confiar neste certificado para %1</translation>
    </message>
    <message>
        <source>The certificate %1 is trusted for %2. Send the test email again.</source>
        <translation>O certificado %1 é confiável para %2. Envie o e-mail de teste novamente.</translation>
    </message>
</context>
<context>
    <name>TfmSend</name>
    <message>
        <source>Send email to list</source>
        <translation>Enviar e-mail para a lista</translation>
    </message>
    <message>
        <source>E-mail sending progress</source>
        <translation>Progresso do envio de e-mails</translation>
    </message>
    <message>
        <source>Total contacts:</source>
        <translation>Total de contatos:</translation>
    </message>
    <message>
        <source>Total emails sent:</source>
        <translation>E-mails enviados:</translation>
    </message>
    <message>
        <source>Total errors:</source>
        <translation>Erros:</translation>
    </message>
    <message>
        <source>Sending status:</source>
        <translation>Status do envio:</translation>
    </message>
    <message>
        <source>INITIALIZING</source>
        <translation>INICIANDO</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Progresso:</translation>
    </message>
    <message>
        <source>Status log</source>
        <translation>Log de status</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;open&quot;&gt;Open the report&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Save a copy of the report...&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;open&quot;&gt;Abrir o relatório&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;save&quot;&gt;Salvar uma cópia do relatório...&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>CANCELLING</source>
        <translation>CANCELANDO</translation>
    </message>
    <message>
        <source> Cancel signal received. Process terminating..</source>
        <translation> Sinal de cancelamento recebido. Encerrando o processo..</translation>
    </message>
    <message>
        <source> Initializing..</source>
        <translation> Inicializando..</translation>
    </message>
    <message>
        <source> Sending emails..</source>
        <translation> Enviando e-mails..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts were sent the e-mail by an earlier run and are passed over.</source>
        <translation>
            <numerusform> %n contato recebeu o e-mail em uma execução anterior e será ignorado.</numerusform>
            <numerusform> %n contatos receberam o e-mail em uma execução anterior e serão ignorados.</numerusform>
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
        <translation>ERRO</translation>
    </message>
    <message>
        <source>SENT</source>
        <translation>ENVIADO</translation>
    </message>
    <message>
        <source>STALLED</source>
        <translation>TRAVADO</translation>
    </message>
    <message>
        <source> Fatal error occured. Processing terminated.</source>
        <translation> Ocorreu um erro fatal. Processamento encerrado.</translation>
    </message>
    <message>
        <source>THROTTLE</source>
        <translation>LIMITADO</translation>
    </message>
    <message>
        <source> Email sending has been throttled (Exceeded configured sending limit for the email server).</source>
        <translation> O envio de e-mails foi limitado (o limite de envio configurado para o servidor de e-mail foi excedido).</translation>
    </message>
    <message>
        <source>COMPLETE</source>
        <translation>CONCLUÍDO</translation>
    </message>
    <message>
        <source>The e-mail address is not valid.</source>
        <translation>O endereço de e-mail não é válido.</translation>
    </message>
    <message>
        <source>No program opens CSV files here. The report is %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copy path&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Show folder&lt;/a&gt;</source>
        <translation>Nenhum programa abre arquivos CSV aqui. O relatório é %1&lt;br&gt;&lt;a href=&quot;copy&quot;&gt;Copiar caminho&lt;/a&gt;&amp;nbsp;&amp;nbsp;&amp;nbsp;&lt;a href=&quot;folder&quot;&gt;Mostrar pasta&lt;/a&gt;</translation>
    </message>
    <message>
        <source>No program shows the folder %1.</source>
        <translation>Nenhum programa consegue mostrar a pasta %1.</translation>
    </message>
    <message>
        <source>Save a copy of the report</source>
        <translation>Salvar uma cópia do relatório</translation>
    </message>
    <message>
        <source>CSV files|*.csv</source>
        <translation>Arquivos CSV|*.csv</translation>
    </message>
    <message>
        <source>The report %1 cannot be read: %2.</source>
        <translation>Não é possível ler o relatório %1: %2.</translation>
    </message>
    <message>
        <source>Email Throtting ACTIVE! %1 minutes until email sending will resume.</source>
        <translation>Limitação de envio ATIVA! Faltam %1 minutos para o envio de e-mails ser retomado.</translation>
    </message>
    <message>
        <source>Write messages to a folder</source>
        <translation>Gravar mensagens em uma pasta</translation>
    </message>
    <message>
        <source>Progress of the messages written</source>
        <translation>Progresso da gravação das mensagens</translation>
    </message>
    <message>
        <source>Total files written:</source>
        <translation>Gravados:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source> Writing messages to %1..</source>
        <translation> Gravando mensagens em %1..</translation>
    </message>
    <message numerus="yes">
        <source> %n contacts&apos; messages were written by an earlier run and are passed over.</source>
        <translation>
            <numerusform> A mensagem de %n contato foi gravada em uma execução anterior e será ignorada.</numerusform>
            <numerusform> As mensagens de %n contatos foram gravadas em uma execução anterior e serão ignoradas.</numerusform>
        </translation>
    </message>
    <message>
        <source>WRITING</source>
        <translation>GRAVANDO</translation>
    </message>
    <message>
        <source>WRITTEN</source>
        <translation>GRAVADO</translation>
    </message>
</context>
<context>
    <name>TfmSetup</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value for %2 type</source>
        <translation>&quot;%1&quot; não é um valor inteiro válido para o tipo %2</translation>
    </message>
    <message>
        <source>The port is a number from %1 to %2: &apos;%3&apos;.</source>
        <translation>A porta é um número de %1 a %2: &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Email server settings</source>
        <translation>Configurações do servidor de e-mail</translation>
    </message>
    <message>
        <source>A&amp;llow password over an unencrypted connection</source>
        <translation>Permitir senha em conexão sem cripto&amp;grafia</translation>
    </message>
    <message>
        <source>SMTP &amp;server</source>
        <translation>&amp;Servidor SMTP</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Porta</translation>
    </message>
    <message>
        <source>Connection secur&amp;ity</source>
        <translation>Segurança da co&amp;nexão</translation>
    </message>
    <message>
        <source>&amp;Username</source>
        <translation>Nome de &amp;usuário</translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation>Sen&amp;ha</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Senha</translation>
    </message>
    <message>
        <source>Sig&amp;n in with</source>
        <translation>&amp;Entrar com</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Pro&amp;vider</source>
        <translation>Pro&amp;vedor</translation>
    </message>
    <message>
        <source>Application (client) I&amp;D</source>
        <translation>&amp;ID do aplicativo (cliente)</translation>
    </message>
    <message>
        <source>Client secret (optional)</source>
        <translation>Segredo do cliente (opcional)</translation>
    </message>
    <message>
        <source>Authori&amp;zation URL</source>
        <translation>URL de &amp;autorização</translation>
    </message>
    <message>
        <source>To&amp;ken URL</source>
        <translation>URL do to&amp;ken</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Escopo</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>Não conectado.</translation>
    </message>
    <message>
        <source>Sign-in address</source>
        <translation>Endereço de login</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Sender na&amp;me</source>
        <translation>Nome do re&amp;metente</translation>
    </message>
    <message>
        <source>&amp;Reply to email address (optional)</source>
        <translation>Endere&amp;ço para resposta (opcional)</translation>
    </message>
    <message>
        <source>Unsu&amp;bscribe address (optional)</source>
        <translation>Endereço de &amp;descadastro (opcional)</translation>
    </message>
    <message>
        <source>Unsubscribe &amp;form (optional)</source>
        <translation>&amp;Formulário de descadastro (opcional)</translation>
    </message>
    <message>
        <source>T&amp;hrottle email sending</source>
        <translation>&amp;Limitar a velocidade de envio</translation>
    </message>
    <message>
        <source>Limit emails sent to a ma&amp;ximum of</source>
        <translation>Enviar no má&amp;ximo</translation>
    </message>
    <message>
        <source>emails</source>
        <translation>e-mails</translation>
    </message>
    <message>
        <source>p&amp;er</source>
        <translation>po&amp;r</translation>
    </message>
    <message>
        <source>minutes.</source>
        <translation>minutos.</translation>
    </message>
    <message>
        <source>Tr&amp;y a contact up to</source>
        <translation>Tentar um contato at&amp;é</translation>
    </message>
    <message>
        <source>times, first &amp;again after</source>
        <translation>ve&amp;zes, primeira nova tentativa após</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>&amp;Give up on a server silent for</source>
        <translation>A&amp;bandonar um servidor calado por</translation>
    </message>
    <message>
        <source>Trusted server certificates</source>
        <translation>Certificados de servidor confiáveis</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Esquecer</translation>
    </message>
    <message>
        <source>&amp;Test email server settings</source>
        <translation>&amp;Testar configurações do servidor de e-mail</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Conectado.</translation>
    </message>
    <message>
        <source>SHA-256 %1</source>
        <translation>SHA-256 %1</translation>
    </message>
    <message>
        <source>The unsubscribe address is an e-mail address.</source>
        <translation>O endereço de descadastro é um endereço de e-mail.</translation>
    </message>
    <message>
        <source>The unsubscribe form is an address that begins with https://.</source>
        <translation>O formulário de descadastro é um endereço que começa com https://.</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>O login foi cancelado.</translation>
    </message>
    <message>
        <source>Cancel sign-in</source>
        <translation>Cancelar login</translation>
    </message>
    <message>
        <source>%1:%2 left.</source>
        <translation>Faltam %1:%2.</translation>
    </message>
    <message>
        <source>Waiting for the sign-in in your browser... </source>
        <translation>Aguardando o login no seu navegador... </translation>
    </message>
    <message>
        <source>No browser could be opened. Open the address below in a browser and sign in there. </source>
        <translation>Não foi possível abrir nenhum navegador. Abra o endereço abaixo em um navegador e entre por lá. </translation>
    </message>
    <message>
        <source>Signed in, but the provider gave no lasting sign-in (ask for the offline_access scope).</source>
        <translation>Conectado, mas o provedor não concedeu um login duradouro (peça o escopo offline_access).</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Padrão do sistema</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>The language of the windows; a change takes effect at the next start.</source>
        <translation>O idioma das janelas; a alteração vale a partir da próxima inicialização.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhuma</translation>
    </message>
    <message>
        <source>IMAP account (optional)</source>
        <translation>Conta IMAP (opcional)</translation>
    </message>
    <message>
        <source>imap.example.com</source>
        <translation>imap.exemplo.com.br</translation>
    </message>
    <message>
        <source>the SMTP username</source>
        <translation>o nome de usuário SMTP</translation>
    </message>
    <message>
        <source>the SMTP password</source>
        <translation>a senha SMTP</translation>
    </message>
    <message>
        <source>Keep a copy in the Sent folder</source>
        <translation>Manter uma cópia na pasta Enviados</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Padrão: Sent</translation>
    </message>
    <message>
        <source>Used when the server marks no folder as the Sent folder and none is called Sent, Sent Items or the like.</source>
        <translation>Usada quando o servidor não marca nenhuma pasta como pasta Enviados e nenhuma se chama Sent, Sent Items ou algo parecido.</translation>
    </message>
    <message>
        <source>IMAP server</source>
        <translation>Servidor IMAP</translation>
    </message>
    <message>
        <source>IMAP port</source>
        <translation>Porta IMAP</translation>
    </message>
    <message>
        <source>IMAP security</source>
        <translation>Segurança IMAP</translation>
    </message>
    <message>
        <source>IMAP username</source>
        <translation>Nome de usuário IMAP</translation>
    </message>
    <message>
        <source>IMAP password</source>
        <translation>Senha IMAP</translation>
    </message>
    <message>
        <source>Sent folder</source>
        <translation>Pasta Enviados</translation>
    </message>
</context>
<context>
    <name>TfmTestMessage</name>
    <message>
        <source>Send a test message</source>
        <translation>Enviar uma mensagem de teste</translation>
    </message>
    <message>
        <source>The message of contact %1, with &quot;[TEST] &quot; before its subject, goes to:</source>
        <translation>A mensagem do contato %1, com &quot;[TEST] &quot; antes do assunto, vai para:</translation>
    </message>
    <message>
        <source>Send the test message to</source>
        <translation>Enviar a mensagem de teste para</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Enviar</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>To %1: sending the test message..</source>
        <translation>Para %1: enviando a mensagem de teste..</translation>
    </message>
</context>
</TS>
