/*
 * Runs the command-line program's build-message on small lists and templates and checks the
 * message it writes. Each test fills a folder from makeTempSubdir with its inputs, starts the
 * program through runCli and looks at the exit code first, because the .eml is worth reading only
 * after a success. The .eml then goes through parseWithPython, so a mail parser independent of the
 * program judges headers, parts and encodings, and the tests compare the resulting JSON with the
 * files they wrote. Cases that must fail check the exit code, the text on stderr or the absence of
 * an output file.
 */
#include "platform/mime/MimeTestUtil.h"

#include <QDir>
#include <QFile>

namespace {

// A 1x1 PNG; the converters and the template scan accept pictures by
// their signature.
QByteArray tinyPng(char tag)
{
    // The tag goes behind the encoded picture, so the signature at the start stays intact, while
    // tinyPng('a') and tinyPng('b') differ in their last byte and a mixed-up payload shows.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                                         "0000000d4944415478da63f8ffff3f0005fe02fea7d6a4df0000000049454e44ae426082");
    png.append(tag); // distinct bytes per picture
    return png;
}

} // namespace

// An HTML template whose first img is a web picture: the local picture is
// still cid:img1, the web address stays, and every part decodes back.
TEST(CliBuildMessage, HtmlTemplateRowToEml)
{
    const QString dir = makeTempSubdir();
    // Row 1 is the header line, since --row counts every line of the list from 1, so Anna is row
    // 2. Her name holds a comma inside quotes and her address has spaces around it, which must be
    // gone in the To field.
    writeFile(dir + QStringLiteral("/list.csv"), "name,mail\n\"Berg, Anna\",  anna@example.org \nBo,not-an-address\n");
    writeFile(dir + QStringLiteral("/pic.png"), tinyPng('a'));
    // The web picture stands before the local one on purpose: numbering counts the embedded
    // pictures alone, so pic.png becomes img1 although it is the second img of the page.
    writeFile(dir + QStringLiteral("/letter.html"),
              "<html><body><p>Hello [%COL_1%] [%FILE_sig.txt%]</p>"
              "<img src=\"https://web.example/banner.png\"><img src=\"pic.png\"></body></html>");
    QDir(dir).mkpath(QStringLiteral("texts"));
    // [%FILE_sig.txt%] is looked up in the folder given with --folder, so the file lies in texts/
    // and not beside the template.
    writeFile(dir + QStringLiteral("/texts/sig.txt"), "Kind regards");
    // The letter outside ASCII forces an encoded file name in the attachment's header, which the
    // parser has to turn back into the same name.
    writeFile(dir + QStringLiteral("/Pre\u00e7os.pdf").toUtf8(), "%PDF-1.4 data");
    const QString eml = dir + QStringLiteral("/out.eml");

    // The column is given by its macro name, COL_2, here; other tests give the bare number, and
    // both forms count from 1.
    const ProcessResult r = runCli({QStringLiteral("build-message"), QStringLiteral("--list"), dir + QStringLiteral("/list.csv"),
                                    QStringLiteral("--row"), QStringLiteral("2"), QStringLiteral("--column"),
                                    QStringLiteral("COL_2"), QStringLiteral("--template"),
                                    dir + QStringLiteral("/letter.html"), QStringLiteral("--subject"),
                                    QStringLiteral("Offer for [%COL_1%]"), QStringLiteral("--attach"),
                                    dir + QStringLiteral("/Pre\u00e7os.pdf"), QStringLiteral("--folder"),
                                    dir + QStringLiteral("/texts"), QStringLiteral("--from"),
                                    QStringLiteral("shop@example.com"), QStringLiteral("--sender-name"),
                                    QStringLiteral("The Shop"), QStringLiteral("--reply-to"),
                                    QStringLiteral("a@example.com, b@example.com"), QStringLiteral("--out"), eml});
    // A fatal check, because everything below reads the output file; the program's own message is
    // shown when it fails.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // On success stdout is one JSON object, and its "to" is the address as cleaned of the cell's
    // spaces, the same one the To header must carry.
    const QJsonObject summary = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(summary.value(QStringLiteral("to")).toString(), QStringLiteral("anna@example.org"));

    const QByteArray bytes = readFile(eml);
    expectWellFormedLines(bytes);
    const QJsonObject parsed = parseWithPython(bytes);
    EXPECT_EQ(unexpectedDefects(parsed), QStringList());
    EXPECT_EQ(headerOf(parsed, QStringLiteral("Subject")), QStringLiteral("Offer for Berg, Anna"));
    EXPECT_EQ(headerOf(parsed, QStringLiteral("To")), QStringLiteral("anna@example.org"));
    // One --reply-to value with a comma in it has to arrive as two separate addresses.
    EXPECT_EQ(parsed.value(QStringLiteral("reply-to")).toArray().size(), 2);
    const QString html = htmlOf(parsed);
    EXPECT_TRUE(html.contains(QStringLiteral("Hello Berg, Anna Kind regards"))) << html.toStdString();
    // Both img tags are matched as one string, so the check also proves that they kept their order
    // and that nothing was put between them.
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"https://web.example/banner.png\"><img src=\"cid:img1\">")))
        << html.toStdString();
    // The Content-ID header carries angle brackets while the cid: address in the HTML does not,
    // hence <img1> here and cid:img1 above.
    EXPECT_EQ(payloadOf(partWithCid(parsed, QStringLiteral("<img1>"))), tinyPng('a'));
    // The attachment is expected behind the bodies and the inline picture, as the last part of the
    // message.
    const QJsonObject last = parsed.value(QStringLiteral("parts")).toArray().last().toObject();
    EXPECT_EQ(last.value(QStringLiteral("filename")).toString(), QStringLiteral("Pre\u00e7os.pdf"));
    EXPECT_EQ(payloadOf(last), QByteArray("%PDF-1.4 data"));
}

// A Word template with two pictures: references cid:img1 and cid:img2 and
// two inline parts with those ids.
TEST(CliBuildMessage, WordTemplateWithTwoPictures)
{
    const QString dir = makeTempSubdir();
    // The script needs the python-docx package. It writes two 1x1 RGB pictures by hand, each chunk
    // as length, type, data and a CRC over type and data, one red and one blue so that their bytes
    // differ, and places them in the document in that order below a paragraph with a macro.
    const ProcessResult made = runPython(QStringLiteral("import docx, struct, sys, zlib\n"
                                                        "def png(path, rgb):\n"
                                                        "    def chunk(t, d):\n"
                                                        "        c = t + d\n"
                                                        "        return struct.pack('>I', len(d)) + c + struct.pack('>I', zlib.crc32(c))\n"
                                                        "    ihdr = struct.pack('>IIBBBBB', 1, 1, 8, 2, 0, 0, 0)\n"
                                                        "    data = zlib.compress(b'\\0' + bytes(rgb))\n"
                                                        "    open(path, 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', ihdr)\n"
                                                        "        + chunk(b'IDAT', data) + chunk(b'IEND', b''))\n"
                                                        "png(sys.argv[1], (255, 0, 0))\n"
                                                        "png(sys.argv[2], (0, 0, 255))\n"
                                                        "d = docx.Document()\n"
                                                        "d.add_paragraph('Dear [%COL_2%]')\n"
                                                        "d.add_picture(sys.argv[1])\n"
                                                        "d.add_picture(sys.argv[2])\n"
                                                        "d.save(sys.argv[3])\n"),
                                         {dir + QStringLiteral("/a.png"), dir + QStringLiteral("/b.png"),
                                          dir + QStringLiteral("/letter.docx")});
    // A failure of the script, such as a package that is not installed, stops the test here with
    // Python's message instead of showing up later as a bad conversion.
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // This list has no header line, so its single contact is row 1, with the address in column 1
    // and the name in column 2.
    writeFile(dir + QStringLiteral("/list.csv"), "eva@example.net,Eva\n");
    const QString eml = dir + QStringLiteral("/out.eml");
    const ProcessResult r = runCli({QStringLiteral("build-message"), QStringLiteral("--list"),
                                    dir + QStringLiteral("/list.csv"), QStringLiteral("--row"), QStringLiteral("1"),
                                    QStringLiteral("--column"), QStringLiteral("1"), QStringLiteral("--template"),
                                    dir + QStringLiteral("/letter.docx"), QStringLiteral("--subject"),
                                    QStringLiteral("Hi"), QStringLiteral("--from"), QStringLiteral("me@example.com"),
                                    QStringLiteral("--out"), eml});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject parsed = parseWithPython(readFile(eml));
    EXPECT_EQ(unexpectedDefects(parsed), QStringList());
    const QString html = htmlOf(parsed);
    // The "<" after the name shows that the merged value ends its paragraph and that no rest of
    // the macro is left behind it.
    EXPECT_TRUE(html.contains(QStringLiteral("Dear Eva<"))) << html.toStdString();
    // The closing quote keeps cid:img1 from matching a longer id such as cid:img10. indexOf gives
    // -1 for a missing text, so "first >= 0 && second > first" below fails when either reference
    // is absent as well as when they are swapped.
    const qsizetype first = html.indexOf(QStringLiteral("\"cid:img1\""));
    const qsizetype second = html.indexOf(QStringLiteral("\"cid:img2\""));
    EXPECT_TRUE(first >= 0 && second > first) << html.toStdString();
    // The payloads are compared byte for byte with the files the script wrote, so the pictures
    // have to pass through the document and the message without being encoded anew, and img1 has
    // to be the first one.
    EXPECT_EQ(payloadOf(partWithCid(parsed, QStringLiteral("<img1>"))), readFile(dir + QStringLiteral("/a.png")));
    EXPECT_EQ(payloadOf(partWithCid(parsed, QStringLiteral("<img2>"))), readFile(dir + QStringLiteral("/b.png")));
    EXPECT_EQ(partWithCid(parsed, QStringLiteral("<img2>")).value(QStringLiteral("disposition")).toString(),
              QStringLiteral("inline"));
}

// A letter written in Writer: the contact's values replace macros that
// Writer split over spans, hidden and deleted text stays out, the notes follow
// the letter and both pictures travel as inline parts.
TEST(CliBuildMessage, WriterTemplateThroughTheWholeMessage)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/letter.odt"), readFile(testDataPath(QStringLiteral("templates/odt-features.odt"))));
    // The letter's macros use columns 1 to 3, and the address stands in column 4, which is why
    // --column is 4 below.
    writeFile(dir + QStringLiteral("/list.csv"), "Anna,A-17,The Shop,anna@example.org\n");
    const QString eml = dir + QStringLiteral("/out.eml");
    const ProcessResult r = runCli({QStringLiteral("build-message"), QStringLiteral("--list"),
                                    dir + QStringLiteral("/list.csv"), QStringLiteral("--row"), QStringLiteral("1"),
                                    QStringLiteral("--column"), QStringLiteral("4"), QStringLiteral("--template"),
                                    dir + QStringLiteral("/letter.odt"), QStringLiteral("--subject"),
                                    QStringLiteral("For [%COL_1%]"), QStringLiteral("--from"),
                                    QStringLiteral("me@example.com"), QStringLiteral("--out"), eml});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray bytes = readFile(eml);
    expectWellFormedLines(bytes);
    const QJsonObject parsed = parseWithPython(bytes);
    EXPECT_EQ(unexpectedDefects(parsed), QStringList());
    EXPECT_EQ(headerOf(parsed, QStringLiteral("Subject")), QStringLiteral("For Anna"));
    const QString html = htmlOf(parsed);
    // The first three texts hold the merged values of columns 1, 2 and 3. The others check the
    // markup made from the document: bold text, a cell spanning two rows, the mark of a note and a
    // rule.
    for (const char *expected : {"The price is 90 EUR, dear Anna.", "Your code: A-17, tab", "Regards, The Shop",
                                 "<b>bold</b>", "rowspan=\"2\"", "note<sup>1</sup>", "<hr>"})
        EXPECT_TRUE(html.contains(QLatin1String(expected))) << expected << "\n" << html.toStdString();
    // SECRET stands for the text that must stay out of the letter. The check for "[%" below
    // catches a macro that was left unmerged, for instance because its pieces were not joined
    // before merging.
    EXPECT_FALSE(html.contains(QLatin1String("SECRET")));
    EXPECT_FALSE(html.contains(QLatin1String("[%")));
    const qsizetype first = html.indexOf(QStringLiteral("\"cid:img1\""));
    const qsizetype second = html.indexOf(QStringLiteral("\"cid:img2\""));
    EXPECT_TRUE(first >= 0 && second > first) << html.toStdString();
    // The two pictures have different formats, so this also shows that a PNG and a JPEG each keep
    // their own bytes and share one numbering.
    EXPECT_EQ(payloadOf(partWithCid(parsed, QStringLiteral("<img1>"))),
              readFile(testDataPath(QStringLiteral("templates/pic1.png"))));
    EXPECT_EQ(payloadOf(partWithCid(parsed, QStringLiteral("<img2>"))),
              readFile(testDataPath(QStringLiteral("templates/pic2.jpg"))));
}

// Each failing call must exit with 1 and give a reason on stderr, and none may leave an output
// file. The list is a single row whose only cell is no address.
TEST(CliBuildMessage, RowWithoutAddressAndMissingOptionsFail)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/list.csv"), "nobody\n");
    writeFile(dir + QStringLiteral("/t.html"), "<p>x</p>");
    // The arguments shared by all calls; --row is added at the end, so the options must be
    // accepted in any order.
    const QStringList base{QStringLiteral("build-message"), QStringLiteral("--list"), dir + QStringLiteral("/list.csv"),
                           QStringLiteral("--column"), QStringLiteral("1"), QStringLiteral("--template"),
                           dir + QStringLiteral("/t.html"), QStringLiteral("--subject"), QStringLiteral("s"),
                           QStringLiteral("--from"), QStringLiteral("me@example.com"), QStringLiteral("--out"),
                           dir + QStringLiteral("/o.eml")};
    // Row 1 exists but has no address, row 2 lies behind the end of the list, and row 0 is below
    // the first, as rows count from 1.
    for (const QString &rowArg : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")}) {
        const ProcessResult r = runCli(base + QStringList{QStringLiteral("--row"), rowArg});
        EXPECT_EQ(r.exitCode, 1) << rowArg.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // Checked once after the loop, since all three calls name the same output file.
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/o.eml")));
    // mid(0, 9) keeps entries 0 to 8, from the command up to the subject's value, and so drops
    // --from and --out together with their values.
    const ProcessResult noFrom = runCli(base.mid(0, 9) + QStringList{QStringLiteral("--row"), QStringLiteral("1")});
    EXPECT_EQ(noFrom.exitCode, 1);
}

// The text alternative is the letter itself: Python's email and html parsers
// read both parts back, and the text part has the HTML part's visible words
// in the same order (links and picture texts added, nothing lost).
TEST(CliBuildMessage, TheTextPartCarriesTheLetter)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/list.csv"), "Anna,anna@example.org,Vienna\n");
    writeFile(dir + QStringLiteral("/pic.png"), tinyPng('a'));
    // The letter holds one of each thing the text part has to rewrite: a picture with alternative
    // text, a heading, entities, a table, a list and a link. The style rule in the head is no
    // visible text and must not turn up in it.
    writeFile(dir + QStringLiteral("/letter.html"),
              "<html><head><style>p { color: red }</style></head><body><p><img src=\"pic.png\" alt=\"Logo\"></p>"
              "<h1>Spring news</h1><p>Dear [%COL_1%],</p><p>our shop in [%COL_3%] opens again on "
              "<b>Saturday</b>. The new prices:</p><table><tr><td>Tea</td><td>3 &euro;</td></tr>"
              "<tr><td>Cake</td><td>4 &euro;</td></tr></table><ul><li>free parking</li><li>a gift for "
              "everyone</li></ul><p>See <a href=\"https://example.org/shop\">our web site</a>.</p></body></html>");
    const QString eml = dir + QStringLiteral("/out.eml");
    const ProcessResult r = runCli({QStringLiteral("build-message"), QStringLiteral("--list"),
                                    dir + QStringLiteral("/list.csv"), QStringLiteral("--row"), QStringLiteral("1"),
                                    QStringLiteral("--column"), QStringLiteral("2"), QStringLiteral("--template"),
                                    dir + QStringLiteral("/letter.html"), QStringLiteral("--subject"),
                                    QStringLiteral("News"), QStringLiteral("--from"),
                                    QStringLiteral("shop@example.com"), QStringLiteral("--out"), eml});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The script gathers the page's text outside style and script, then strips from the text part
    // what it adds: link targets in <>, texts in [], list marks at a line start and the | between
    // cells. Both sides are compared without white space, because wrapping moves line ends and
    // because "<b>Saturday</b>." reaches the HTML parser as two pieces, "Saturday" and ".". It
    // prints the verdict, the length of the longest line and then the text part itself.
    const ProcessResult words = runPython(QStringLiteral(R"(
import sys, re, email, email.policy, html.parser
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
plain = msg.get_body(('plain',)).get_content()
page = msg.get_body(('html',)).get_content()
class Visible(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True); self.words = []; self.skip = 0
    def handle_starttag(self, tag, attrs): self.skip += tag in ('style', 'script')
    def handle_endtag(self, tag): self.skip -= tag in ('style', 'script')
    def handle_data(self, data):
        if not self.skip: self.words += data.split()
v = Visible(); v.feed(page)
text = re.sub(r'<https?://[^>]*>|\[[^\]]*\]|^\s*(-|\d+\.)\s|\|', ' ', plain, flags=re.M)
print(''.join(v.words) == ''.join(text.split()))
print(max(len(l) for l in plain.splitlines()))
print(plain)
)"), {eml});
    ASSERT_EQ(words.exitCode, 0) << words.err.toStdString();
    const QList<QByteArray> lines = words.out.split('\n');
    EXPECT_EQ(lines[0], "True") << words.out.toStdString();
    // The length is Python's len, which counts characters and not bytes, so a euro sign counts as
    // one.
    EXPECT_LE(lines[1].toInt(), 78);
    // The forms the additions take: alternative text in brackets, cells of a row joined by " | ",
    // a dash before a list entry, and a link's target behind its text.
    for (const char *expected : {"[Logo]", "Tea | 3 \u20ac", "- free parking", "our web site <https://example.org/shop>"})
        EXPECT_TRUE(words.out.contains(expected)) << expected << "\n" << words.out.toStdString();
}

// List-Unsubscribe carries each contact's merged values, percent-encoded in
// the address; the one-click field comes with an https address only; no cell
// can add a field of its own, and a value with a line break is refused.
TEST(CliBuildMessage, UnsubscribeFieldsAreMergedAndCannotAddFields)
{
    const QString dir = makeTempSubdir();
    // The quotes make the line break part of the first cell, so the list has one row whose first
    // value would read as a header field of its own if it were written unencoded.
    writeFile(dir + QStringLiteral("/list.csv"), "\"A&B \r\nBcc: evil@example.org\",anna@example.org\n");
    writeFile(dir + QStringLiteral("/letter.html"), "<p>Hi</p>");
    // Builds the arguments with one --unsubscribe for each entry, as the option may be repeated.
    const auto args = [&](const QStringList &unsubscribe) {
        QStringList args{QStringLiteral("build-message"), QStringLiteral("--list"), dir + QStringLiteral("/list.csv"),
                         QStringLiteral("--row"), QStringLiteral("1"), QStringLiteral("--column"),
                         QStringLiteral("2"), QStringLiteral("--template"), dir + QStringLiteral("/letter.html"),
                         QStringLiteral("--subject"), QStringLiteral("News"), QStringLiteral("--from"),
                         QStringLiteral("shop@example.com"), QStringLiteral("--out"), dir + QStringLiteral("/out.eml")};
        for (const QString &u : unsubscribe)
            args << QStringLiteral("--unsubscribe") << u;
        return args;
    };
    // Each call overwrites out.eml and parses it at once. The exit code is checked with EXPECT
    // because GoogleTest's ASSERT macros need a function that returns nothing.
    const auto build = [&](const QStringList &unsubscribe) {
        const ProcessResult r = runCli(args(unsubscribe));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return parseWithPython(readFile(dir + QStringLiteral("/out.eml")));
    };
    const QJsonObject both = build({QStringLiteral("mailto:leave@example.com?subject=leave%20[%COL_2%]"),
                                    QStringLiteral("https://example.com/u?id=[%COL_1%]")});
    EXPECT_EQ(unexpectedDefects(both), QStringList());
    // Both addresses stand in the order given. Merged values are encoded in full: "A&B " becomes
    // A%26B%20, the line break %0D%0A and ": " %3A%20, while the %20 already written in the mailto
    // address is not encoded a second time.
    EXPECT_EQ(headerOf(both, QStringLiteral("List-Unsubscribe")),
              QStringLiteral("<mailto:leave@example.com?subject=leave%20anna%40example.org>, "
                             "<https://example.com/u?id=A%26B%20%0D%0ABcc%3A%20evil%40example.org>"));
    EXPECT_EQ(headerOf(both, QStringLiteral("List-Unsubscribe-Post")), QStringLiteral("List-Unsubscribe=One-Click"));
    EXPECT_TRUE(headerOf(both, QStringLiteral("Bcc")).isEmpty()) << "no value adds a field";

    const QJsonObject mailOnly = build({QStringLiteral("mailto:leave@example.com")});
    EXPECT_EQ(headerOf(mailOnly, QStringLiteral("List-Unsubscribe")), QStringLiteral("<mailto:leave@example.com>"));
    EXPECT_TRUE(headerOf(mailOnly, QStringLiteral("List-Unsubscribe-Post")).isEmpty()) << "one-click needs https";

    // Refused are a scheme other than mailto or https, an https address without a host, and a line
    // break in the option's own text. The last differs from the break in the cell above, which is
    // encoded and accepted. The message has to name the option.
    for (const QString &value : {QStringLiteral("javascript:alert(1)"), QStringLiteral("https://"),
                                 QStringLiteral("https://example.com/u\r\nBcc: x@example.org")}) {
        const ProcessResult bad = runCli(args({value}));
        EXPECT_EQ(bad.exitCode, 1) << value.toStdString();
        EXPECT_TRUE(bad.err.contains("--unsubscribe")) << bad.err.toStdString();
    }
}

// Macros in --attach, --cc and --bcc take the row's values; the attachment
// path comes out relative to the list's folder, and Bcc stays out of the header.
TEST(CliBuildMessage, PersonalAttachmentAndCopiesOfTheRow)
{
    const QString dir = makeTempSubdir();
    // Row 1 has a file and a copy address; row 2 names a file that is never written and leaves the
    // copy address empty.
    writeFile(dir + QStringLiteral("/list.csv"), "Ann,ann@example.org,ann.pdf,boss@example.org\n"
                                                 "Bob,bob@example.org,gone.pdf,\n");
    writeFile(dir + QStringLiteral("/letter.html"), "<p>Hello [%COL_1%]</p>");
    QDir(dir).mkpath(QStringLiteral("inv"));
    writeFile(dir + QStringLiteral("/inv/ann.pdf"), "%PDF-1.4 ann");
    const QString eml = dir + QStringLiteral("/out.eml");
    // Returns the result unchecked, because row 1 has to succeed and row 2 has to fail with the
    // same arguments.
    const auto build = [&](int row) {
        return runCli({QStringLiteral("build-message"), QStringLiteral("--list"), dir + QStringLiteral("/list.csv"),
                       QStringLiteral("--row"), QString::number(row), QStringLiteral("--column"), QStringLiteral("2"),
                       QStringLiteral("--template"), dir + QStringLiteral("/letter.html"), QStringLiteral("--subject"),
                       QStringLiteral("Hi"), QStringLiteral("--attach"), QStringLiteral("inv/[%COL_3%]"),
                       QStringLiteral("--cc"), QStringLiteral("[%COL_4%]"), QStringLiteral("--bcc"),
                       QStringLiteral("audit@example.org"), QStringLiteral("--from"),
                       QStringLiteral("shop@example.com"), QStringLiteral("--out"), eml});
    };
    // For row 1 inv/[%COL_3%] becomes inv/ann.pdf, found below the folder of list.csv whatever
    // folder the program was started in.
    const ProcessResult r = build(1);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray bytes = readFile(eml);
    const QJsonObject parsed = parseWithPython(bytes);
    EXPECT_EQ(headerOf(parsed, QStringLiteral("Cc")), QStringLiteral("boss@example.org"));
    EXPECT_FALSE(headerBlock(bytes).contains("audit@example.org"));
    // MIME allows a plain name like this one with or without quotes, so both spellings pass.
    EXPECT_TRUE(bytes.contains("filename=ann.pdf") || bytes.contains("filename=\"ann.pdf\""));
    // A missing personal attachment stops the build instead of giving a message without it, and
    // the error names the merged file name and not the macro.
    const ProcessResult missing = build(2);
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains("gone.pdf")) << missing.err.toStdString();
}
