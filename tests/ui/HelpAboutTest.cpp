/*
 * Drives the manual window and the About box through their widgets, and checks the manual's pages,
 * pictures and translations as files. The window tests find controls by object name and read the
 * messages and opened links that UiHookGuard collects. The page tests pull anchors, links,
 * captions and picture names out of the HTML with regular expressions and compare each translation
 * with the English page, the translation sources and the copy beside the program. Some tests start
 * other processes: the program that makes the pictures, and this test program itself under a
 * German locale, where an environment variable switches on the test meant for that run.
 */
#include "ui/uAbt.h"
#include "ui/uHelp.h"
#include "util/ByteSize.h"
#include "util/ProductInfo.h"
#include "util/SystemInfo.h"

#include "platform/base/Error.h"

#include "FindControl.h"
#include "UiHookGuard.h"
#include "support/TestSupport.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QTextBrowser>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Counts by object name among the top-level widgets that still exist, hidden ones included. A
// window that is closed but not yet destroyed still counts, so a caller has to wait for the
// destruction before it counts again.
int openManualWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->objectName() == QStringLiteral("fmHelp") ? 1 : 0;
    return n;
}

TEST(TfmHelp, OneManualWindowComesBackToTheFront)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + "/help.html", "<html><body><h1>Manual on disk</h1></body></html>");
    // The program folder of a test has no manual: the built-in copy is shown.
    QPointer<TfmHelp> first = ShowUserManual();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "Tarvolo Home Edition - User manual");
    EXPECT_FALSE(first->testAttribute(Qt::WA_QuitOnClose));
    const QString text = first->findChild<QTextBrowser *>(QStringLiteral("hvHelp"))->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Test email server settings"))) << text.left(200).toStdString();

    // Maximizing first gives the second call something to undo: the same window has to come back
    // in its normal state, not merely be raised.
    first->showMaximized();
    QPointer<TfmHelp> second = ShowUserManual();
    EXPECT_EQ(second, first);
    EXPECT_EQ(openManualWindows(), 1);
    EXPECT_FALSE(first->windowState() & Qt::WindowMaximized);

    // Closing destroys it; the next call makes a new one.
    first->close();
    // The QPointer turns null only when the widget is really deleted, which may come some time
    // after close(). Waiting for it makes sure that the third call cannot simply hand back the old
    // window.
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    QPointer<TfmHelp> third = ShowUserManual();
    ASSERT_TRUE(third);
    EXPECT_EQ(openManualWindows(), 1);
    third->close();

    // Built straight from a path, this window shows the temporary file instead of the built-in
    // copy.
    TfmHelp fromDisk(dir + "/help.html");
    fromDisk.show();
    EXPECT_TRUE(fromDisk.findChild<QTextBrowser *>()->toPlainText().contains("Manual on disk"));
}

// Qt leaves the event loop when the last window that has WA_QuitOnClose is closed, so the manual
// must not count as one. The main window closes on the first turn of the loop, and exec() then has
// to return by itself, before the five-second timer sets stillRunning.
TEST(TfmHelp, DoesNotKeepTheProgramRunningAfterTheMainWindowCloses)
{
    QWidget mainWindow;
    mainWindow.show();
    QPointer<TfmHelp> help = ShowUserManual(&mainWindow);
    ASSERT_TRUE(help && help->isVisible());
    bool stillRunning = false;
    QTimer::singleShot(0, &mainWindow, &QWidget::close);
    QTimer::singleShot(5000, [&] {
        stillRunning = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(stillRunning);
    // If the window is already gone, the QPointer is null and the delete does nothing. Otherwise
    // this removes it, so that later tests do not find it among the top-level widgets.
    delete help;
}

TEST(TfmHelp, AMissingManualIsReportedAndTheWindowStaysEmpty)
{
    UiHookGuard hooks;
    const QString missing = testTempDir() + "/nothing/help/help.html";
    TfmHelp w(missing, QString());
    w.show();
    // Comparing with a list of one element also proves that the message appears only once.
    EXPECT_EQ(hooks.messages, QStringList{"Tarvolo - Home Edition: Can't locate file '" + missing + "'."});
    EXPECT_TRUE(w.findChild<QTextBrowser *>()->toPlainText().isEmpty());
    EXPECT_TRUE(w.isVisible());
}

TEST(TfmHelp, EveryPictureOfTheManualIsThereAtBothScalesAndShows)
{
    const QString manual = sourcePath("resources/help/help.html");
    // A picture is seen here only when src is the first attribute of its tag and stands in double
    // quotes, so the manual has to keep to that form.
    const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
    QStringList pictures;
    for (const QRegularExpressionMatch &m : img.globalMatch(QString::fromUtf8(readFile(manual))))
        pictures << m.captured(1);
    ASSERT_GE(pictures.size(), 8) << "every window has its picture";
    const QString folder = QFileInfo(manual).absolutePath() + u'/';
    for (const QString &picture : pictures) {
        EXPECT_FALSE(QImage(folder + picture).isNull()) << picture.toStdString();
        QString twice = picture;
        twice.insert(twice.lastIndexOf(u'.'), QStringLiteral("@2x"));
        EXPECT_EQ(QImage(folder + twice).size(), QImage(folder + picture).size() * 2) << twice.toStdString();
    }
    // The built-in copy and the one beside the program both find them.
    for (const QString &copy : {QStringLiteral(":/help/help.html"),
                                QFileInfo(guiPath()).absolutePath() + QStringLiteral("/help/help.html")}) {
        TfmHelp w(copy, QString());
        w.show();
        QTextDocument *doc = w.findChild<QTextBrowser *>()->document();
        // The picture is asked for by the relative name the page uses, so an answer shows that
        // names are looked up from the page's own folder. The variant may hold a QImage or a
        // QPixmap, and the check accepts either as long as it is not null.
        const QVariant shown = doc->resource(QTextDocument::ImageResource, QUrl(pictures.first()));
        EXPECT_TRUE(shown.isValid() && !shown.value<QImage>().isNull() ? true : !shown.value<QPixmap>().isNull())
            << copy.toStdString();
        // The style sheet beside it is applied: the title is green.
        QTextBlock title = doc->begin();
        // Stops at the first level 1 heading. Without one the walk ends on an invalid block, which
        // the assertion catches before any format is read from it.
        while (title.isValid() && title.blockFormat().headingLevel() != 1)
            title = title.next();
        ASSERT_TRUE(title.isValid()) << copy.toStdString();
        // A colour from the style sheet ends up in the character format of the text, so it is read
        // from the first fragment of the heading and not from its block.
        EXPECT_EQ(title.begin().fragment().charFormat().foreground().color(), QColor(0x00, 0x40, 0x00))
            << copy.toStdString();
    }
}

// The pictures can be made again from the windows at any time: the program
// runs offscreen at both scales and makes every picture the manual has.
TEST(TfmHelp, ThePicturesCanBeMadeAgainFromTheWindows)
{
    const QString committed = sourcePath("resources/help/images");
    // The English pictures; those of a translated manual are NAME.de.png.
    const QStringList expected = QDir(committed)
                                     .entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)
                                     .filter(QRegularExpression(QStringLiteral("^[^.]+\\.png$")));
    ASSERT_FALSE(expected.isEmpty());
    const QString out = makeTempSubdir(QStringLiteral("shots"));
    // Both runs write into the same folder, so the second has to add its pictures beside those of
    // the first. The listing is compared only after both.
    for (const char *scale : {"1", "2"}) {
        const ProcessResult r = runProcess(QStringLiteral(TARVOLO_SCREENSHOTS_PATH), {out}, {}, 180000,
                                           {QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                                            QStringLiteral("QT_SCALE_FACTOR=") + QLatin1String(scale)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    // Equality works both ways: a committed picture that is no longer made fails, and so does a
    // new one that is not committed. Only names are compared, and below whether each file loads.
    // Pixels are not, so a window may change its look without failing here.
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), expected);
    for (const QString &name : expected)
        EXPECT_FALSE(QImage(out + u'/' + name).isNull()) << name.toStdString();
}

// With --lang the windows speak that language and the pictures carry it in
// their names; a language the windows do not speak makes no pictures at all.
TEST(TfmHelp, ThePicturesOfATranslatedManualAreMadeInItsLanguage)
{
    // The refused run and the German run share this folder. The check that the first left no
    // picture behind also shows that the second starts with none.
    const QString out = makeTempSubdir(QStringLiteral("shots"));
    const QStringList env{QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("QT_SCALE_FACTOR=1")};
    const ProcessResult unknown =
        runProcess(QStringLiteral(TARVOLO_SCREENSHOTS_PATH), {QStringLiteral("--lang"), QStringLiteral("xx"), out}, {},
                   60000, env);
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("not translated into xx")) << unknown.err.toStdString();
    EXPECT_TRUE(QDir(out).entryList({QStringLiteral("*.png")}).isEmpty());

    // The German half needs the compiled translation beside the program. A build without it skips
    // only from here on, after the unknown language has been checked.
    const QString translations = QFileInfo(guiPath()).absolutePath() + QStringLiteral("/translations");
    if (!QFileInfo::exists(translations + QStringLiteral("/tarvolo_de.qm")))
        GTEST_SKIP() << "the windows are not translated into German in this build";
    const ProcessResult german = runProcess(QStringLiteral(TARVOLO_SCREENSHOTS_PATH),
                                            {QStringLiteral("--lang"), QStringLiteral("de"), out}, {}, 180000, env);
    ASSERT_EQ(german.exitCode, 0) << german.err.toStdString();
    // This pattern also shuts out "@", because the program runs at scale 1 only and makes no
    // twins. Each name left then gets the language before its extension, so main.png is expected
    // as main.de.png.
    QStringList expected = QDir(sourcePath("resources/help/images"))
                               .entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)
                               .filter(QRegularExpression(QStringLiteral("^[^.@]+\\.png$")));
    expected.replaceInStrings(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral(".de.png"));
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name).join(u' ').toStdString(),
              expected.join(u' ').toStdString());
}

// What a manual offers to link to and shows: its anchors, the links within
// it and its pictures, with a translation's own pictures (NAME.de.png) read as
// the English ones they stand for.
struct ManualOutline {
    // The lang attribute of the html tag, empty when the page has none.
    QString lang;
    // All but links keep the order of the page and its repeats, so a moved anchor shows up as a
    // difference. The links are sorted and freed of duplicates, since a translated sentence may
    // name them in another order or more often.
    QStringList ids, names, links, pictures, chapters;
};

// Reads the page as text with one pattern for each kind of entry, not with an HTML parser. The
// manuals must therefore keep to the spelling the patterns expect, such as double quotes and the
// attribute order.
ManualOutline outline(const QString &path)
{
    const QString html = QString::fromUtf8(readFile(path));
    // Collects the first captured group of every match, in page order. A pattern must put the
    // wanted text into its first group and write any other group as (?:...), as the one for
    // chapters does.
    const auto all = [&](const char *pattern) {
        QStringList found;
        for (const QRegularExpressionMatch &m : QRegularExpression(QLatin1String(pattern)).globalMatch(html))
            found << m.captured(1);
        return found;
    };
    ManualOutline o;
    // value(0) gives an empty string when nothing matched, where indexing an empty list would be
    // out of range.
    o.lang = all("<html lang=\"([^\"]+)\"").value(0);
    o.ids = all(" id=\"([^\"]+)\"");
    o.names = all("<a name=\"([^\"]+)\"");
    // Takes only targets that begin with "#", which are the links within the page. Links to other
    // pages or sites are not compared.
    o.links = all("href=\"(#[^\"]*)\"");
    o.links.removeDuplicates();
    o.links.sort();
    o.pictures = all("<img src=\"([^\"]+)\"");
    // Takes out a language part before the extension: images/main.de.png becomes images/main.png,
    // and pt_BR goes the same way because the underscore is allowed. A name such as main.png stays
    // as it is, since the pattern needs a second dot before ".png".
    o.pictures.replaceInStrings(QRegularExpression(QStringLiteral("\\.[A-Za-z_]+(\\.png)$")), QStringLiteral("\\1"));
    // An empty anchor may stand before the title. The title itself must be plain text up to the
    // closing tag, or the chapter is not listed.
    o.chapters = all("<h2[^>]*>(?:<a name=\"[^\"]+\"></a>)?([^<]+)</h2>");
    return o;
}

TEST(TfmHelp, EachTranslatedManualHasTheAnchorsAndPicturesOfTheEnglishOne)
{
    const QString folder = sourcePath("resources/help");
    const ManualOutline english = outline(folder + QStringLiteral("/help.html"));
    ASSERT_EQ(english.lang, "en");
    ASSERT_GE(english.ids.size(), 10);
    // The pattern needs two dots, so help.html itself is not among the translations.
    const QStringList translated = QDir(folder).entryList({QStringLiteral("help.*.html")}, QDir::Files, QDir::Name);
    ASSERT_TRUE(translated.contains("help.de.html")) << translated.join(u' ').toStdString();
    for (const QString &file : translated) {
        SCOPED_TRACE(file.toStdString());
        // Takes the part between the first two dots: help.pt_BR.html gives pt_BR. The page itself
        // has to write it with a hyphen, as pt-BR, hence the replacement in the comparison below.
        const QString lang = file.section(u'.', 1, 1);
        const ManualOutline t = outline(folder + u'/' + file);
        EXPECT_EQ(t.lang, QString(lang).replace(u'_', u'-'));
        // Joined into one string, a list that differs is printed whole in the failure message.
        const auto text = [](const QStringList &list) { return list.join(u' ').toStdString(); };
        EXPECT_EQ(text(t.ids), text(english.ids));
        EXPECT_EQ(text(t.names), text(english.names));
        EXPECT_EQ(text(t.links), text(english.links));
        EXPECT_EQ(text(t.pictures), text(english.pictures));
        // Its own pictures, where it has them, are there at both scales.
        const QString html = QString::fromUtf8(readFile(folder + u'/' + file));
        // The raw page is searched again because outline() has already turned names like
        // main.de.png into the English ones. Here the files that the page really names have to
        // exist.
        for (const QRegularExpressionMatch &m :
             QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(html)) {
            QString twice = m.captured(1);
            twice.insert(twice.lastIndexOf(u'.'), QStringLiteral("@2x"));
            EXPECT_FALSE(QImage(folder + u'/' + m.captured(1)).isNull()) << m.captured(1).toStdString();
            EXPECT_FALSE(QImage(folder + u'/' + twice).isNull()) << twice.toStdString();
        }
        // Translated, not a copy: no chapter keeps its English title.
        ASSERT_EQ(t.chapters.size(), english.chapters.size());
        // Titles are compared place by place. The sizes were asserted equal just before, so the
        // index is valid in both lists.
        for (int i = 0; i < t.chapters.size(); ++i)
            EXPECT_NE(t.chapters[i], english.chapters[i]) << t.chapters[i].toStdString();
    }
}

// A caption as the manual quotes it: no accelerator, nothing in brackets at
// its end (file patterns, "(optional)"), no closing colon.
QString quotedCaption(QString caption)
{
    // The brackets go before the colon because they may hide it: "&List file: (*.csv)" loses its
    // "&", then the brackets, and only then ends in the colon that is chopped, which leaves "List
    // file". Several bracketed parts in a row at the end go together.
    caption.remove(u'&');
    caption.remove(QRegularExpression(QStringLiteral("(\\s*\\([^)]*\\))+$")));
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption.simplified();
}

// Every window caption the English manual shows in bold is shown, translated
// as the windows translate it, in bold in the manual of that language.
TEST(TfmHelp, TranslatedManualsQuoteTheWindowsAsTranslated)
{
    const QString folder = sourcePath("resources/help");
    // Line breaks become blanks and simplified() shrinks runs of them, so a caption wrapped over
    // two lines of the HTML still equals its form on one line.
    const auto bold = [](const QString &file) {
        QStringList found;
        const QString html = QString::fromUtf8(readFile(file)).replace(u'\n', u' ');
        for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("<b>([^<]+)</b>")).globalMatch(html))
            found << m.captured(1).simplified();
        return found;
    };
    const QStringList english = bold(folder + QStringLiteral("/help.html"));
    const QStringList translations = QDir(sourcePath("resources/translations"))
                                         .entryList({QStringLiteral("tarvolo_*.ts")}, QDir::Files, QDir::Name);
    // Counts the captions that had a translation to compare with. If it stays at 0 over all
    // languages, the test reports a skip instead of passing without having checked anything.
    int compared = 0;
    for (const QString &ts : translations) {
        // Cuts the language out of the file name: "tarvolo_" has 8 characters and ".ts" has 3, so
        // 11 are not part of it. From tarvolo_pt_BR.ts, with 16 characters, the 5 from position 8
        // on are pt_BR.
        const QString lang = ts.mid(8, ts.size() - 11);
        const QString manual = folder + QStringLiteral("/help.") + lang + QStringLiteral(".html");
        // The windows may be translated into a language that has no manual yet, which is no
        // failure.
        if (!QFileInfo::exists(manual))
            continue;
        // Each caption with the translations it has in any window.
        QMultiHash<QString, QString> translated;
        QXmlStreamReader xml(readFile(sourcePath(QStringLiteral("resources/translations/") + ts)));
        QString source;
        // The loop ends at the end of the document or at the first error. The assertion after it
        // tells the two apart, so a broken file does not pass as a short one.
        while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("source")) {
                // Remembered until the translation element of the same message, which comes after
                // its source in a .ts file. Both texts go through quotedCaption(), so they are
                // compared in the form the manual uses.
                source = quotedCaption(xml.readElementText());
            } else if (xml.name() == QLatin1String("translation")) {
                // Qt marks entries that are not in use with a type, such as "unfinished" or
                // "vanished". Only a translation without this attribute counts, as the windows
                // show the others in English or not at all.
                const bool finished = xml.attributes().value(QLatin1String("type")).isEmpty();
                // Plural texts are no captions; their forms are read over.
                const QString text =
                    quotedCaption(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                if (finished && !text.isEmpty())
                    translated.insert(source, text);
            }
        }
        ASSERT_FALSE(xml.hasError()) << ts.toStdString() << ": " << xml.errorString().toStdString();
        const QStringList shown = bold(manual);
        for (const QString &caption : english) {
            // Bold text that is no caption, or a caption without a finished translation, has no
            // entry here and is passed over.
            const QStringList options = translated.values(caption);
            if (options.isEmpty())
                continue;
            ++compared;
            // The same English caption may be translated differently in two windows, so it is
            // enough that the manual quotes one of the translations.
            const bool quoted = std::any_of(options.begin(), options.end(),
                                            [&](const QString &t) { return shown.contains(t); });
            EXPECT_TRUE(quoted) << lang.toStdString() << ": \"" << caption.toStdString() << "\" as \""
                                << options.join(QStringLiteral("\" or \"")).toStdString() << "\"";
        }
    }
    if (compared == 0)
        GTEST_SKIP() << "no translation of the windows to compare with";
}

TEST(TfmHelp, TheManualSpeaksTheLanguageOfTheWindows)
{
    const QString dir = makeTempSubdir();
    // The pages can be empty because only the path that is chosen is checked, not what it shows.
    for (const char *file : {"help.html", "help.de.html", "help.fr.html", "help.pt_BR.html"})
        writeFile(dir + u'/' + QLatin1String(file), "<html></html>");
    struct Case {
        QStringList languages;
        const char *shown;
    };
    // The languages stand in order of preference and are written with a hyphen, the files with an
    // underscore: pt-BR has to lead to help.pt_BR.html.
    const Case cases[] = {
        {{"de-DE"}, "help.de.html"},
        {{"de"}, "help.de.html"},
        {{"de-AT"}, "help.de.html"},             // the language without its region
        {{"pt-BR"}, "help.pt_BR.html"},
        {{"pt-PT"}, "help.pt_BR.html"},          // another region of it
        {{"ja-JP", "fr-CA"}, "help.fr.html"},    // the first preferred one there is
        {{"en-GB", "de-DE"}, "help.html"},       // English is a choice of its own
        {{"ja-JP"}, "help.html"},
        {{}, "help.html"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfmHelp::LocalizedManual(dir + "/help.html", c.languages), dir + u'/' + QLatin1String(c.shown))
            << c.languages.join(u',').toStdString();
    // A folder without translations, and the program's own manuals.
    const QString bare = makeTempSubdir();
    writeFile(bare + "/help.html", "<html></html>");
    EXPECT_EQ(TfmHelp::LocalizedManual(bare + "/help.html", {"de-DE"}), bare + "/help.html");
    // The same choice has to work among the resources built into the program, where there is no
    // folder on disk to look into.
    EXPECT_EQ(TfmHelp::LocalizedManual(":/help/help.html", {"de-DE"}), ":/help/help.de.html");
    EXPECT_TRUE(TfmHelp::ManualPath({"de-DE"}).endsWith("/help/help.html"))
        << "the program's folder of a test holds no manual";
}

// Started again with a German system; the half below checks what it shows.
TEST(TfmHelp, AGermanSystemGetsTheGermanManual)
{
    // A new process gets the locale from its environment at the start, without disturbing the
    // tests of this one. LANGUAGE, LC_ALL and LC_MESSAGES are blanked because each of them would
    // win over LANG.
    const ProcessResult r = runProcess(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TfmHelpGerman.*")}, {}, 60000,
        {QStringLiteral("TARVOLO_GERMAN_MANUAL=1"), QStringLiteral("LANG=de_DE.UTF-8"), QStringLiteral("LANGUAGE="),
         QStringLiteral("LC_ALL="), QStringLiteral("LC_MESSAGES=")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    // The exit code is also 0 when the test is skipped or the filter finds none. Only this line of
    // the output proves that the German half ran and passed.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.toStdString();
}

TEST(TfmHelpGerman, OpensHelpDeHtml)
{
    // In an ordinary run the result would depend on the language of the machine, so the test runs
    // only when the variable is set by its starter.
    if (!qEnvironmentVariableIsSet("TARVOLO_GERMAN_MANUAL"))
        GTEST_SKIP() << "started by AGermanSystemGetsTheGermanManual";
    // The built-in copy, as the program folder of a test holds no manual.
    QPointer<TfmHelp> help = ShowUserManual();
    ASSERT_TRUE(help);
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("hvHelp"));
    // The browser names a built-in page by its qrc: address, while the paths given to TfmHelp
    // begin with ":/".
    EXPECT_EQ(browser->source().toString(), "qrc:/help/help.de.html");
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Vor dem ersten Versand")))
        << browser->toPlainText().left(200).toStdString();
    help->close();
    // The copy the build puts beside the program.
    const QString beside = QFileInfo(guiPath()).absolutePath() + QStringLiteral("/help/help.html");
    // No languages are passed here, so the German locale of this process has to lead from
    // help.html to help.de.html in the same folder.
    TfmHelp fromDisk(TfmHelp::LocalizedManual(beside));
    fromDisk.show();
    EXPECT_EQ(fromDisk.findChild<QTextBrowser *>()->source(),
              QUrl::fromLocalFile(QFileInfo(guiPath()).absolutePath() + QStringLiteral("/help/help.de.html")));
}

TEST(TfmHelp, TheBuildPutsTheManualBesideTheProgram)
{
    const QString folder = sourcePath("resources/help");
    // Without a dot before the star the pattern takes in help.html as well as its translations.
    const QStringList manuals = QDir(folder).entryList({QStringLiteral("help*.html")}, QDir::Files);
    ASSERT_GE(manuals.size(), 2) << "the English manual and its translations";
    // Compares the contents and not just the names, so an outdated copy in the build folder fails
    // too.
    for (const QString &manual : manuals)
        EXPECT_EQ(readFile(QFileInfo(guiPath()).absolutePath() + "/help/" + manual), readFile(folder + u'/' + manual))
            << manual.toStdString();
    EXPECT_TRUE(TfmHelp::ManualPath({"en-US"}).endsWith("/help/help.html"));
}

QLabel *label(QWidget &w, const char *name) { return child<QLabel>(w, name); }

TEST(TfmAbt, ShowsVersionSystemAndFreeMemory)
{
    // Fixes the language of numbers and dates, so that the expected texts do not depend on the
    // machine. A German locale, for one, writes a decimal comma.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 3 * 1024 * 1024 * 1024 is 3,221,225,472, and half of it 1,610,612,736 bytes, or 1.5 GB in
    // units of 1024. The qint64 at the front keeps the product from being worked out as an int,
    // which it would overflow.
    TfmAbt w(nullptr, [] { return qint64(3) * 1024 * 1024 * 1024 / 2; });
    EXPECT_EQ(w.windowTitle(), "About");
    EXPECT_EQ(label(w, "lblProgVer")->text(), "1.0, " + FormatBuildDate(BuildNumber()));
    EXPECT_EQ(label(w, "lbWinVer")->text(), OperatingSystemName());
    EXPECT_EQ(label(w, "lbWinMem")->text(), "1.5 GB");
    EXPECT_EQ(label(w, "Label10")->text(), "Tarvolo ");
    EXPECT_EQ(label(w, "Label9")->text(), "Home Edition");
    EXPECT_EQ(label(w, "Label1")->text(), WebSiteUrl);
    EXPECT_EQ(label(w, "Label11")->text(), "Software user license agreement");
    EXPECT_FALSE(label(w, "Image1")->pixmap().isNull());

    TfmAbt real; // the system's own free memory
    // The real amount differs from run to run, so only the unit at its end can be checked.
    EXPECT_TRUE(label(real, "lbWinMem")->text().contains(QRegularExpression(" (KB|MB|GB|TB)$")))
        << label(real, "lbWinMem")->text().toStdString();
}

TEST(TfmAbt, LinksOpenThePagesAndABackgroundClickCloses)
{
    UiHookGuard hooks;
    TfmAbt w(nullptr, [] { return qint64(1024); });
    w.show();
    // The hook's list keeps the order of the clicks, so the expected addresses stand in the same
    // order, and Label3 must add nothing between or after them.
    QTest::mouseClick(label(w, "Label1"), Qt::LeftButton);
    QTest::mouseClick(label(w, "Label11"), Qt::LeftButton);
    QTest::mouseClick(label(w, "Label3"), Qt::LeftButton); // plain text: nothing happens
    EXPECT_EQ(hooks.opened, (QStringList{WebSiteUrl, LicenceAgreementUrl}));
    EXPECT_TRUE(w.isVisible());

    for (const char *where : {"Image1", "Shape2", "background"}) {
        TfmAbt box(nullptr, [] { return qint64(1024); });
        box.show();
        // "background" is not the name of a control but stands for the dialog itself. Each place
        // gets a box of its own, since a click that works has closed it.
        QWidget *target = QByteArray(where) == "background" ? static_cast<QWidget *>(&box)
                                                            : box.findChild<QWidget *>(QString::fromLatin1(where));
        ASSERT_NE(target, nullptr) << where;
        const QPoint at = QByteArray(where) == "background" ? QPoint(box.width() - 3, box.height() - 3) : QPoint(2, 2);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        EXPECT_FALSE(box.isVisible()) << where;
        // The result tells accept() apart from a plain close of the dialog, which would leave
        // Rejected.
        EXPECT_EQ(box.result(), QDialog::Accepted) << where;
    }
}

TEST(TfmAbt, AFailedMemoryQueryIsReportedAndTheBoxStillOpens)
{
    UiHookGuard hooks;
    // The return type has to be written out: a body that only throws would make the lambda return
    // void. The exception must not leave the constructor, but become one message and an empty
    // memory label while the other labels are filled as usual.
    TfmAbt w(nullptr, []() -> qint64 { throw TarvoloError(QStringLiteral("The free memory cannot be read.")); });
    EXPECT_EQ(hooks.messages, QStringList{"Tarvolo - Home Edition: The free memory cannot be read."});
    EXPECT_TRUE(label(w, "lbWinMem")->text().isEmpty());
    EXPECT_FALSE(label(w, "lblProgVer")->text().isEmpty());
}

} // namespace
