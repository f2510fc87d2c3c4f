// A personal letter with two pictures as two real spam filters read it:
// SpamAssassin and a private rspamd, scored by tests/support/spam_scores.py.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <iostream>

namespace {

// What the filters say about the text and HTML parts, or about HTML alone.
const QStringList kPartRules = {QStringLiteral("R_PARTS_DIFFER"),   QStringLiteral("MPART_ALT_DIFF"),
                                QStringLiteral("MPART_ALT_DIFF_COUNT"), QStringLiteral("MIME_HTML_MOSTLY"),
                                QStringLiteral("MIME_HTML_ONLY"),   QStringLiteral("MIME_HTML_ONLY_MULTI")};

// The report is nested: message path, then filter name, then "rules" and "score". A missing key
// gives an empty object at each step, so an unknown file or filter ends as an empty list. Callers
// check for that, since an empty list would also look like a clean result.
QStringList rulesOf(const QJsonObject &report, const QString &file, const char *filter)
{
    QStringList rules;
    for (const QJsonValue &v : report.value(file).toObject().value(QLatin1String(filter)).toObject().value(
             QLatin1String("rules")).toArray())
        rules << v.toString();
    return rules;
}

// A missing score reads as 0, so a score means something only after rulesOf has shown that the
// filter answered.
double scoreOf(const QJsonObject &report, const QString &file, const char *filter)
{
    return report.value(file).toObject().value(QLatin1String(filter)).toObject().value(QLatin1String("score")).toDouble();
}

// Keeps the order and any repeats of the input, which matters where a test compares with an exact
// list. An empty result means that no part rule fired.
QStringList partRules(const QStringList &rules)
{
    QStringList found;
    for (const QString &r : rules)
        if (kPartRules.contains(r))
            found << r;
    return found;
}

// The name of a filter program that is missing, or nothing.
QString missingFilter()
{
    // rspamd is the daemon and rspamc its client, so both must be found on the PATH. The first one
    // missing is returned; the null string at the end means that all three are there.
    for (const char *tool : {"spamassassin", "rspamd", "rspamc"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    return {};
}

// The message of the first contact of a one-line list, as tarvolo-cli builds it.
ProcessResult buildFirstMessage(const QString &dir, const QString &templateName, const QString &subject,
                                const QStringList &more, const QString &out)
{
    // The columns are name, address and number: [%COL_1%] stands for Anna Berg and [%COL_3%] for
    // 1042. Option --column 2 picks the address.
    writeFile(dir + QStringLiteral("/list.csv"), "Anna Berg,anna.berg@example.com,1042\n");
    // The template is looked up inside dir, so the caller must put it there first. Extra options
    // go at the end, after --out and its value.
    return runCli(QStringList{QStringLiteral("build-message"), QStringLiteral("--list"), dir + QStringLiteral("/list.csv"),
                              QStringLiteral("--row"), QStringLiteral("1"), QStringLiteral("--column"),
                              QStringLiteral("2"), QStringLiteral("--template"), dir + u'/' + templateName,
                              QStringLiteral("--subject"), subject, QStringLiteral("--from"),
                              QStringLiteral("helen@example.org"), QStringLiteral("--sender-name"),
                              QStringLiteral("Helen Price"), QStringLiteral("--out"), out}
                  + more);
}

// Each message scored by both filters, as spam_scores.py reports them.
QJsonObject scoreMessages(const QStringList &messages)
{
    // All messages go through one run of the script. The report is keyed by the paths as passed
    // here, so callers must look results up with the very same strings.
    const ProcessResult scored =
        runProcess(QStringLiteral("/usr/bin/python3"),
                   QStringList{sourcePath(QStringLiteral("tests/support/spam_scores.py"))} + messages, {}, 600000);
    // A function with a return value cannot use ASSERT. If the script fails without output, the
    // report is empty and the callers' check for an empty rule list ends the test.
    EXPECT_EQ(scored.exitCode, 0) << scored.err.toStdString();
    return QJsonDocument::fromJson(scored.out).object();
}

} // namespace

// The text part carries the letter, so neither filter finds the parts
// differing or the message mostly HTML. The same message with the old fixed
// line as its text part is scored too: it shows the filters do look.
TEST(SpamFilters, TheTextPartCarriesTheLetterSoNoPartRuleFires)
{
    if (const QString tool = missingFilter(); !tool.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed";

    const QString dir = makeTempSubdir();
    // The letter and its two pictures go side by side into the folder where buildFirstMessage
    // looks for the template.
    for (const char *name : {"letter.html", "pic1.png", "pic2.jpg"})
        ASSERT_TRUE(QFile::copy(testDataPath(QStringLiteral("templates/") + QLatin1String(name)),
                                dir + u'/' + QLatin1String(name)));
    const QString ours = dir + QStringLiteral("/ours.eml");
    // The unsubscribe link has a field in it too; with this contact's third column it ends in
    // id=1042.
    const ProcessResult built = buildFirstMessage(
        dir, QStringLiteral("letter.html"), QStringLiteral("Autumn at Riverside, [%COL_1%]"),
        {QStringLiteral("--unsubscribe"), QStringLiteral("https://example.org/leave?id=[%COL_3%]")}, ours);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();

    const QString fixedLine = dir + QStringLiteral("/fixed-line.eml");
    // The control is made from the finished message, so the two differ in the text part alone. The
    // new text is plain ASCII, hence 7bit: under the old transfer encoding a filter could decode
    // it wrongly. The assert and replace_header both raise an error if the first part is not as
    // expected, which shows in the exit code.
    const ProcessResult control = runPython(QStringLiteral(R"(
import email, email.policy, sys
m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.compat32)
text = m.get_payload()[0]
assert text.get_content_type() == 'text/plain', text.get_content_type()
text.set_payload('An HTML viewer is required to see this message\r\n')
text.replace_header('Content-Transfer-Encoding', '7bit')
open(sys.argv[2], 'wb').write(m.as_bytes())
)"),
                                            {ours, fixedLine});
    ASSERT_EQ(control.exitCode, 0) << control.err.toStdString();

    const QJsonObject report = scoreMessages({ours, fixedLine});

    for (const char *filter : {"spamassassin", "rspamd"}) {
        const QStringList all = rulesOf(report, ours, filter);
        // Without this, a filter that returned nothing would pass the next check, because no rules
        // at all also means no part rules.
        ASSERT_FALSE(all.isEmpty()) << filter << " said nothing";
        EXPECT_EQ(partRules(all), QStringList()) << filter;
        // The scores are printed for the reader of the log. The test compares them with each other
        // below and sets no fixed limit.
        std::cout << filter << ": " << scoreOf(report, fixedLine, filter) << " with the fixed line ("
                  << partRules(rulesOf(report, fixedLine, filter)).join(u' ').toStdString() << "), "
                  << scoreOf(report, ours, filter) << " with the letter as text\n";
    }
    // The comparison covers the order as well, which partRules takes over from the report.
    EXPECT_EQ(partRules(rulesOf(report, fixedLine, "spamassassin")),
              (QStringList{QStringLiteral("MIME_HTML_MOSTLY"), QStringLiteral("MPART_ALT_DIFF")}));
    EXPECT_EQ(partRules(rulesOf(report, fixedLine, "rspamd")), QStringList{QStringLiteral("R_PARTS_DIFFER")});
    // Both messages carry the same letter, so the lower score comes from the text part. An equal
    // score fails.
    EXPECT_LT(scoreOf(report, ours, "spamassassin"), scoreOf(report, fixedLine, "spamassassin"));
    EXPECT_LT(scoreOf(report, ours, "rspamd"), scoreOf(report, fixedLine, "rspamd"));
}

// A letter without pictures or attachments is text and HTML too, so no
// HTML-only rule fires.
TEST(SpamFilters, APictureLessLetterIsNotHtmlOnly)
{
    if (const QString tool = missingFilter(); !tool.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed";

    const QString dir = makeTempSubdir();
    // The letter has paragraphs, a table, a line break and two fields, but no picture, so its
    // message has no image part.
    writeFile(dir + QStringLiteral("/plain.html"),
              "<html><body><p>Dear [%COL_1%],</p><p>the autumn courses at Riverside start on 3 October. "
              "Your member number is [%COL_3%]; bring it to the first lesson.</p>"
              "<table><tr><td><p>Course</p></td><td><p>Day</p></td></tr>"
              "<tr><td><p>Pottery</p></td><td><p>Tuesday</p></td></tr></table>"
              "<p>Kind regards,<br>Helen Price</p></body></html>");
    const QString eml = dir + QStringLiteral("/plain.eml");
    // No extra options: this message is built without an unsubscribe address.
    const ProcessResult built =
        buildFirstMessage(dir, QStringLiteral("plain.html"), QStringLiteral("Autumn courses, [%COL_1%]"), {}, eml);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();

    const QJsonObject report = scoreMessages({eml});
    for (const char *filter : {"spamassassin", "rspamd"}) {
        const QStringList all = rulesOf(report, eml, filter);
        // There is no control message here, so a non-empty rule list is the sign that the filter
        // has read the letter.
        ASSERT_FALSE(all.isEmpty()) << filter << " said nothing";
        EXPECT_EQ(partRules(all), QStringList()) << filter;
        std::cout << filter << ": " << scoreOf(report, eml, filter) << " for the picture-less letter\n";
    }
}
