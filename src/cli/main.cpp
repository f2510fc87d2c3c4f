// tarvolo-cli: the mail-merge core without windows, for automation.

#include "cli/Args.h"
#include "cli/Commands.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {

struct Command {
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
};

const Command kCommands[] = {
    {"read-list", cmdReadList, "read-list FILE"},
    {"columns", cmdColumns, "columns FILE"},
    {"merge", cmdMerge, "merge --list FILE --row N [--folder DIR] TEXT"},
    {"filter", cmdFilter, "filter FILE --condition TEXT"},
    {"validate", cmdValidate, "validate FILE --column C"},
    {"send", cmdSend,
     "send --list FILE --column C --template T --subject S [--attach F]... [--folder DIR] [--filter COND]\n"
     "      --server HOST --port P [--ssl] [--user U] [--password-env VAR] [--sender-name N] [--reply-to R]\n"
     "      [--throttle N/MINUTES]"},
    {"convert", cmdConvert, "convert TEMPLATE"},
    {"build-message", cmdBuildMessage,
     "build-message --list FILE --row N --column C --template T --subject S [--attach F]... [--folder DIR] "
     "--from ADDR [--sender-name NAME] [--reply-to LIST] --out FILE.eml"},
};

void printUsage()
{
    std::fputs("usage: tarvolo-cli COMMAND [OPTIONS]\n"
               "Rows and columns are counted from 1; a column is n or COL_n.\n",
               stderr);
    for (const Command &c : kCommands)
        std::fprintf(stderr, "  tarvolo-cli %s\n", c.usage);
}

void printError(const QString &message)
{
    const QByteArray text = message.toUtf8();
    std::fprintf(stderr, "tarvolo-cli: %s\n", text.constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvolo Home Edition"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help")) {
        printUsage();
        return args.isEmpty() ? 1 : 0;
    }
    const QString name = args.takeFirst();
    for (const Command &c : kCommands) {
        if (name != QLatin1String(c.name))
            continue;
        try {
            return c.run(args);
        } catch (const UsageError &e) {
            printError(e.message());
            std::fprintf(stderr, "usage: tarvolo-cli %s\n", c.usage);
            return 1;
        } catch (const TarvoloError &e) {
            printError(e.message());
            return 1;
        } catch (const std::exception &e) {
            printError(QString::fromUtf8(e.what()));
            return 1;
        }
    }
    printError(QStringLiteral("Unknown command \"%1\".").arg(name));
    printUsage();
    return 1;
}
