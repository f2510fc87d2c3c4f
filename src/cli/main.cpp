// tarvolo-cli: the mail-merge core without windows, for automation.

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "core/EmailSvrData.h"
#include "platform/workbook/WorkbookTable.h"
#include "util/ProductInfo.h"
#include "util/Translations.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

namespace {

// One row of the command table. The name is what the user types, run receives the arguments after
// it and returns the exit status, usage is printed behind the program's name, and summary appears
// only in the help of a single command.
struct Command {
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
    const char *summary;
};

// The one place where a subcommand is registered: findCommand searches it for dispatch and help,
// and printUsage lists it in this order. The texts are printed as they stand, so line breaks and
// the indentation of continued lines belong in the strings.
const Command kCommands[] = {
    {"read-list", cmdReadList, "read-list FILE", "Prints every row of a list file (CSV, XLS, XLSX or ODS) as JSON."},
    {"columns", cmdColumns, "columns FILE", "Prints the column names of a list (CSV, XLS, XLSX or ODS), the column that holds addresses and, for a CSV list, its encoding, "
     "separator, whether it starts with a byte-order mark, its line end and the \"sep=\" line that named the "
     "separator."},
    {"merge", cmdMerge, "merge --list FILE --row N [--folder DIR] [--html] TEXT",
     "Replaces the merge macros of TEXT with the values of one row, keeps the text its [%IF ...%] conditions "
     "choose and inserts values as they are; with --html TEXT is a message body, whose link targets may hold "
     "percent-encoded macros."},
    {"filter", cmdFilter, "filter FILE --condition TEXT",
     "Writes the rows that pass the filter condition to a copy of the list and prints its path."},
    {"validate", cmdValidate, "validate FILE --column C [--remove [--removed-to FILE]]",
     "Tests the addresses of one column and prints the counts and the rows that fail. --remove then takes those\n"
     "rows out of the list, which keeps its kind, encoding, byte-order mark and line ends, and --removed-to writes\n"
     "them to a new list file; it refuses a list that changed while it was tested, and writes whole or not at all."},
    {"send", cmdSend,
     "send --list FILE --column C --template T --subject S [--attach F]... [--folder DIR] [--filter COND]\n"
     "      [--cc LIST] [--bcc LIST] --server HOST --port P [--security none|starttls|ssl | --ssl] --user U [--password-env VAR |\n"
     "      --oauth-token-env VAR | --oauth-stored] [--allow-plain-auth] [--sender-name N] [--reply-to R] [--throttle N/MINUTES]\n"
     "      [--journal FILE [--resume [--resend-unconfirmed] | --send-again]] [--retries N]\n"
     "      [--retry-delay SECONDS] [--greeting-timeout SECONDS] [--unsubscribe URI]... [--test-to ADDR [--row N]]\n"
     "      [--trust-fingerprint SHA256]... [--ca-file FILE] [--from ADDR]\n"
     "      [--imap-server HOST [--imap-port P] [--imap-security none|starttls|ssl] [--imap-user U]\n"
     "      [--imap-password-env VAR | --imap-oauth-token-env VAR] [--keep-sent-copy] [--sent-folder NAME]]\n"
     "      [--deliver send|folder|drafts [--out-folder DIR [--overwrite]]]",
     "Sends one e-mail to every contact of the list, printing one JSON line per step.\n"
     "--deliver folder writes each message as ROW-ADDRESS.eml into --out-folder DIR instead, connecting to no\n"
     "server (no server options needed, no throttle; the sender is --from or --user); a file already there is\n"
     "refused unless --overwrite is given, and the journal records \"written\". --from sets the sender's address\n"
     "when it is not the user name.\n"
     "An --attach path with macros (\"invoices/[%COL_4%].pdf\") names one file per contact, a relative one taken\n"
     "from the list's folder; a contact whose file cannot be attached fails. --cc, --bcc and --reply-to hold\n"
     "addresses with macros, separated by \",\" or \";\", merged per contact; Bcc goes into the envelope only.\n"
     "A journal that already holds records is refused unless --resume (only the contacts it does not record\n"
     "as sent) or --send-again (every contact again) is given. The throttle counts the messages the journal\n"
     "shows as sent or unconfirmed, so no interval holds more than N messages across stops and resumes.\n"
     "--trust-fingerprint trusts the server's certificate with that SHA-256 fingerprint for HOST and P only,\n"
     "whoever issued it; --ca-file FILE adds the certificate authorities in FILE (PEM) to the system's.\n"
     "--keep-sent-copy appends each message the server accepted to the Sent folder of the IMAP account\n"
     "(user and secret default to the SMTP ones); a copy that cannot be stored never fails the contact.\n"
     "--deliver drafts appends each message to the Drafts folder of the IMAP account, flagged \\Draft, and\n"
     "sends nothing: it needs only the --imap-* options and the sender's address (--from or --user)."},
    {"test-connection", cmdTestConnection,
     "test-connection --server HOST --port P [--security none|starttls|ssl | --ssl] --user U\n"
     "      [--password-env VAR | --oauth-token-env VAR | --oauth-stored] [--allow-plain-auth] [--sender-name N]\n"
     "      [--reply-to R] --to ADDR [--subject S] [--trust-fingerprint SHA256]... [--ca-file FILE]",
     "Sends one plain-text test e-mail as the connection test does, printing each log line as JSON;\n"
     "exit 0 when the server took it, 2 when the test failed. A certificate that cannot be verified is\n"
     "shown with its SHA-256 fingerprint, which --trust-fingerprint then takes; --ca-file FILE adds the\n"
     "certificate authorities in FILE (PEM) to the system's."},
    {"oauth-sign-in", cmdOAuthSignIn,
     "oauth-sign-in --user U (--provider NAME | --authorization-url URL --token-url URL [--scope S])\n"
     "      --client-id ID [--client-secret-env VAR] [--timeout SECONDS]",
     "Signs U in with OAuth 2.0 in a browser: prints {\"open\": URL}, the address to open, waits for the answer\n"
     "on 127.0.0.1 and keeps the renewal token, protected, for send and test-connection with --oauth-stored.\n"
     "NAME is a provider preset (\"Microsoft 365\", \"Google\"); exit 2 when the sign-in failed."},
    {"check", cmdCheck,
     "check --list FILE --column C --template T --subject S [--attach F]... [--folder DIR] [--filter COND]\n"
     "      [--cc LIST] [--bcc LIST] [--reply-to LIST] [--size-limit BYTES]",
     "Checks a job before it is sent and prints what would come out wrong; never connects or sends.\n"
     "Each contact's personal attachments (--attach with macros) are checked, and the largest counts in the\n"
     "largest message."},
    {"convert", cmdConvert, "convert TEMPLATE", "Converts a template as a send does and prints the HTML file and its pictures."},
    {"build-message", cmdBuildMessage,
     "build-message --list FILE --row N --column C --template T --subject S [--attach F]... [--folder DIR] "
     "--from ADDR [--sender-name NAME] [--reply-to LIST] [--cc LIST] [--bcc LIST] --out FILE.eml [--unsubscribe URI]...",
     "Writes the message that a send would hand to the server for one row."},
};

// The caller picks the stream: stdout when the help was asked for, stderr after a mistake, so that
// a script reading stdout does not take usage text for results.
void printUsage(std::FILE *to)
{
    std::fputs("usage: tarvolo-cli COMMAND [OPTIONS]\n"
               "       tarvolo-cli help COMMAND | --help | --version\n"
               "Rows and columns are counted from 1; a column is n or COL_n.\n"
               "A port is 1 to 65535; SECONDS and MINUTES are numbers above 0 (--retry-delay may be 0).\n",
               to);
    // The extensions come from the list code instead of being spelled out here. The temporary
    // QByteArray lives until the end of this statement, long enough for fprintf to read its data.
    std::fprintf(to, "A list FILE is an existing %s file; anything else is refused.\n",
                 listFileExtensionsText(QStringLiteral("or")).toUtf8().constData());
    for (const Command &c : kCommands)
        std::fprintf(to, "  tarvolo-cli %s\n", c.usage);
}

// The texts go in as %s arguments, never as the format itself: several hold percent signs, such as
// "[%IF ...%]" in the summary of merge, which printf would otherwise read as conversions.
void printCommandHelp(const Command &c)
{
    std::printf("usage: tarvolo-cli %s\n\n%s\n", c.usage, c.summary);
}

// Exact and case-sensitive: "merge" is found, "Merge" is not. The result points into the static
// table, so it stays valid for the whole run and nobody frees it; nullptr means there is no such
// command.
const Command *findCommand(const QString &name)
{
    for (const Command &c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// The handler that was in place before quietMessages. It is kept outside main because Qt takes a
// plain function pointer, which cannot carry state of its own.
QtMessageHandler qtHandler = nullptr;

// Drops one known warning and hands everything else to the earlier handler.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Both the type and the start of the text must match, so other warnings, also those about
    // QStandardPaths, still come through.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    // Still null while main is installing the handler; a message arriving in that moment is
    // dropped instead of calling through a null pointer.
    if (qtHandler)
        qtHandler(type, context, message);
}

} // namespace

// Sets up Qt, then sorts out help and version requests before it looks for a subcommand. The exit
// status is 0 for help and version, 1 for wrong usage or a thrown error, and otherwise whatever
// the command returns, such as 2 from a failed connection test. The steps before the
// QGuiApplication must stay there: the platform is chosen when it is constructed.
int main(int argc, char **argv)
{
    // Text in metafile pictures needs fonts, which need a graphical
    // application; this program never shows a window, so offscreen it is,
    // with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Outside a login session (cron, a container) Qt warns on every start
    // that it picked a runtime folder of its own: nothing for a user to act on.
    qtHandler = qInstallMessageHandler(quietMessages);
    // Qt takes options of its own (-reverse, -platform, ...) out of the
    // arguments it is given, wherever they stand; a subject or a text to merge
    // may be just such a word. It gets the program's name only.
    QStringList args;
    // Starts at 1 to leave out the program's name.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // QGuiApplication keeps a reference to this count, so it has to be a variable that outlives
    // app; declared before it in main, it does.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    // Qt builds the standard per-application data and settings paths from this name, so changing
    // it can move where such files are looked for.
    QCoreApplication::setApplicationName(QStringLiteral("Tarvolo Home Edition"));
    // The messages people read follow the system's language; the JSON keys and
    // outcome words stay English for scripts.
    InstallTranslations(UiLanguage());
    SetAdviceReader(TAdviceReader::CommandLine); // advice names this program's options
    // A missing command is an error: the same text as --help, but on stderr and with status 1.
    if (args.isEmpty()) {
        printUsage(stderr);
        return 1;
    }
    // Taken out of the list, so that what remains is just the subcommand's own arguments, as the
    // functions in Commands.h expect.
    const QString name = args.takeFirst();
    // A bare "help" counts as --help; "help merge" goes on to the branch further down.
    if (name == QLatin1String("--help") || name == QLatin1String("-h")
        || (name == QLatin1String("help") && args.isEmpty())) {
        printUsage(stdout);
        return 0;
    }
    if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
        std::printf("tarvolo-cli %s\n", ProgramVersionText().toUtf8().constData());
        return 0;
    }
    // At least one word follows here, since "help" alone was handled above, so args.first()
    // exists. Words after the first are ignored: "help merge x" shows the help for merge.
    if (name == QLatin1String("help")) {
        const Command *c = findCommand(args.first());
        if (!c) {
            printError(QStringLiteral("Unknown command \"%1\".").arg(args.first()));
            printUsage(stderr);
            return 1;
        }
        printCommandHelp(*c);
        return 0;
    }
    const Command *c = findCommand(name);
    if (!c) {
        printError(QStringLiteral("Unknown command \"%1\".").arg(name));
        printUsage(stderr);
        return 1;
    }
    // Only when it is the sole argument: "merge --help" prints the help, but with other arguments
    // beside it the word is passed on to the command, where it may be a value.
    if (args.size() == 1 && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        printCommandHelp(*c);
        return 0;
    }
    try {
        // The command's result becomes the exit status unchanged, which is how a command can
        // report a status other than 0 and 1.
        return c->run(args);
    } catch (const UsageError &e) {
        // A usage error also shows how the command is called, but not its summary. The other
        // handlers print the message alone, since the command line was not what failed.
        printError(e.message());
        std::fprintf(stderr, "usage: tarvolo-cli %s\n", c->usage);
        return 1;
    } catch (const TarvoloError &e) {
        printError(e.message());
        return 1;
    } catch (const std::exception &e) {
        // Catches what the libraries throw, such as std::bad_alloc, so that it too ends with a
        // message and status 1 instead of terminating the program.
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
}
