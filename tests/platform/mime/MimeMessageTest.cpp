/*
 * Writes complete mail messages and reads them back with Python's mail parser, so the result is
 * judged by an independent reader. The usual path starts with baseMessage, gives it a body either
 * directly from a MimeEntity or through an HtmlMessageBuilder, turns it into bytes with toBytes
 * and passes those to parseWithPython, which returns JSON. Small helpers pick parts out of that
 * JSON by type and position. Files are looked up when the message is written, so a missing
 * attachment shows as an exception from toBytes, not from addAttachment or fillMessage.
 */
#include "MimeTestUtil.h"

#include "platform/base/Error.h"
#include "platform/mime/HtmlMessageBuilder.h"
#include "platform/mime/MimeEncoding.h"
#include "platform/mime/MimeMessage.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTimeZone>

using namespace Mime;

namespace {

// Any byte value can turn up, NUL, CR and LF included, so an encoding that treats a file as text
// is caught. The generator has no fixed seed, so the data differs from run to run.
QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// Returns the path to hand to the builder; its last component is the name the tests expect to find
// on the part.
QString makeFile(const QString &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir + u'/' + name;
    writeFile(path, data);
    return path;
}

// A message with everything except a body, which the caller has to supply. The sender and the
// recipient have different domains, so a test can tell which of them a Message-ID was built from.
MimeMessage baseMessage()
{
    MimeMessage m;
    m.from = {QStringLiteral("Anna Berg"), QStringLiteral("anna@example.org")};
    m.to = {{QString(), QStringLiteral("bob@example.com")}};
    m.subject = QStringLiteral("Hello");
    return m;
}

// The two cid references match the ids that the structure test gives its pictures. The text ends
// in a line break, so it can be compared after decoding without allowing for an added one, and its
// umlauts make the charset matter.
QString html()
{
    return QStringLiteral("<html><body>\n<p>Gr\u00fc\u00dfe, <img src=\"cid:img1\"> and <img src=\"cid:img2\"></p>\n"
                          "</body></html>\n");
}

// Lists the types in the order of the message, multipart containers included. The list is flat: it
// shows the order of the parts but not which one contains which.
QStringList typesOf(const QJsonObject &parsed)
{
    QStringList types;
    for (const QJsonValue &p : parsed.value(QStringLiteral("parts")).toArray())
        types.append(p.toObject().value(QStringLiteral("type")).toString());
    return types;
}

// Finds the nth part of a type, counting from 0. The counter goes down only on a match, because &&
// stops at a different type: with nth = 1 the first match lowers it to 0 and the second is
// returned. Without a match the result is an empty object whose fields read as empty strings, so
// the caller's comparisons fail instead of crashing.
QJsonObject partOfType(const QJsonObject &parsed, const QString &type, int nth = 0)
{
    for (const QJsonValue &p : parsed.value(QStringLiteral("parts")).toArray())
        if (p.toObject().value(QStringLiteral("type")).toString() == type && nth-- == 0)
            return p.toObject();
    return {};
}

// Text travels with CRLF line ends while the tests write LF.
QString normalisedText(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

struct StructureCase {
    const char *label;
    // At most 2, as is attachments: the test has two names and two types for each.
    int images;
    int attachments;
    // Containers and leaves in message order, as typesOf returns them.
    QStringList expectedTypes;
};

class MimeStructure : public ::testing::TestWithParam<StructureCase>
{
};

// Every structure, parsed back strictly: part order, content ids,
// dispositions, names and byte-identical contents.
TEST_P(MimeStructure, ParsesBackWithIdenticalParts)
{
    const StructureCase &c = GetParam();
    const QString dir = makeTempSubdir();
    HtmlMessageBuilder builder;
    // The contents are kept here to compare with the decoded parts at the end.
    QList<QByteArray> imageData;
    QList<QByteArray> attachmentData;
    const QStringList imageNames{QStringLiteral("logo.png"), QStringLiteral("photo.jpg")};
    for (int i = 0; i < c.images; ++i) {
        // 1000 and 1007 bytes leave remainders of 1 and 2 when divided by three, so both kinds of
        // base64 padding occur.
        imageData.append(randomBytes(1000 + 7 * i));
        // The id is given bare, as in the HTML's cid: links; the angle brackets belong to the
        // header and are expected further down.
        builder.addInlineImage(makeFile(dir, imageNames[i], imageData.last()), QStringLiteral("img%1").arg(i + 1));
    }
    const QStringList attachmentNames{QStringLiteral("offer.pdf"), QStringLiteral("notes.txt")};
    for (int i = 0; i < c.attachments; ++i) {
        // The second attachment is empty: a file of no bytes still has to appear as a part with
        // its name. The first is 5001 bytes, a multiple of three, and so needs no padding.
        attachmentData.append(i == 1 ? QByteArray() : randomBytes(5001));
        builder.addAttachment(makeFile(dir, attachmentNames[i], attachmentData.last()));
    }
    builder.setHtml(html());
    MimeMessage m = baseMessage();
    builder.fillMessage(m);
    const QByteArray eml = m.toBytes();
    // Checked on the raw bytes because a parser may accept line ends that the mail standards do
    // not.
    expectWellFormedLines(eml);

    const QJsonObject parsed = parseWithPython(eml);
    // Comparing with an empty list makes a failure print the defects themselves.
    EXPECT_EQ(unexpectedDefects(parsed), QStringList());
    EXPECT_EQ(typesOf(parsed), c.expectedTypes);

    const QJsonObject htmlPart = partOfType(parsed, QStringLiteral("text/html"));
    EXPECT_EQ(normalisedText(payloadOf(htmlPart)), html());
    EXPECT_EQ(htmlPart.value(QStringLiteral("params")).toObject().value(QStringLiteral("charset")).toString(),
              QStringLiteral("utf-8"));
    if (c.images + c.attachments > 0) {
        // Index 0 is the alternative to the HTML; an attached .txt file has the same type and
        // comes later.
        const QJsonObject plain = partOfType(parsed, QStringLiteral("text/plain"), 0);
        // The letter as text, the pictures without alt text left out.
        EXPECT_EQ(QString::fromUtf8(payloadOf(plain)).trimmed(), QStringLiteral("Gr\u00fc\u00dfe, and"));
    }
    if (c.images > 0) {
        const QJsonObject related = partOfType(parsed, QStringLiteral("multipart/related"));
        // multipart/related has to name the type of its root part, here the HTML that shows the
        // pictures.
        EXPECT_EQ(related.value(QStringLiteral("params")).toObject().value(QStringLiteral("type")).toString(),
                  QStringLiteral("text/html"));
    }
    // In step with imageNames: the .png first, then the .jpg.
    const QStringList imageTypes{QStringLiteral("image/png"), QStringLiteral("image/jpeg")};
    for (int i = 0; i < c.images; ++i) {
        const QJsonObject part = partOfType(parsed, imageTypes[i]);
        EXPECT_EQ(part.value(QStringLiteral("cid")).toString(), QStringLiteral("<img%1>").arg(i + 1));
        EXPECT_EQ(part.value(QStringLiteral("disposition")).toString(), QStringLiteral("inline"));
        EXPECT_EQ(part.value(QStringLiteral("filename")).toString(), imageNames[i]);
        // The name is expected twice, as filename in the disposition and as name on the content
        // type.
        EXPECT_EQ(part.value(QStringLiteral("params")).toObject().value(QStringLiteral("name")).toString(),
                  imageNames[i]);
        EXPECT_EQ(payloadOf(part), imageData[i]);
    }
    const QStringList attachmentTypes{QStringLiteral("application/pdf"), QStringLiteral("text/plain")};
    for (int i = 0; i < c.attachments; ++i) {
        // The text/plain alternative comes first; the attachment is the next one.
        const QJsonObject part = partOfType(parsed, attachmentTypes[i], i == 1 ? 1 : 0);
        EXPECT_EQ(part.value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
        EXPECT_EQ(part.value(QStringLiteral("filename")).toString(), attachmentNames[i]);
        // An attachment has no content id, since nothing in the HTML refers to it; the absent
        // field reads as an empty string.
        EXPECT_EQ(part.value(QStringLiteral("cid")).toString(), QString());
        EXPECT_EQ(payloadOf(part), attachmentData[i]);
    }
}

// Pictures add a multipart/related inside the alternative, next to the plain text, while
// attachments wrap the whole in a multipart/mixed. The label becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Structures, MimeStructure,
    ::testing::Values(
        StructureCase{"letter",
                      0,
                      0,
                      {QStringLiteral("multipart/alternative"), QStringLiteral("text/plain"),
                       QStringLiteral("text/html")}},
        StructureCase{"images",
                      2,
                      0,
                      {QStringLiteral("multipart/alternative"), QStringLiteral("text/plain"),
                       QStringLiteral("multipart/related"), QStringLiteral("text/html"), QStringLiteral("image/png"),
                       QStringLiteral("image/jpeg")}},
        StructureCase{"attachments",
                      0,
                      2,
                      {QStringLiteral("multipart/mixed"), QStringLiteral("multipart/alternative"),
                       QStringLiteral("text/plain"), QStringLiteral("text/html"), QStringLiteral("application/pdf"),
                       QStringLiteral("text/plain")}},
        StructureCase{"both",
                      2,
                      1,
                      {QStringLiteral("multipart/mixed"), QStringLiteral("multipart/alternative"),
                       QStringLiteral("text/plain"), QStringLiteral("multipart/related"), QStringLiteral("text/html"),
                       QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("application/pdf")}}),
    [](const auto &info) { return std::string(info.param.label); });

// The message's own fields decode to exactly the texts that went in.
TEST(MimeHeaders, DecodeToTheOriginalTexts)
{
    struct Case {
        QString subject;
        QString senderName;
        // Python's phrase parser puts a blank between adjacent
        // encoded-words, so names that need several are checked with the
        // RFC 2047 decoder of its legacy API only.
        bool severalWords = false;
    };
    // 209 characters of plain ASCII, which have to be folded over several lines at their blanks.
    const QString longAscii = QStringLiteral("Your personal offer for the coming season ").repeated(5).trimmed();
    // The rows after the plain one each aim at a way to go wrong: several scripts and an emoji,
    // folding, commas and quotes in a name, text that already looks like an encoded-word,
    // characters with a special meaning inside one, and 150 letters without a blank to fold at.
    const Case cases[] = {
        {QStringLiteral("Plain subject"), QStringLiteral("Anna Berg")},
        {QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u041f\u0440\u0438\u0432\u0435\u0442 \U0001F600"),
         QStringLiteral("J\u00fcrgen M\u00fcller")},
        {longAscii, QStringLiteral("Berg, Anna \"the boss\"")},
        {QStringLiteral("\u0414\u043e\u0431\u0440\u044b\u0439 \u0434\u0435\u043d\u044c ").repeated(8).trimmed(),
         QStringLiteral("\u00c9milie \"Mimi\" Dupont, Sales")},
        {QStringLiteral("Looks like =?utf-8?q?encoded?= but is not"), QStringLiteral("=?x?")},
        {QStringLiteral("Under_score and_more 100% ?question? a=b"), QStringLiteral("a_b (c) <d>")},
        {QStringLiteral("x").repeated(150), QStringLiteral("y").repeated(90), true},
        {QStringLiteral("-"), QStringLiteral("\u00dc\u00f6 M\u00fcller-L\u00fcdenscheidt von und zu Gro\u00dfkleinhausen"),
         true},
    };
    for (const Case &c : cases) {
        MimeMessage m = baseMessage();
        m.subject = c.subject;
        m.from.name = c.senderName;
        // Any body will do; only the header fields are looked at.
        m.body = MimeEntity::text(QStringLiteral("<p>x</p>"), "html");
        const QByteArray eml = m.toBytes();
        expectWellFormedLines(eml);
        const QJsonObject parsed = parseWithPython(eml);
        EXPECT_EQ(unexpectedDefects(parsed), QStringList()) << c.subject.toStdString();
        EXPECT_EQ(headerOf(parsed, QStringLiteral("Subject")), c.subject);
        const QJsonObject from = parsed.value(QStringLiteral("from")).toArray().first().toObject();
        if (!c.severalWords)
            EXPECT_EQ(from.value(QStringLiteral("name")).toString(), c.senderName);
        // The legacy value is the whole decoded field, name and address together, so the address
        // is part of the expected text.
        if (c.severalWords || !isPrintableAscii(c.senderName))
            EXPECT_EQ(parsed.value(QStringLiteral("from-legacy")).toString(),
                      c.senderName + QStringLiteral(" <anna@example.org>"));
        EXPECT_EQ(from.value(QStringLiteral("address")).toString(), QStringLiteral("anna@example.org"));
    }
}

// A merged cell must never open a new header field.
TEST(MimeHeaders, LineBreaksInValuesCannotInjectFields)
{
    // Each value tries to end its field and start another. In texts such as the subject the line
    // break becomes a blank; in the unsubscribe address the break, the blank and the closing ">"
    // are removed, which would otherwise end the address early.
    MimeMessage m = baseMessage();
    m.subject = QStringLiteral("Offer\r\nBcc: someone@example.com");
    m.from.name = QStringLiteral("Anna\nX-Injected: yes");
    m.listUnsubscribe = {QStringLiteral("https://example.com/u?id=1>\r\nX-Unsub: yes")};
    m.body = MimeEntity::text(QStringLiteral("<p>x</p>"), "html");
    const QByteArray eml = m.toBytes();
    expectWellFormedLines(eml);
    // The forbidden names are searched for right after a CRLF, where a field would start. The
    // words themselves may remain: "Bcc:" is still part of the subject.
    const QByteArray headers = headerBlock(eml);
    EXPECT_FALSE(headers.contains("\r\nBcc:"));
    EXPECT_FALSE(headers.contains("\r\nX-Injected:"));
    EXPECT_FALSE(headers.contains("\r\nX-Unsub:"));
    EXPECT_TRUE(headers.contains("List-Unsubscribe: <https://example.com/u?id=1X-Unsub:yes>\r\n"));

    // The parser's view is checked as well, since it decides what counts as a field.
    const QJsonObject parsed = parseWithPython(eml);
    const QJsonObject fields = parsed.value(QStringLiteral("headers")).toObject();
    EXPECT_FALSE(fields.contains(QStringLiteral("Bcc")));
    EXPECT_FALSE(fields.contains(QStringLiteral("X-Injected")));
    EXPECT_FALSE(fields.contains(QStringLiteral("X-Unsub")));
    EXPECT_EQ(headerOf(parsed, QStringLiteral("Subject")), QStringLiteral("Offer Bcc: someone@example.com"));
    // Still only the recipient from baseMessage.
    EXPECT_EQ(parsed.value(QStringLiteral("to")).toArray().size(), 1);
}

TEST(MimeHeaders, FixedFieldsAndMessageIdWithSenderDomain)
{
    MimeMessage m = baseMessage();
    // A fixed offset of 3600 seconds gives +0100 whatever the machine's own time zone. The
    // single-digit day, hour, minute and second show the padding with zeros.
    m.date = QDateTime(QDate(2026, 3, 5), QTime(9, 4, 7), QTimeZone(3600));
    m.body = MimeEntity::text(QStringLiteral("<p>x</p>"), "html");
    const QByteArray first = m.toBytes();
    const QJsonObject parsed = parseWithPython(first);
    EXPECT_EQ(headerOf(parsed, QStringLiteral("Date")), QStringLiteral("Thu, 05 Mar 2026 09:04:07 +0100"));
    EXPECT_EQ(headerOf(parsed, QStringLiteral("MIME-Version")), QStringLiteral("1.0"));
    const QString id = headerOf(parsed, QStringLiteral("Message-ID"));
    // The part after the @ comes from the sender, example.org, not from the recipient's
    // example.com.
    EXPECT_TRUE(id.startsWith(u'<') && id.endsWith(QStringLiteral("@example.org>"))) << id.toStdString();
    // With no reply address the field is left out, not written empty.
    EXPECT_FALSE(parsed.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("Reply-To")));

    // A fresh id for every message.
    const QString second = headerOf(parseWithPython(m.toBytes()), QStringLiteral("Message-ID"));
    // The same object is written twice, so the id has to be made in toBytes.
    EXPECT_NE(id, second);
}

TEST(MimeHeaders, ReplyToAsAddressList)
{
    struct Case {
        QString text;
        // Name and address of each entry; the name is empty when the text has none.
        QList<std::pair<QString, QString>> expected;
    };
    // Commas and semicolons both separate entries, and one at the end adds nothing. The comma in
    // "Berg, Anna" is inside quotes and does not split the name. Empty or blank text gives an
    // empty list, not an error.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("  "), {}},
        {QStringLiteral("a@x.org"), {{QString(), QStringLiteral("a@x.org")}}},
        {QStringLiteral("a@x.org, b@y.org"), {{QString(), QStringLiteral("a@x.org")}, {QString(), QStringLiteral("b@y.org")}}},
        {QStringLiteral("\"Berg, Anna\" <a@x.org>; Bo <b@y.org>,"),
         {{QStringLiteral("Berg, Anna"), QStringLiteral("a@x.org")}, {QStringLiteral("Bo"), QStringLiteral("b@y.org")}}},
    };
    for (const Case &c : cases) {
        // The list is checked after going through a message and the parser, so this covers the
        // writing of the field as well as the reading of the typed text.
        const QList<MailAddress> list = parseAddressList(c.text);
        ASSERT_EQ(list.size(), c.expected.size()) << c.text.toStdString();
        MimeMessage m = baseMessage();
        m.replyTo = list;
        m.body = MimeEntity::text(QStringLiteral("<p>x</p>"), "html");
        const QJsonObject parsed = parseWithPython(m.toBytes());
        const QJsonArray replyTo = parsed.value(QStringLiteral("reply-to")).toArray();
        // Keeps the loop from indexing past the expected entries.
        ASSERT_EQ(replyTo.size(), c.expected.size()) << c.text.toStdString();
        for (qsizetype i = 0; i < replyTo.size(); ++i) {
            EXPECT_EQ(replyTo[i].toObject().value(QStringLiteral("name")).toString(), c.expected[i].first);
            EXPECT_EQ(replyTo[i].toObject().value(QStringLiteral("address")).toString(), c.expected[i].second);
        }
    }
    // One bad entry refuses the whole text: the second holds two good addresses, but a line break
    // follows them.
    for (const QString &bad : {QStringLiteral("not an address"), QStringLiteral("a@x.org, b@y.org\r\nBcc: c@z.org"),
                               QStringLiteral("<>")})
        EXPECT_THROW(parseAddressList(bad), TarvoloError) << bad.toStdString();
}

TEST(MimeHeaders, UnusableAddressesAreRefused)
{
    MimeMessage m = baseMessage();
    m.body = MimeEntity::text(QStringLiteral("<p>x</p>"), "html");
    // A line break in an address throws, whereas in a subject or a name it is only replaced: an
    // altered address could send the mail elsewhere.
    m.to = {{QString(), QStringLiteral("bob@example.com\r\nBcc: eve@example.com")}};
    EXPECT_THROW(m.toBytes(), TarvoloError);
    // Puts a good recipient back, so that the next exception can only be due to the empty sender.
    m.to = {{QString(), QStringLiteral("bob@example.com")}};
    m.from.address.clear();
    EXPECT_THROW(m.toBytes(), TarvoloError);
}

// File names outside ASCII or too long for one line: RFC 2231 for
// filename, an encoded-word name for older readers; both decode back.
TEST(MimeParts, FileNamesDecodeToTheOriginal)
{
    const QString dir = makeTempSubdir();
    // In turn: short but not ASCII, long and in two scripts, long plain ASCII, and characters that
    // must be escaped inside a quoted value.
    const QStringList names{
        QStringLiteral("\u00dcberweisung M\u00e4rz.pdf"),
        QStringLiteral("Rechnung f\u00fcr den sehr langen Zeitraum von Januar bis Dezember \u2013 \u0421\u0447\u0451\u0442 "
                       "\u2116 2026-0001.pdf"),
        QStringLiteral("a very long plain ascii file name that does not fit on one header line at all.txt"),
        QStringLiteral("quote\" and back\\slash.txt"),
    };
    HtmlMessageBuilder builder;
    // Each file contains its own name, so parts in the wrong order would show in their contents
    // too.
    for (const QString &name : names)
        builder.addAttachment(makeFile(dir, name, name.toUtf8()));
    builder.setHtml(QStringLiteral("<p>x</p>"));
    MimeMessage m = baseMessage();
    builder.fillMessage(m);
    const QByteArray eml = m.toBytes();
    expectWellFormedLines(eml);
    const QJsonObject parsed = parseWithPython(eml);
    EXPECT_EQ(unexpectedDefects(parsed), QStringList());
    const QJsonArray parts = parsed.value(QStringLiteral("parts")).toArray();
    // Four parts come before the attachments: multipart/mixed, multipart/alternative, text/plain
    // and text/html. The loop below counts from there.
    ASSERT_EQ(parts.size(), 4 + names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QJsonObject part = parts[4 + i].toObject();
        EXPECT_EQ(part.value(QStringLiteral("filename")).toString(), names[i]);
        EXPECT_EQ(part.value(QStringLiteral("params")).toObject().value(QStringLiteral("name")).toString(), names[i]);
        EXPECT_EQ(payloadOf(part), names[i].toUtf8());
    }
}

// The HTML body in quoted-printable (or base64 when mostly non-ASCII)
// decodes to the same text; lines stay within 76 columns.
TEST(MimeParts, HtmlBodyEncodingsRoundTrip)
{
    // The rows cover soft line breaks, blanks and tabs at line ends, leading dots and literal "="
    // signs. The third puts a dot at the 76th character, where wrapping may bring it to the start
    // of a line, and ends in a blank. The last is an empty body.
    const QString cases[] = {
        QStringLiteral("<p>") + QStringLiteral("long line without any break ").repeated(20) + QStringLiteral("</p>"),
        QStringLiteral("trailing blanks   \ntrailing tab\t\n.leading dot\n..two dots\nequals = sign =3D\n"),
        QStringLiteral("x").repeated(75) + QStringLiteral(".y") + QStringLiteral("z").repeated(74) + QStringLiteral(" "),
        QStringLiteral("\u0416\u0443\u0440\u043d\u0430\u043b \u0437\u0430 \u043c\u0430\u0440\u0442").repeated(40),
        QStringLiteral("\u00e4").repeated(200) + QStringLiteral("\nline\r\nmixed\rbreaks"),
        QString(),
    };
    for (const QString &text : cases) {
        MimeMessage m = baseMessage();
        m.body = MimeEntity::text(text, "html");
        const QByteArray eml = m.toBytes();
        // 76 columns is the limit for encoded body lines, stricter than the default used
        // elsewhere.
        expectWellFormedLines(eml, 76);
        const QJsonObject parsed = parseWithPython(eml);
        EXPECT_EQ(unexpectedDefects(parsed), QStringList()) << text.toStdString();
        // CRLF has to be replaced before the lone CR, or each CRLF would turn into two line
        // breaks.
        QString expected = text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QString decoded = normalisedText(payloadOf(partOfType(parsed, QStringLiteral("text/html"))));
        // A body that does not end in a line break gets one so the message ends in CRLF.
        if (!expected.endsWith(u'\n') && decoded.endsWith(u'\n'))
            decoded.chop(1);
        EXPECT_EQ(decoded, expected) << text.toStdString();
        // Picks out the Cyrillic row and the one with 200 umlauts. Each ä is two bytes and takes
        // six characters in quoted-printable (=C3=A4) but under three in base64.
        const bool base64 = text.count(QChar(0x416)) > 0 || text.count(QChar(0xe4)) > 100;
        EXPECT_EQ(headerOf(parsed, QStringLiteral("Content-Transfer-Encoding")),
                  base64 ? QStringLiteral("base64") : QStringLiteral("quoted-printable"));
    }
}

// A job reads each small file once: later messages reuse the encoded part even
// after the file has changed. A file that cannot be read fails every
// message until it can.
TEST(MimeParts, FilesAreEncodedOncePerBuilderAndMissingOnesFailEveryMessage)
{
    const QString dir = makeTempSubdir();
    const QByteArray original = randomBytes(3000);
    const QString picture = makeFile(dir, QStringLiteral("pic.png"), original);
    const QString missing = dir + QStringLiteral("/later.pdf");
    HtmlMessageBuilder builder;
    builder.addInlineImage(picture, QStringLiteral("img1"));
    builder.setHtml(QStringLiteral("<img src=\"cid:img1\">"));
    MimeMessage m = baseMessage();
    builder.fillMessage(m);
    // Writing the message is what reads the file, so this has to happen before the file is changed
    // below.
    ASSERT_EQ(payloadOf(partOfType(parseWithPython(m.toBytes()), QStringLiteral("image/png"))), original);

    writeFile(picture, "changed");
    // Fills the message again from the same builder: the kept part belongs to the builder, not to
    // the message.
    builder.fillMessage(m);
    EXPECT_EQ(payloadOf(partOfType(parseWithPython(m.toBytes()), QStringLiteral("image/png"))), original);

    // The path may be added before the file exists.
    builder.addAttachment(missing);
    // Twice, to show that the first failure does not make the builder drop the attachment for the
    // next message.
    for (int i = 0; i < 2; ++i) {
        MimeMessage next = baseMessage();
        builder.fillMessage(next);
        try {
            next.toBytes();
            ADD_FAILURE() << "a missing attachment must fail the message";
        } catch (const TarvoloError &e) {
            // The error names the path, so the user can tell which file is missing.
            EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
        }
    }
    // The failure was not remembered either: once the file is there, the same builder succeeds.
    writeFile(missing, "now here");
    builder.fillMessage(m);
    EXPECT_EQ(payloadOf(partOfType(parseWithPython(m.toBytes()), QStringLiteral("application/pdf"))),
              QByteArray("now here"));
}

// Files too large to keep are encoded in pieces into each message: the body
// must be the whole file's base64 in 76-column lines, wherever it ends.
TEST(MimeParts, LargeFilesAreEncodedInPiecesAsIfWhole)
{
    const QString dir = makeTempSubdir();
    // One random block is repeated to fill the files, which saves making several megabytes of
    // random data for each size.
    const QByteArray block = randomBytes(1 << 20);
    const qint64 kept = FileContent::kKeptUpTo;
    // All sizes are above the limit for keeping a file. 57 bytes make exactly one line of 76
    // characters, so the data ends at different points of a line: one byte past the limit, a full
    // line past it, one byte short of 16384 lines past it, and two bytes beyond three more MiB.
    for (const qint64 size : {kept + 1, kept + 57, kept + 57 * 16384 - 1, kept + 3 * (1 << 20) + 2}) {
        QByteArray data;
        // left returns the whole block while more than that is missing and cuts the last one to
        // fit.
        while (data.size() < size)
            data += block.left(size - data.size());
        const QString path = makeFile(dir, QStringLiteral("big.bin"), data);
        const MimeEntity::Ptr part = MimeEntity::file(path, QStringLiteral("big.bin"), "attachment");
        const QByteArray flat = data.toBase64();
        // The blank line that ends the part's header fields.
        QByteArray expected = part->headers() + "\r\n";
        // CRLF stands between lines but not after the last one: 77 characters of base64 would give
        // two lines and a single CRLF.
        for (qsizetype pos = 0; pos < flat.size(); pos += 76)
            expected += flat.mid(pos, 76) + (pos + 76 < flat.size() ? "\r\n" : "");
        // The estimate (fields, body and 64 spare bytes) lets a message be made in one piece.
        EXPECT_EQ(part->estimatedSize(), part->headers().size() + flat.size() + ((flat.size() + 75) / 76 - 1) * 2 + 64) << size;
        QByteArray out;
        part->write(out);
        // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of
        // base64.
        EXPECT_TRUE(out == expected) << size;
    }
}

TEST(MimeParts, MediaTypesFromTheExtension)
{
    // The extension counts in either case; an unknown or absent one gives the general binary type.
    const std::pair<const char *, const char *> cases[] = {
        {"a.png", "image/png"},   {"a.JPG", "image/jpeg"},       {"a.gif", "image/gif"},
        {"a.pdf", "application/pdf"}, {"a.unknownext", "application/octet-stream"}, {"noext", "application/octet-stream"},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(mediaTypeForFile(QString::fromLatin1(name)), QByteArray(type)) << name;
}

TEST(MimeParts, HtmlFromFileHonoursByteOrderMark)
{
    const QString dir = makeTempSubdir();
    // Both characters take more than one byte in UTF-8, so reading the file in the wrong encoding
    // changes the text.
    const QString text = QStringLiteral("<p>\u00e4\u20ac</p>");
    HtmlMessageBuilder builder;
    const QString plain = makeFile(dir, QStringLiteral("a.html"), text.toUtf8());
    // Without a mark the file is read as UTF-8. Each later load replaces the HTML of the one
    // before.
    builder.loadHtmlFromFile(plain);
    EXPECT_EQ(builder.html(), text);
    // FF FE marks little-endian UTF-16. The text is then copied in the machine's own byte order,
    // two bytes per unit, which agrees with the mark on a little-endian machine.
    QByteArray utf16("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    builder.loadHtmlFromFile(makeFile(dir, QStringLiteral("b.html"), utf16));
    EXPECT_EQ(builder.html(), text);
    // The UTF-8 mark must not remain as an invisible character at the start of the HTML.
    builder.loadHtmlFromFile(makeFile(dir, QStringLiteral("c.html"), "\xef\xbb\xbf" + text.toUtf8()));
    EXPECT_EQ(builder.html(), text);
    // A missing HTML file fails at once, unlike a missing attachment, which fails only when the
    // message is written.
    EXPECT_THROW(builder.loadHtmlFromFile(dir + QStringLiteral("/none.html")), TarvoloError);
}
