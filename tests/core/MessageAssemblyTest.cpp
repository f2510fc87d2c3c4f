/*
 * Turns letter templates into finished messages and checks the result: picture references are
 * rewritten in the template file, a contact's row is merged in, and the message is written out as
 * bytes and read back by Python, so that a second parser judges it. The steps hand over through
 * files with fixed names in the temporary folder: template.html has to be there before
 * FillEmailMessage runs, and the merged body is left in email.html. Those names are shared by the
 * tests, so each one writes or removes what it depends on first.
 */
#include "platform/mime/MimeTestUtil.h"

#include "core/ImageRefs.h"
#include "core/MessageAssembly.h"
#include "platform/base/Error.h"
#include "util/TempDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString tempFile(const QString &name)
{
    // The name is appended without a separator, so this relies on GetTempDirectory ending its path
    // with a slash. Folders from makeTempSubdir are used the other way round: there each name
    // brings its own leading slash.
    return GetTempDirectory() + name;
}

// The job has neither a reply address nor attachments; tests that need them add them to their own
// copy.
TEmailerSetup makeJob()
{
    TEmailerSetup job;
    job.SvrUserName = QStringLiteral("news@shop.example");
    // The comma and the quotes are special characters in an address header. Written without
    // quoting and escaping, this name would break into pieces at the comma, so reading it back
    // unchanged shows that both were done.
    job.SvrSenderName = QStringLiteral("Shop, \"Sales\"");
    // The first macro takes the row's first cell, while the file macro has to survive in the
    // subject as plain text.
    job.EmailSubject = QStringLiteral("Offer for [%COL_1%] [%FILE_note.txt%]");
    return job;
}

// Both views of one message: the raw bytes for checks on the exact header text, and what Python
// read from those same bytes.
struct Built {
    QByteArray eml;
    QJsonObject parsed;
};

// Expects template.html to be in place already. The same image list goes to the setup and to the
// filling, because a picture's position in it is its content id. The row's first cell is COL_1,
// the second COL_2.
Built buildFor(const TEmailerSetup &job, const QStringList &images, const QString &to, const QStringList &row)
{
    Mime::HtmlMessageBuilder builder;
    SetupMessageBuilder(builder, images, job.EmailAttachments);
    Mime::MimeMessage message;
    FillEmailMessage(message, builder, job, images, to, row);
    Built b;
    b.eml = message.toBytes();
    b.parsed = parseWithPython(b.eml);
    // EXPECT instead of ASSERT, since a failing ASSERT returns without a value and cannot be used
    // in a function that returns one. A defect is reported and the caller still gets the message.
    EXPECT_EQ(unexpectedDefects(b.parsed), QStringList());
    return b;
}

} // namespace

// References become "cid:img" + the position of their picture in the image
// list; references without an attached picture keep their text, so no
// reference ever names another picture's part.
TEST(ReplaceImageRefsWithCid, NumbersFollowTheAttachedPictures)
{
    const QString tpl = makeTempSubdir(QStringLiteral("tpl"));
    // The second name ends with the first one. Replacing the bare text "a.png" everywhere would
    // turn "logo_a.png" into "logo_cid:img1", so names have to be matched as whole references.
    writeFile(tpl + QStringLiteral("/a.png"), "A");
    writeFile(tpl + QStringLiteral("/logo_a.png"), "L");
    writeFile(tpl + QStringLiteral("/abs.gif"), "G");
    struct Case {
        const char *label;
        QString html;
        QStringList images;
        QString expected;
    };
    // The number comes from the image list, not from counting tags. In the second case the local
    // picture is the third tag but the first list entry, so it becomes img1. With the same source
    // listed twice, both tags take the first position, img1, and img2 is not referred to. Outside
    // references the text stays: "a.png.bak" is unchanged though it begins with a picture's name.
    const Case cases[] = {
        {"converter names", QStringLiteral("<img src=\"img1.png\"><p>x</p><img src='img2.jpeg'/>"),
         {QStringLiteral("img1.png"), QStringLiteral("img2.jpeg")},
         QStringLiteral("<img src=\"cid:img1\"><p>x</p><img src='cid:img2'/>")},
        {"remote and missing before a local picture",
         QStringLiteral("<img src=\"http://web.example/a.png\"><img src=\"gone.png\"><img src=\"a.png\">"),
         {tpl + QStringLiteral("/a.png")},
         QStringLiteral("<img src=\"http://web.example/a.png\"><img src=\"gone.png\"><img src=\"cid:img1\">")},
        {"same src twice", QStringLiteral("<img src=\"a.png\"><img src=\"a.png\">"),
         {tpl + QStringLiteral("/a.png"), tpl + QStringLiteral("/a.png")},
         QStringLiteral("<img src=\"cid:img1\"><img src=\"cid:img1\">")},
        {"one name inside another", QStringLiteral("<img src=\"a.png\"><img src=\"logo_a.png\">"),
         {tpl + QStringLiteral("/a.png"), tpl + QStringLiteral("/logo_a.png")},
         QStringLiteral("<img src=\"cid:img1\"><img src=\"cid:img2\">")},
        {"empty and absent src", QStringLiteral("<img src=\"\"><img alt=\"x\"><img src=\"a.png\">"),
         {tpl + QStringLiteral("/a.png")}, QStringLiteral("<img src=\"\"><img alt=\"x\"><img src=\"cid:img1\">")},
        {"capital IMG is not a picture tag", QStringLiteral("<IMG src=\"a.png\"><img src=\"logo_a.png\">"),
         {tpl + QStringLiteral("/logo_a.png")}, QStringLiteral("<IMG src=\"a.png\"><img src=\"cid:img1\">")},
        {"file address", QStringLiteral("<img src=\"file://%1/abs.gif\">").arg(tpl), {tpl + QStringLiteral("/abs.gif")},
         QStringLiteral("<img src=\"cid:img1\">")},
        {"unquoted value and a style reference",
         QStringLiteral("<img src=a.png><div style=\"background:url(a.png)\">a.png.bak</div>"),
         {tpl + QStringLiteral("/a.png")},
         QStringLiteral("<img src=cid:img1><div style=\"background:url(cid:img1)\">a.png.bak</div>")},
        {"byte-order mark kept", QStringLiteral("\uFEFF<img src=\"img1.png\">"), {QStringLiteral("img1.png")},
         QStringLiteral("\uFEFF<img src=\"cid:img1\">")},
        {"same file written differently", QStringLiteral("<img src=\"./sub/../a.png\">"),
         {tpl + QStringLiteral("/a.png")}, QStringLiteral("<img src=\"cid:img1\">")},
    };
    // The last case walks through this folder and out again. On Unix such a path is found only if
    // the folder exists, even though ".." leaves it at once.
    QDir(tpl).mkpath(QStringLiteral("sub"));
    for (const Case &c : cases) {
        const QString file = tempFile(QStringLiteral("template.html"));
        writeFile(file, c.html.toUtf8());
        // The file is rewritten in place, so each case first puts its own text there.
        ReplaceImageRefsWithCid(file, c.images, tpl);
        // Compared as UTF-8 bytes, so a lost or doubled byte-order mark would show as well.
        EXPECT_EQ(readFile(file).toStdString(), c.expected.toUtf8().toStdString()) << c.label;
    }
    // An unreadable template is an error even when there are no pictures to number.
    EXPECT_THROW(ReplaceImageRefsWithCid(tpl + QStringLiteral("/none.html"), {}, tpl), TarvoloError);
}

// The absolute path itself ends in "pic.png". Replacing that text once for each of the two tags
// would put the folder in front twice; the missing file and the remote address must not change at
// all.
TEST(MakeImageRefsAbsolute, HtmlTemplateSharedSourceIsMadeAbsoluteOnce)
{
    const QString tpl = makeTempSubdir(QStringLiteral("tpl"));
    writeFile(tpl + QStringLiteral("/pic.png"), "P");
    writeFile(tpl + QStringLiteral("/letter.html"),
              "<img src=\"pic.png\"><img src=\"pic.png\"><img src=\"missing.png\"><img src=\"http://x/pic.png\">");
    const QString out = tempFile(QStringLiteral("template.html"));
    // The output goes to another folder than the template's. Relative sources are therefore looked
    // up beside the template, where pic.png lies, and not beside the output.
    MakeImageRefsAbsolute(tpl + QStringLiteral("/letter.html"), out);
    const QString full = tpl + QStringLiteral("/pic.png");
    EXPECT_EQ(QString::fromUtf8(readFile(out)).toStdString(),
              QStringLiteral("<img src=\"%1\"><img src=\"%1\"><img src=\"missing.png\"><img src=\"http://x/%2\">")
                  .arg(full, QStringLiteral("pic.png")).toStdString());
}

// The converters' pictures already lie in the temporary folder, which is
// also the target: copying must not destroy them.
TEST(MakeImageRefsAbsolute, ConvertedTemplateInPlaceWithFolder)
{
    const QString temp = GetTempDirectory();
    writeFile(temp + QStringLiteral("img1.png"), "one");
    const QString other = makeTempSubdir(QStringLiteral("elsewhere"));
    writeFile(other + QStringLiteral("/photo.jpg"), "two");
    const QString file = temp + QStringLiteral("template.html");
    writeFile(file, QStringLiteral("<img src=\"img1.png\"><img src=\"file://%1/photo.jpg\">").arg(other).toUtf8());
    // Source and output are the same file, and the third argument is the folder that gathers the
    // pictures. For img1.png the source and the target of the copy are one file, so clearing the
    // target first would lose it.
    MakeImageRefsAbsolute(file, file, temp);
    EXPECT_EQ(readFile(temp + QStringLiteral("img1.png")), QByteArray("one"));
    EXPECT_EQ(readFile(temp + QStringLiteral("photo.jpg")), QByteArray("two"));
    // The bare name gains its folder. The file address was absolute already and keeps its text,
    // although its picture has been copied.
    EXPECT_EQ(QString::fromUtf8(readFile(file)),
              QStringLiteral("<img src=\"%1img1.png\"><img src=\"file://%2/photo.jpg\">").arg(temp, other));
}

// A whole contact: headers, merged subject (file macros stay), merged body
// through "email.html", pictures by content id.
TEST(MessageFill, ContactMessageFromWordLikeTemplate)
{
    const QString temp = GetTempDirectory();
    // Bytes above 127 do not fit a plain seven-bit body, so getting them back unchanged also
    // proves the transfer encoding.
    writeFile(temp + QStringLiteral("img1.png"), QByteArray(3000, '\x89'));
    writeFile(temp + QStringLiteral("img2.jpeg"), QByteArray(2000, '\xff'));
    writeFile(temp + QStringLiteral("template.html"),
              "<p>Dear [%COL_2%], [%FILE_note.txt%]</p><img src=\"img1.png\"><img src=\"img2.jpeg\">");
    const QStringList images{QStringLiteral("img1.png"), QStringLiteral("img2.jpeg")};
    // This happens once for the template, before any contact is merged. The folder can stay empty
    // because the list holds the names just as the template writes them.
    ReplaceImageRefsWithCid(temp + QStringLiteral("template.html"), images, QString());

    const QString folder = makeTempSubdir(QStringLiteral("texts"));
    writeFile(folder + QStringLiteral("/note.txt"), "see you");
    TEmailerSetup job = makeJob();
    // The body's file macro is filled from this folder, so "[%FILE_note.txt%]" becomes "see you"
    // there.
    job.TextFileFolder = folder;
    job.SvrReplyToEmailAddr = QStringLiteral("a@shop.example, b@shop.example");
    // The first cell goes into the subject and needs header encoding for its accent. The second
    // loses its outer blanks in the merge, which gives "Dear Eva Novak," in the body.
    const Built b = buildFor(job, images, QStringLiteral("eva@example.net"),
                             {QStringLiteral("\u00c9va"), QStringLiteral(" Eva Novak ")});

    EXPECT_EQ(headerOf(b.parsed, QStringLiteral("Subject")), QStringLiteral("Offer for \u00c9va [%FILE_note.txt%]"));
    EXPECT_EQ(headerOf(b.parsed, QStringLiteral("To")), QStringLiteral("eva@example.net"));
    const QJsonObject from = b.parsed.value(QStringLiteral("from")).toArray().first().toObject();
    EXPECT_EQ(from.value(QStringLiteral("name")).toString(), job.SvrSenderName);
    EXPECT_EQ(from.value(QStringLiteral("address")).toString(), job.SvrUserName);
    const QJsonArray replyTo = b.parsed.value(QStringLiteral("reply-to")).toArray();
    // One text with a comma has to arrive as two separate addresses. ASSERT guards the access to
    // the second one below.
    ASSERT_EQ(replyTo.size(), 2);
    EXPECT_EQ(replyTo[1].toObject().value(QStringLiteral("address")).toString(), QStringLiteral("b@shop.example"));

    const QString expectedBody =
        QStringLiteral("<p>Dear Eva Novak, see you</p><img src=\"cid:img1\"><img src=\"cid:img2\">");
    // The part may end in a line break that the template does not have, so it is trimmed here; the
    // file is compared exactly.
    EXPECT_EQ(htmlOf(b.parsed).trimmed(), expectedBody);
    EXPECT_EQ(QString::fromUtf8(readFile(temp + QStringLiteral("email.html"))), expectedBody);
    // The Content-ID header carries angle brackets, while the "cid:" address in the HTML leaves
    // them out.
    EXPECT_EQ(payloadOf(partWithCid(b.parsed, QStringLiteral("<img1>"))), QByteArray(3000, '\x89'));
    EXPECT_EQ(payloadOf(partWithCid(b.parsed, QStringLiteral("<img2>"))), QByteArray(2000, '\xff'));
    // The content is one repeated byte and no real JPEG, so the type has to come from the file's
    // ending.
    EXPECT_EQ(partWithCid(b.parsed, QStringLiteral("<img2>")).value(QStringLiteral("type")).toString(),
              QStringLiteral("image/jpeg"));
}

// A letter without pictures still carries its text: HTML alone is a spam sign.
TEST(MessageFill, NoPicturesNoAttachmentsGivesTextAndHtml)
{
    writeFile(tempFile(QStringLiteral("template.html")), "<p>[%COL_1%]</p>");
    const Built b = buildFor(makeJob(), {}, QStringLiteral("x@example.net"), {QStringLiteral("Hi")});
    const QJsonArray parts = b.parsed.value(QStringLiteral("parts")).toArray();
    // The list counts the container too: first the multipart, then its two parts. Plain text comes
    // before HTML because readers of multipart/alternative prefer the last form they can show.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("multipart/alternative"));
    EXPECT_EQ(parts[1].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("text/plain"));
    // The text is made from the merged HTML: "<p>[%COL_1%]</p>" becomes "<p>Hi</p>" and then "Hi"
    // with a line break.
    EXPECT_EQ(payloadOf(parts[1].toObject()), QByteArray("Hi\r\n"));
    EXPECT_EQ(parts[2].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("text/html"));
    EXPECT_FALSE(b.parsed.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("Reply-To")));
}

// A picture that is gone at setup leaves its number unused instead of
// shifting the others; an attachment follows the pictures.
TEST(MessageFill, MissingPictureKeepsTheOtherNumbers)
{
    const QString temp = GetTempDirectory();
    // An earlier test may have left a picture of this name in the shared folder.
    QFile::remove(temp + QStringLiteral("img1.png"));
    writeFile(temp + QStringLiteral("img2.png"), "second");
    // The references are in their final form already, so this test starts after the renumbering
    // step.
    writeFile(temp + QStringLiteral("template.html"), "<img src=\"cid:img1\"><img src=\"cid:img2\">");
    const QString dir = makeTempSubdir();
    TEmailerSetup job = makeJob();
    job.EmailAttachments = {dir + QStringLiteral("/terms.pdf")};
    writeFile(job.EmailAttachments[0], "%PDF");
    const Built b =
        buildFor(job, {QStringLiteral("img1.png"), QStringLiteral("img2.png")}, QStringLiteral("x@example.net"), {});
    EXPECT_TRUE(partWithCid(b.parsed, QStringLiteral("<img1>")).isEmpty());
    EXPECT_EQ(payloadOf(partWithCid(b.parsed, QStringLiteral("<img2>"))), QByteArray("second"));
    const QJsonArray parts = b.parsed.value(QStringLiteral("parts")).toArray();
    // The outermost container comes first in the list and the attachment last. The attachment's
    // name is given without its folder.
    EXPECT_EQ(parts.first().toObject().value(QStringLiteral("type")).toString(), QStringLiteral("multipart/mixed"));
    EXPECT_EQ(parts.last().toObject().value(QStringLiteral("filename")).toString(), QStringLiteral("terms.pdf"));
    EXPECT_EQ(parts.last().toObject().value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
}

// A cell that tries to smuggle a header in through the merged subject.
TEST(MessageFill, MergedSubjectCannotAddHeaders)
{
    writeFile(tempFile(QStringLiteral("template.html")), "<p>x</p>");
    TEmailerSetup job = makeJob();
    job.EmailSubject = QStringLiteral("Hello [%COL_1%]");
    // Copied as it is, the text after the break would stand on a line of its own and be read as a
    // Bcc header.
    const Built b = buildFor(job, {}, QStringLiteral("x@example.net"),
                             {QStringLiteral("Anna\r\nBcc: someone@example.com")});
    // A long subject may be folded, but a folded line starts with a blank and would not match this
    // text.
    EXPECT_FALSE(headerBlock(b.eml).contains("\r\nBcc:"));
    EXPECT_FALSE(b.parsed.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("Bcc")));
    // MergeMacros trims the cell's outer blanks only; the inner break becomes a blank.
    EXPECT_EQ(headerOf(b.parsed, QStringLiteral("Subject")), QStringLiteral("Hello Anna Bcc: someone@example.com"));
}

// Building succeeds; writing the message (the send) fails, for every
// contact, while the attachment is missing.
TEST(MessageFill, MissingAttachmentFailsEveryMessageAtWriting)
{
    writeFile(tempFile(QStringLiteral("template.html")), "<p>x</p>");
    TEmailerSetup job = makeJob();
    // The folder is there but nothing was written into it.
    job.EmailAttachments = {makeTempSubdir() + QStringLiteral("/gone.pdf")};
    Mime::HtmlMessageBuilder builder;
    SetupMessageBuilder(builder, {}, job.EmailAttachments);
    // One builder serves both contacts, as in a mailing, with a new message for each. The missing
    // file has to fail again for the second contact.
    for (const QString &to : {QStringLiteral("a@example.net"), QStringLiteral("b@example.net")}) {
        Mime::MimeMessage message;
        ASSERT_NO_THROW(FillEmailMessage(message, builder, job, {}, to, QStringList()));
        EXPECT_THROW(message.toBytes(), TarvoloError);
    }
}

TEST(MessageFill, BuildingErrorsRaise)
{
    TEmailerSetup job = makeJob();
    Mime::HtmlMessageBuilder builder;
    Mime::MimeMessage message;
    // Other tests leave a template here, which would let the first call succeed.
    QFile::remove(tempFile(QStringLiteral("template.html")));
    EXPECT_THROW(FillEmailMessage(message, builder, job, {}, QStringLiteral("a@example.net"), QStringList()),
                 TarvoloError);
    // With a template in place the first error is gone, so the second throw can only come from the
    // reply address.
    writeFile(tempFile(QStringLiteral("template.html")), "<p>x</p>");
    job.SvrReplyToEmailAddr = QStringLiteral("no address here");
    EXPECT_THROW(FillEmailMessage(message, builder, job, {}, QStringLiteral("a@example.net"), QStringList()),
                 TarvoloError);
}
