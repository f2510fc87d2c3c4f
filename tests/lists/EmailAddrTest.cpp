/*
 * Checks the address test and the cell trimming used on list data. The accepted form is pinned
 * twice: by a table of chosen texts, and by comparing answers with Python's re module on 3000
 * random texts. A change to what counts as valid therefore has to be made in the table and in the
 * Python pattern as well as in the function.
 */
#include "lists/EmailAddr.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

TEST(IsValidEmailAddr, TableOfCases)
{
    // One final line feed passes and two do not, because $ in the Python pattern also matches just
    // before a last line feed. "anna@..com" passes since the first dot counts as domain text and
    // the second as the dot before "com"; "anna@.com" has nothing left for the domain text.
    struct {
        const char16_t *text;
        bool valid;
    } cases[] = {
        {u"anna@example.com", true},
        {u"ANNA@EXAMPLE.COM", true},
        {u"first.last+tag@sub.mail-host.example.co.uk", true},
        {u"per%cent@example.org", true},
        {u"a..b@ex..ample.com", true},
        {u"anna@example.com\n", true},
        {u"anna@example.com\n\n", false},
        {u"anna@example.com\r\n", false},
        {u"annaexample.com", false},
        {u"an@na@example.com", false},
        {u"an na@example.com", false},
        {u" anna@example.com", false},
        {u"anna@example.c", false},
        {u"anna@example.c0m", false},
        {u"anna@example.", false},
        {u"anna@.com", false},
        {u"anna@..com", true},
        {u"anna@com", false},
        {u"@example.com", false},
        {u"anna@", false},
        {u"", false},
        {u"jos\u00e9@example.com", false},
        {u"anna@ex\u00e4mple.com", false},
        {u"anna@example.\u00e7om", false},
        // Letters that Unicode case folding maps onto ASCII must still fail.
        {u"\u212aelvin@example.com", false},
        {u"anna@example.co\u212a", false},
        {u"\u0131nfo@example.com", false},
        {u"info@example.\u017fe", false},
        {u"\uff41@example.com", false},
    };
    // fromUtf16 gets no length and reads up to the terminating zero, so a case cannot hold a zero
    // character.
    for (const auto &c : cases)
        EXPECT_EQ(IsValidEmailAddr(QString::fromUtf16(c.text)), c.valid) << QString::fromUtf16(c.text).toStdString();
}

// Differential check against Python's regular-expression engine in ASCII
// mode, over random texts built from the characters that matter.
TEST(IsValidEmailAddr, AgreesWithPythonRegexOnRandomTexts)
{
    const QString alphabet = QStringLiteral("aZ09._%+-@@..  xq\u00e9\u212a\n");
    // The fixed seed gives the same texts on each run, so a mismatch can be repeated and the count
    // of valid texts stays put.
    QRandomGenerator rng(12345);
    QJsonArray texts;
    for (int i = 0; i < 3000; ++i) {
        QString s;
        // The upper bound is exclusive: 1 to 13 characters.
        const int len = rng.bounded(1, 14);
        for (int k = 0; k < len; ++k)
            s += alphabet[rng.bounded(alphabet.size())];
        // Purely random texts are rarely valid. With the frame, "Z+" becomes "abZ+@cd.ef", which
        // is.
        if (i % 3 == 0)
            s = QStringLiteral("ab") + s + QStringLiteral("@cd.ef");
        texts.append(s);
    }
    const QString script = QStringLiteral(
        "import json,re,sys\n"
        "p = re.compile(r'^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}$', re.I | re.A)\n"
        "texts = json.loads(sys.stdin.read())\n"
        "print(json.dumps([bool(p.search(t)) for t in texts]))\n");
    const ProcessResult r = runProcess(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script},
                                       QJsonDocument(texts).toJson(QJsonDocument::Compact));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(r.out).array();
    // Guards the indexing below.
    ASSERT_EQ(expected.size(), texts.size());
    int valid = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString t = texts[i].toString();
        EXPECT_EQ(IsValidEmailAddr(t), expected[i].toBool()) << t.toStdString();
        valid += expected[i].toBool();
    }
    EXPECT_GT(valid, 50); // the sample must exercise both outcomes
}

TEST(TrimCellText, BlanksAndControlCharacters)
{
    EXPECT_EQ(TrimCellText(QStringLiteral(" \t\r\n\x01 a b \x1f\n")), QStringLiteral("a b"));
    // A no-break space is not trimmed.
    EXPECT_EQ(TrimCellText(QStringLiteral("\u00a0a\u00a0")), QStringLiteral("\u00a0a\u00a0"));
    EXPECT_EQ(TrimCellText(QString()), QString());
}
