// Pipes and devices where the program expects a file: each is refused with
// "not a regular file" at once, instead of blocking for ever (a FIFO) or
// reading without end (/dev/zero).

#include "core/MergeMacros.h"
#include "core/MessageAssembly.h"
#include "core/TemplateConversion.h"
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "platform/mime/HtmlMessageBuilder.h"
#include "platform/mime/MimeMessage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <sys/stat.h>

namespace {

enum class Special { Fifo, DevZeroLink };

void makeSpecial(Special kind, const QString &path)
{
    if (kind == Special::Fifo)
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
}

struct Case {
    const char *name;
    // Makes what the use reads at `special` and returns the use.
    std::function<std::function<void()>(const QString &dir, const QString &special)> setUp;
    const char *specialName;
};

class SpecialFiles : public ::testing::TestWithParam<std::tuple<Case, Special>>
{
};

TEST_P(SpecialFiles, AreRefusedAsNotARegularFile)
{
    const auto &[c, kind] = GetParam();
    const QString dir = makeTempSubdir();
    const QString special = dir + u'/' + QLatin1String(c.specialName);
    makeSpecial(kind, special);
    const std::function<void()> use = c.setUp(dir, special);
    try {
        use();
        FAIL() << "no error";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("not a regular file"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(special)) << e.message().toStdString();
    }
}

std::function<void()> convert(const QString &path)
{
    return [path] {
        QStringList images;
        ConvertTemplateToHtml(path, images);
    };
}

const Case kCases[] = {
    {"HtmlTemplate", [](const QString &, const QString &s) { return convert(s); }, "t.html"},
    {"RtfTemplate", [](const QString &, const QString &s) { return convert(s); }, "t.rtf"},
    {"DocxTemplate", [](const QString &, const QString &s) { return convert(s); }, "t.docx"},
    {"DocTemplate", [](const QString &, const QString &s) { return convert(s); }, "t.doc"},
    {"TemplatePicture",
     [](const QString &dir, const QString &) {
         writeFile(dir + QStringLiteral("/t.html"), "<p><img src=\"pic.png\"></p>");
         return convert(dir + QStringLiteral("/t.html"));
     },
     "pic.png"},
    {"Attachment",
     [](const QString &, const QString &s) {
         return std::function<void()>([s] {
             Mime::HtmlMessageBuilder builder;
             SetupMessageBuilder(builder, {}, {s});
         });
     },
     "a.pdf"},
    {"MessagePart",
     [](const QString &dir, const QString &s) {
         return std::function<void()>([dir, s] {
             // Past the check at set-up, the message itself refuses it too.
             writeFile(dir + QStringLiteral("/body.html"), "<p>Hi</p>");
             Mime::HtmlMessageBuilder builder;
             builder.addAttachment(s);
             builder.loadHtmlFromFile(dir + QStringLiteral("/body.html"));
             Mime::MimeMessage message;
             message.from = {QString(), QStringLiteral("me@example.com")};
             message.to = {{QString(), QStringLiteral("you@example.com")}};
             builder.fillMessage(message);
             message.toBytes();
         });
     },
     "b.pdf"},
    {"CsvList", [](const QString &, const QString &s) { return std::function<void()>([s] { LoadListTable(s); }); },
     "l.csv"},
    {"WorkbookList", [](const QString &, const QString &s) { return std::function<void()>([s] { LoadListTable(s); }); },
     "l.xlsx"},
    {"TextFileMacro",
     [](const QString &dir, const QString &) {
         return std::function<void()>([dir] { MergeMacros(QStringLiteral("[%FILE_note.txt%]"), {}, dir); });
     },
     "note.txt"},
};

INSTANTIATE_TEST_SUITE_P(Uses, SpecialFiles,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Special::Fifo, Special::DevZeroLink)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == Special::Fifo ? "Fifo" : "DevZero");
                         });

} // namespace
