// The windows in German: every text a window shows is translated, and no
// text is cut where the English one fits, at scale 1 and 2.

#include "util/Translations.h"

#include "AllWindows.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidget>

#include <optional>

namespace {

// One text of a window, where it stands, and whether it fits there.
struct Text {
    // Serves as the key that pairs an English text with its German one, so it must hold nothing
    // that is translated.
    QString where;
    QString text;
    bool fits = true;
    QString room; // "needs N, has M" when it does not fit
};

// Gives the caption as drawn, without the marks for Alt keys: "&Port" becomes "Port". Of a doubled
// ampersand one is kept, so "A && B" becomes "A & B".
QString shown(const QString &caption) { return QString(caption).remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

// A text that needs exactly the room it has still fits; 120 in 100 does not, and gives "needs 120,
// has 100".
Text fitOf(QWidget *w, const QString &where, const QString &text, int need, int have)
{
    return {where, text, need <= have, QStringLiteral("needs %1, has %2").arg(need).arg(have)};
}

// Every text of the window in a fixed order, with how each fits.
QList<Text> textsOf(QWidget &window)
{
    QList<Text> out{{QStringLiteral("title"), window.windowTitle()}};
    // Class, object name and kind of text, as in "QLabel lblName text". Controls without an object
    // name can share a place, so the order in the list matters as well.
    const auto where = [](QWidget *w, const char *what) {
        return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' ' +
               QLatin1String(what);
    };
    for (QWidget *w : window.findChildren<QWidget *>()) {
        // Names and tips are taken before the check for visibility, so those of hidden controls
        // must be translated too. They have no fixed room and keep the default of fitting.
        if (!w->accessibleName().isEmpty())
            out << Text{where(w, "name"), w->accessibleName()};
        if (!w->toolTip().isEmpty())
            out << Text{where(w, "tip"), w->toolTip()};
        // A hidden control may not have been laid out yet, so its size would say nothing about the
        // fit.
        if (!w->isVisible())
            continue;
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty()) {
            const QRect r = l->contentsRect();
            // A wrapped text has its width given and grows downwards, so heights are compared.
            // Rich text is measured by its size hint, as font metrics would count the tags as
            // letters. In plain text an ampersand marks an Alt key only if the label has a buddy;
            // otherwise it is drawn and must be measured.
            if (l->wordWrap())
                out << fitOf(l, where(l, "text"), l->text(), l->heightForWidth(r.width()), r.height());
            else if (l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
                out << fitOf(l, where(l, "text"), l->text(), l->sizeHint().width(), l->width());
            else
                out << fitOf(l, where(l, "text"), l->text(),
                             l->fontMetrics().horizontalAdvance(l->buddy() ? shown(l->text()) : l->text()),
                             r.width() - 2 * l->margin());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty()) {
            // The size hint covers the button's frame and icon as well as its text.
            out << fitOf(b, where(b, "text"), b->text(), b->sizeHint().width(), b->width());
        } else if (auto *g = qobject_cast<QGroupBox *>(w); g && !g->title().isEmpty()) {
            // The 16 pixels are an allowance beside the title: one 90 wide needs a box of at least
            // 106.
            out << fitOf(g, where(g, "title"), g->title(), g->fontMetrics().horizontalAdvance(shown(g->title())) + 16,
                         g->width());
        } else if (auto *e = qobject_cast<QLineEdit *>(w); e && !e->placeholderText().isEmpty()) {
            out << Text{where(e, "placeholder"), e->placeholderText()};
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Takes every item and not just the chosen one, since the others show when the list is
            // opened.
            for (int i = 0; i < c->count(); ++i)
                out << Text{where(c, "item"), c->itemText(i)};
        } else if (auto *t = qobject_cast<QTreeWidget *>(w)) {
            for (int i = 0; i < t->columnCount(); ++i)
                out << Text{where(t, "column"), t->headerItem()->text(i)};
        }
    }
    // Actions are not widgets, so the loop above does not meet them. Those without a text, such as
    // separators, are left out.
    for (QAction *a : window.findChildren<QAction *>())
        if (!a->text().isEmpty())
            out << Text{QStringLiteral("action ") + a->objectName(), a->text()};
    return out;
}

// Texts that read the same in German: product and protocol names, the
// sample data, and words German shares.
bool sameInGerman(const QString &text)
{
    // The first three alternatives match anywhere, so one slash or at sign exempts a whole text.
    // The anchored ones must match all of it: "1.5 MB" passes as a size, "1.5 MB free" does not.
    static const QRegularExpression data(
        QStringLiteral("Tarvolo|@|/|^[^A-Za-z]*$|^\\W*[A-Za-z]?\\W*$|^(Ann|Bob|Hi|Xy\\.pdf|COL_\\d+|Google|Microsoft 365)$|"
                       "^\\d+\\.\\d+, \\d\\d-[^-]+-\\d{4}$|^[\\d.,]+ [KMGT]?B(ytes)?$"));
    // Compared with their ampersands, so "&Port" is exempt but "Port" is not. A caption whose Alt
    // key moves needs its entry changed here.
    static const QStringList words{QStringLiteral("Cc"),        QStringLiteral("Bcc"),      QStringLiteral("&Port"),
                                   QStringLiteral("&OK"),       QStringLiteral("System:"),  QStringLiteral("Problem"),
                                   QStringLiteral("optional"),  QStringLiteral("OAuth 2.0"), QStringLiteral("STARTTLS"),
                                   QStringLiteral("SSL/TLS"),   QStringLiteral("Home Edition"),
                                   QStringLiteral("English"),   QStringLiteral("Deutsch"),  QStringLiteral("Français"),
                                   QStringLiteral("Español"),   QStringLiteral("Italiano"), QStringLiteral("Polski"),
                                   QStringLiteral("Português (Brasil)")};
    return data.match(text).hasMatch() || words.contains(text.trimmed());
}

// The window lives only in here. The list holds copies of its texts, so it can be compared after
// the window is gone, and the next language starts with a new window.
QList<Text> textsOfWindow(const WindowCase &c)
{
    Shown s(c);
    // Handles what is still queued after the window became active, so that pending layout work is
    // done before sizes are read.
    QApplication::processEvents();
    return textsOf(*s.w);
}

} // namespace

TEST(GermanWindows, EveryTextIsTranslatedAndNoneIsCut)
{
    // Totals over all windows, for the check at the end that the comparison really took place.
    qsizetype pairedAll = 0;
    qsizetype englishAll = 0;
    for (const WindowCase &c : kWindows) {
        // The previous round left German installed, so it must go before the English texts are
        // read.
        RemoveTranslations();
        const QList<Text> english = textsOfWindow(c);
        ASSERT_TRUE(InstallTranslations(QStringLiteral("de"))) << "no German translation in " << TranslationsFolder().toStdString();
        const QList<Text> german = textsOfWindow(c);
        // Paired by place, as a window may show a control a moment later in one run.
        QHash<QString, QList<Text>> byPlace;
        for (const Text &t : english)
            byPlace[t.where] << t;
        QHash<QString, int> seen;
        qsizetype paired = 0;
        for (const Text &de : german) {
            const QList<Text> &there = byPlace[de.where];
            // Counts the texts seen at this place, so the second German text there meets the
            // second English one.
            const int n = seen[de.where]++;
            // A German text without an English partner is not judged; it only lowers the share of
            // pairs checked at the end.
            if (n >= there.size())
                continue;
            const Text &en = there[n];
            ++paired;
            if (de.text == en.text && !sameInGerman(en.text))
                ADD_FAILURE() << c.name << ": English left at " << en.where.toStdString() << ": \""
                              << en.text.toStdString() << '"';
            // A text that is already too long in English is not held against the German one.
            if (en.fits && !de.fits)
                ADD_FAILURE() << c.name << ": cut at " << de.where.toStdString() << ": \"" << de.text.toStdString()
                              << "\" " << de.room.toStdString();
        }
        pairedAll += paired;
        englishAll += english.size();
    }
    // Unpaired texts are skipped silently, so without this bound the test could pass having
    // compared almost nothing. With 200 English texts at least 160 pairs are needed.
    EXPECT_GE(pairedAll, englishAll * 8 / 10) << "the windows differ in their controls";
    // Translations are shared by the whole process, so the tests that follow get back the language
    // of this run.
    InstallTranslations(UiLanguage());
}

// The window tests again, with the language taken from LANG as the program
// takes it, at scale 1 and at scale 2 on a small screen.
TEST(GermanWindows, TheWindowTestsPassUnderAGermanLocale)
{
    // The child runs below set this variable, so a run that has it never starts children of its
    // own.
    if (qEnvironmentVariableIsSet("TARVOLO_TEST_FOLLOW_LANGUAGE"))
        GTEST_SKIP() << "this is the run in German";
    const QString screen = makeTempSubdir() + QStringLiteral("/screen.json");
    // The offscreen platform reads its screens from this file, so the result does not depend on
    // the real display.
    writeFile(screen, R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1600, "height": 1000}]})");
    // Each set in a process of its own: the windows remember where they were.
    const QStringList filters{
        QStringLiteral("GermanWindows.EveryTextIsTranslatedAndNoneIsCut"),
        QStringLiteral("WindowKeyboard.EveryControlHasANameForScreenReaders:"
                       "WindowKeyboard.AcceleratorsAreUniqueAndAltNeverTypesIntoAField"),
        // Where a window opens does not depend on its language; its size does.
        QStringLiteral("WindowPlacement.ThePreviewNeverAsksForMoreThanTheScreen:WindowTexts.*")};
    // Two scales times three filters make six child runs, each with up to 240000 ms or four
    // minutes.
    for (const char *scale : {"1", "2"}) {
        for (const QString &filter : filters) {
            // LC_ALL, LC_MESSAGES and LANGUAGE take precedence over LANG, so they are emptied; a
            // value from the caller's shell could otherwise bring back another language.
            const ProcessResult r = runProcess(
                QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter}, {}, 240000,
                {QStringLiteral("LANG=de_DE.UTF-8"), QStringLiteral("LC_ALL="), QStringLiteral("LC_MESSAGES="),
                 QStringLiteral("LANGUAGE="), QStringLiteral("TARVOLO_TEST_FOLLOW_LANGUAGE=1"),
                 QStringLiteral("QT_SCALE_FACTOR=") + QLatin1String(scale),
                 QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + screen});
            EXPECT_EQ(r.exitCode, 0) << "scale " << scale << '\n' << r.out.toStdString() << r.err.toStdString();
            // A child that ended with 0 before GoogleTest printed its summary would pass the check
            // of the exit code but not this one.
            EXPECT_TRUE(r.out.contains("[  PASSED  ]")) << r.out.toStdString();
        }
    }
}
