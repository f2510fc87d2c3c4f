/*
 * Drives the main window through its controls and checks what it hands on. Harness replaces the
 * dialogs and follow-up windows with hooks that record what they were given and return prepared
 * answers. Values go from the browsed or typed fields through send() into recorded TEmailerSetup
 * jobs, or through the settings store and the journal folder into a later window. Tests that
 * depend on stored settings or journals therefore write them first and create the Harness
 * afterwards, and those that check what was stored read it back through a new store object.
 */
#include "ui/uMain.h"
#include "ui/uMainControls.h"
#include "ui/uSearchEditPanel.h"

#include "core/JobJournal.h"
#include "core/Settings.h"
#include "platform/settings/AppSettingsStorage.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include "FindControl.h"
#include "UiHookGuard.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// One request for an open-file dialog as the hook received it, kept so that tests can check the
// start folder, the filter text and whether several files were allowed.
struct DialogCall {
    QString startDir;
    QString filter;
    bool multi = false;
};

// The main window with every dialog answered by the test.
struct Harness {
    // Declaration order matters: the guard must exist before the window and before the two
    // references below, which are bound to its lists. It is also destroyed after the window.
    UiHookGuard hooks;
    TfmMain w;
    // Used up from the front, one entry for each dialog. An empty entry, or no entry left, acts as
    // a cancelled dialog.
    QList<QStringList> answers; // what the next open-file dialogs return
    QList<DialogCall> calls;
    QStringList &messages = hooks.notes;
    QStringList &errors = hooks.errors;
    // Filled together with servers by the send window hook, so the same index in both lists
    // belongs to the same send.
    QList<TEmailerSetup> jobs;
    QList<TEmailSvr> servers;
    QList<TEmailerSetup> checked; // jobs checked before their send
    // What the check before a send returns; false stands for a user who does not want to go on.
    bool goOnAfterCheck = true;
    QStringList questions;   // Yes/No questions asked, as "yes: text" or "no: text" by their default
    QList<bool> yesAnswers;  // the next answers; No when none is left

    Harness()
    {
        // The call is recorded before it is answered, so a cancelled dialog is counted in calls as
        // well.
        UiHooks::setOpenFilesHook([this](QWidget *, const QString &dir, const QString &filter, bool multi) {
            calls.append({dir, filter, multi});
            return answers.isEmpty() ? QStringList() : answers.takeFirst();
        });
        // The folder dialog has a fixed result and does not take from answers. An answer queued by
        // browse() for a folder field therefore stays in the queue for the next file dialog.
        UiHooks::setFolderHook([](QWidget *, const QString &) { return QStringLiteral("/picked/folder"); });
        w.Hooks().confirmJobBeforeSend = [this](QWidget *, const TEmailerSetup &job) {
            checked.append(job);
            return goOnAfterCheck;
        };
        w.Hooks().openSendWindow = [this](QWidget *, const TEmailSvr &svr, const TEmailerSetup &job) {
            servers.append(svr);
            jobs.append(job);
        };
        // The default only goes into the recorded text. With no answer left the && stops before
        // takeFirst(), which must not be called on an empty list, and the reply is No even where
        // the default is Yes.
        w.Hooks().askYesNo = [this](QWidget *, const QString &question, bool defaultYes) {
            questions << (defaultYes ? QStringLiteral("yes: ") : QStringLiteral("no: ")) + question;
            return !yesAnswers.isEmpty() && yesAnswers.takeFirst();
        };
        // The window was constructed before this body ran, so it is shown only now that all hooks
        // are in place; whatever it asks from here on reaches them.
        w.show();
    }

    template<typename T> T *get(const char *name) { return child<T>(w, name); }
    // The answer has to be queued before the click, because the dialog hook is called while the
    // click is being handled.
    void browse(const char *pathEdit, const QStringList &answer)
    {
        answers.append(answer);
        QTest::mouseClick(get<TPathEdit>(pathEdit)->browseButton(), Qt::LeftButton);
    }
    void link(const char *name) { QTest::mouseClick(get<TLinkLabel>(name), Qt::LeftButton); }
    // Replaces the text by key presses but does not move the focus out of the field, so a list
    // path typed this way is not loaded into the column box.
    void type(const char *pathEdit, const QString &text)
    {
        QLineEdit *edit = get<TPathEdit>(pathEdit)->edit();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QComboBox *columns() { return get<QComboBox>("cmbSelectColumn"); }
    QStringList columnItems()
    {
        QStringList items;
        for (int i = 0; i < columns()->count(); ++i)
            items.append(columns()->itemText(i));
        return items;
    }
    void send() { QTest::mouseClick(get<QPushButton>("btSendEmail"), Qt::LeftButton); }
};

// Writes the bytes under the given name in a temporary folder and returns the full path. The name
// matters to the tests, since its ending decides how the list is taken and it turns up in messages
// and journal names.
QString writeList(const QString &name, const QByteArray &csv)
{
    const QString path = makeTempSubdir(QStringLiteral("lists")) + u'/' + name;
    writeFile(path, csv);
    return path;
}

} // namespace

TEST(TfmMainWorkflow, FirstStartShowsTheEmptyJobAtTheOrigin)
{
    Harness h;
    // No position has been stored here, so the window is expected at the origin.
    EXPECT_EQ(h.w.pos(), QPoint(0, 0));
    for (const char *edit : {"deSelectMailingList", "deSelectEmailTemplate", "deTextMacrosFolder"})
        EXPECT_TRUE(h.get<TPathEdit>(edit)->text().isEmpty()) << edit;
    EXPECT_EQ(h.columns()->count(), 0);
    EXPECT_TRUE(h.get<QLineEdit>("edtEmailMsgSubject")->text().isEmpty());
    EXPECT_EQ(h.get<TFileList>("jflEmailAtt")->count(), 0);
    auto *filter = h.get<QGroupBox>("ckgbFilterData");
    EXPECT_TRUE(filter->isCheckable());
    EXPECT_FALSE(filter->isChecked());
    auto *builder = h.get<TSearchEditPanel>("sepDatasetFilter");
    EXPECT_FALSE(builder->isEnabled()) << "unticked disables the builder";
    // No list has been chosen yet, so the builder has no columns to offer and says so in its
    // caption. Ticking the group further down enables it all the same.
    EXPECT_EQ(builder->Caption(), QStringLiteral("No datasource assigned"));
    EXPECT_EQ(builder->MaxEditPanels(), 1);
    EXPECT_EQ(SearchOpNames(builder->SearchOps()),
              (QStringList{"equals", "starts with", "between", "greater than", "less than"}));
    filter->setChecked(true);
    EXPECT_TRUE(builder->isEnabled());

    QStringList labels;
    // Collects the text of every label at any depth, so the check does not depend on how the
    // window is laid out. A text that is missing is named by the message of its own EXPECT.
    for (QLabel *l : h.w.findChildren<QLabel *>())
        labels.append(QString(l->text()).remove(u'&')); // as shown: the underlined letter is no character
    for (const char *text : {"Select mailing list data file (*.CSV, *.XLS, *.XLSX)",
                             "Select the column that contains e-mail address",
                             "Select email template (*.HTML, *.RTF, *.DOC, *.DOCX)",
                             "Select folder containing text files (for text-file macros) (optional)", "Email subject",
                             "Email attachments (optional)", "Add", "Remove selected", "Remove all", "Tarvolo ",
                             "Home Edition "})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(QString(h.get<QPushButton>("btnValidateEmailAddr")->text()).remove(u'&'), QStringLiteral("Validate email addresses"));
    EXPECT_EQ(QString(h.get<QPushButton>("btTemplatePreview")->text()).remove(u'&'), QStringLiteral("Template Preview"));
    EXPECT_EQ(QString(h.get<QPushButton>("btLivePreview")->text()).remove(u'&'), QStringLiteral("Live Preview"));
    EXPECT_EQ(QString(h.get<QPushButton>("btSendEmail")->text()).remove(u'&'), QStringLiteral("Send email"));
    EXPECT_EQ(QString(h.get<QPushButton>("btExit")->text()).remove(u'&'), QStringLiteral("Exit"));
    EXPECT_EQ(h.get<QGroupBox>("gbMailMergeConfig")->title(), QStringLiteral("Mail merge configuration"));
}

TEST(TfmMainWorkflow, ChoosingAListFillsTheColumnsAndPicksTheAddressColumn)
{
    // third.csv has an address in the third field of its first row, hence index 2. none.csv has
    // none in its first row and ends at 0, which is the first column and also the one holding the
    // address of its second row. empty.csv gives no columns, and -1 is what a combo box without a
    // selection reports.
    const struct {
        const char *name;
        QByteArray csv;
        QStringList items;
        int selected;
    } cases[] = {
        {"third.csv", "Ann,Smith,ann@example.org,x\nBob,Jones,bob@example.org,y\n",
         {"COL_1", "COL_2", "COL_3", "COL_4"}, 2},
        {"none.csv", "Ann,Smith\nbob@example.org,x\n", {"COL_1", "COL_2"}, 0},
        {"empty.csv", "", {}, -1},
    };
    Harness h;
    // One window takes all three lists in turn, so each case also shows that the columns of the
    // list before are replaced and not added to.
    for (const auto &c : cases) {
        const QString path = writeList(QString::fromLatin1(c.name), c.csv);
        h.browse("deSelectMailingList", {path});
        EXPECT_EQ(h.get<TPathEdit>("deSelectMailingList")->text(), path);
        EXPECT_EQ(h.columnItems(), c.items) << c.name;
        EXPECT_EQ(h.columns()->currentIndex(), c.selected) << c.name;
    }
    // One dialog for each of the three lists; loading a chosen file asks nothing further.
    ASSERT_EQ(h.calls.size(), 3);
    EXPECT_EQ(h.calls[0].filter,
              QStringLiteral("All supported formats (*.csv, *.xlsx, *.xls, *.ods)|*.csv;*.xlsx;*.xls;*.ods|Comma-separated "
                             "values files (*.csv)|*.csv|Excel workbooks (*.xlsx, *.xls)|*.xlsx;*.xls|OpenDocument "
                             "spreadsheets (*.ods)|*.ods"));
    EXPECT_FALSE(h.calls[0].multi);
    EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join(u'\n').toStdString();

    // Cancelling changes nothing; a typed path leaves the columns alone.
    const QString shown = h.get<TPathEdit>("deSelectMailingList")->text();
    // The empty answer is what a cancelled dialog returns, and the path shown must survive it.
    h.browse("deSelectMailingList", {});
    EXPECT_EQ(h.get<TPathEdit>("deSelectMailingList")->text(), shown);
    // again.csv has a single field and so a single column. The path typed next names another list,
    // but the field is not left, so COL_1 stays.
    h.browse("deSelectMailingList", {writeList(QStringLiteral("again.csv"), "a@b.cd\n")});
    h.type("deSelectMailingList", QStringLiteral("/typed/list.csv"));
    EXPECT_EQ(h.columnItems(), QStringList{QStringLiteral("COL_1")});
}

TEST(TfmMainWorkflow, AListGivenOnTheCommandLineIsTakenAsIfChosen)
{
    Harness h;
    const QString path = writeList(QStringLiteral("given.csv"), "Ann,ann@example.org\nBob,bob@example.org\n");
    // The same results as after browsing are expected: the path in its field, two columns, and
    // index 1 for the address in the second field. Only the dialog is left out.
    h.w.OpenListFile(path);
    EXPECT_EQ(h.get<TPathEdit>("deSelectMailingList")->text(), path);
    EXPECT_EQ(h.columnItems(), (QStringList{QStringLiteral("COL_1"), QStringLiteral("COL_2")}));
    EXPECT_EQ(h.columns()->currentIndex(), 1);
    EXPECT_TRUE(h.calls.isEmpty()) << "no file dialog";
}

TEST(TfmMainWorkflow, UnreadableListIsReportedAndLeavesNoColumns)
{
    Harness h;
    // A good list comes first, so that there are columns to lose when the next one fails.
    h.browse("deSelectMailingList", {writeList(QStringLiteral("good.csv"), "a,b@c.de\n")});
    ASSERT_EQ(h.columns()->count(), 2);
    auto *builder = h.get<TSearchEditPanel>("sepDatasetFilter");
    EXPECT_EQ(builder->Items(), (QStringList{"COL_1", "COL_2"}));
    // The ending is one the file dialog offers, but the content is no workbook. The failure is
    // expected among the errors with the file's name, while the path stays in its field.
    const QString bad = writeList(QStringLiteral("bad.xlsx"), "this is not a workbook");
    h.browse("deSelectMailingList", {bad});
    ASSERT_EQ(h.errors.size(), 1);
    EXPECT_TRUE(h.errors[0].contains(QStringLiteral("bad.xlsx"))) << h.errors[0].toStdString();
    EXPECT_EQ(h.get<TPathEdit>("deSelectMailingList")->text(), bad);
    EXPECT_EQ(h.columns()->count(), 0);
    EXPECT_EQ(builder->Items(), (QStringList{"COL_1", "COL_2"})) << "the filter keeps its columns";
}

TEST(TfmMainWorkflow, TickedFilterGoesIntoTheJob)
{
    Harness h;
    h.browse("deSelectMailingList", {writeList(QStringLiteral("city.csv"), "a@b.org,London\nc@d.org,Paris\n")});
    h.type("deSelectEmailTemplate", QStringLiteral("/t.html"));
    auto *builder = h.get<TSearchEditPanel>("sepDatasetFilter");
    EXPECT_EQ(builder->Items(), (QStringList{"COL_1", "COL_2"}));
    ASSERT_EQ(builder->EditPanels(), 1);
    auto *filter = h.get<QGroupBox>("ckgbFilterData");
    filter->setChecked(true);
    TEditPanel *row = builder->EditPanel(0);
    // Index 1 is COL_2, the city. The operator is looked up by its text, so the row does not
    // depend on the order of the operators.
    row->cmbField->setCurrentIndex(1);
    row->cmbOperator->setCurrentIndex(row->cmbOperator->findText(QStringLiteral("equals")));
    QTest::keyClicks(row->txtCriteriaA, QStringLiteral("London"));
    h.send();
    // Only the tick changes between the two sends; column, operator and value stay in the row. The
    // empty condition of the second job is thus due to the tick alone.
    filter->setChecked(false);
    h.send();
    ASSERT_EQ(h.jobs.size(), 2);
    // The builder is asked after it was unticked and still returns its condition, so it can be
    // compared with the first job. In that text the column and the value each stand in braces, as
    // {COL_2} and {London}.
    EXPECT_EQ(h.jobs[0].ListDataFilterCondition, builder->GetConditionText());
    EXPECT_TRUE(h.jobs[0].ListDataFilterCondition.contains(QStringLiteral("{COL_2}")))
        << h.jobs[0].ListDataFilterCondition.toStdString();
    EXPECT_TRUE(h.jobs[0].ListDataFilterCondition.contains(QStringLiteral("{London}")));
    EXPECT_TRUE(h.jobs[1].ListDataFilterCondition.isEmpty()) << "unticked ignores the condition";
}

TEST(TfmMainWorkflow, ATickedFilterWithoutItsColumnSaysSoAndStartsNothing)
{
    Harness h;
    int previews = 0, checks = 0;
    // The preview hook only counts and returns a null pointer in place of a dialog. It must still
    // return something of the right type, as the window expects a result.
    h.w.Hooks().createPreview = [&](QWidget *, const TEmailerSetup &, bool, int &) {
        ++previews;
        return std::unique_ptr<QDialog>();
    };
    h.w.Hooks().openJobCheck = [&](QWidget *, const TEmailerSetup &) { ++checks; };
    h.browse("deSelectMailingList", {writeList(QStringLiteral("city.csv"), "a@b.org,London\n")});
    h.type("deSelectEmailTemplate", QStringLiteral("/t.html"));
    h.get<QGroupBox>("ckgbFilterData")->setChecked(true);
    TEditPanel *row = h.get<TSearchEditPanel>("sepDatasetFilter")->EditPanel(0);
    ASSERT_EQ(row->cmbField->currentIndex(), -1) << "a new list leaves the filter's column empty";
    QTest::keyClicks(row->txtCriteriaA, QStringLiteral("London"));
    for (const char *button : {"btLivePreview", "btCheckJob", "btSendEmail"})
        QTest::mouseClick(h.get<QPushButton>(button), Qt::LeftButton);
    // Three buttons and three equal messages: each press is refused once, and none of them adds a
    // message of its own.
    EXPECT_EQ(h.messages, QStringList(3, QStringLiteral("Choose the column to filter on.")));
    EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join(u'\n').toStdString();
    // The sum covers previews, job checks, sends and the check before a send, so the refusal has
    // to come ahead of all four.
    EXPECT_EQ(previews + checks + int(h.jobs.size()) + int(h.checked.size()), 0);

    // Without a value the row filters nothing, so nothing is missing.
    row->txtCriteriaA->clear();
    // The column is still not chosen, but this send goes through. The message count stays at the
    // three from before.
    h.send();
    EXPECT_EQ(h.jobs.size(), 1);
    EXPECT_EQ(h.messages.size(), 3);
}

TEST(TfmMainWorkflow, TemplateAndFolderChoices)
{
    Harness h;
    const QString list = writeList(QStringLiteral("l.csv"), "x@y.org\n");
    // The list is chosen through a dialog first, because the start folder of the template dialog
    // is expected to be the folder of that file.
    h.browse("deSelectMailingList", {list});
    h.browse("deSelectEmailTemplate", {QStringLiteral("/t/letter.docx")});
    EXPECT_EQ(h.get<TPathEdit>("deSelectEmailTemplate")->text(), QStringLiteral("/t/letter.docx"));
    ASSERT_EQ(h.calls.size(), 2);
    EXPECT_EQ(h.calls[1].filter,
              QStringLiteral("All supported formats (*.htm, *.html, *.rtf, *.docx, *.doc)|*.htm;*.html;*.rtf;*.docx;"
                             "*.doc|HTML files (*.htm, *.html)|*.htm;*.html|RTF documents (*.rtf)|*.rtf|Word documents "
                             "(*.docx, *.doc)|*.docx;*.doc"));
    EXPECT_FALSE(h.calls[1].multi);
    // One dialog: only its folder carries over.
    EXPECT_EQ(h.calls[1].startDir, QFileInfo(list).absolutePath());
    h.browse("deSelectEmailTemplate", {});
    EXPECT_EQ(h.get<TPathEdit>("deSelectEmailTemplate")->text(), QStringLiteral("/t/letter.docx"));

    // The path comes from the folder hook. The empty answer passed here is not used.
    h.browse("deTextMacrosFolder", {});
    EXPECT_EQ(h.get<TPathEdit>("deTextMacrosFolder")->text(), QStringLiteral("/picked/folder"));
}

TEST(TfmMainWorkflow, SendChecksTheListAndTheTemplateFirst)
{
    Harness h;
    // Both list and template are missing, yet one message is expected for this press, the one
    // about the list. Once a list is typed, the second press gets as far as the template. The
    // checks run in this order and stop at the first that fails.
    h.send();
    h.type("deSelectMailingList", writeList(QStringLiteral("typed.csv"), "a@b.org\n"));
    h.send();
    EXPECT_EQ(h.messages, (QStringList{QStringLiteral("Error. A list data file has not been selected."),
                                       QStringLiteral("Error. An email template file has not been selected.")}));
    EXPECT_TRUE(h.jobs.isEmpty());
}

TEST(TfmMainWorkflow, SendHandsTheJobAndTheServerToTheSendWindow)
{
    {
        // The block ends before the Harness is created, so the settings are stored and this store
        // object is gone when the window reads them.
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        s.FEmailSvr.SvrName = QStringLiteral("smtp.example.org");
        s.FEmailSvr.SvrPort = 465;
        s.FEmailSvr.SvrPassword = QStringLiteral("pw");
        s.FEmailSvr.SvrUserName = QStringLiteral("me@example.org");
        s.FEmailSvr.SvrSenderName = QStringLiteral("Me");
        s.FEmailSvr.SvrReplyToEmailAddr = QStringLiteral("r@example.org");
        s.FEmailSvr.SvrThrottling = {true, 5, 300};
        SaveSettings(store, s);
    }
    Harness h;
    const QString dir = makeTempSubdir(QStringLiteral("att"));
    QStringList files;
    // The order is deliberately not alphabetical: files[0] is b.txt, files[1] is A.txt and
    // files[2] is c.txt. The list box and the job are later expected to order them differently.
    for (const char *name : {"b.txt", "A.txt", "c.txt"}) {
        files.append(dir + u'/' + QString::fromLatin1(name));
        writeFile(files.last(), "x");
    }
    h.answers.append({files[0], files[2]});
    h.link("lblAttAdd");
    // b.txt is chosen a second time. The list ends as b, c, A: a path already there is not added
    // again, and new ones go to the end.
    h.answers.append({files[1], files[0]});
    h.link("lblAttAdd");
    EXPECT_EQ(h.calls.last().filter, QStringLiteral("All files (*.*)|*.*"));
    EXPECT_TRUE(h.calls.last().multi);
    EXPECT_EQ(h.get<TFileList>("jflEmailAtt")->Paths(), (QStringList{files[0], files[2], files[1]}));

    const QString typedList = writeList(QStringLiteral("typed.csv"), "a@b.org\n");
    // Typed but not left, so the columns of this list are never loaded. That is why the job
    // carries -1 as its address column and is sent nonetheless.
    h.type("deSelectMailingList", typedList);
    h.type("deSelectEmailTemplate", QStringLiteral("/typed/t.html"));
    h.type("deTextMacrosFolder", QStringLiteral("/macros"));
    QTest::keyClicks(h.get<QLineEdit>("edtEmailMsgSubject"), QStringLiteral("Hi [%COL_1%]"));
    QTest::keyClicks(h.get<QLineEdit>("edtEmailCc"), QStringLiteral("[%COL_3%]; x@example.org"));
    QTest::keyClicks(h.get<QLineEdit>("edtEmailBcc"), QStringLiteral("audit@example.org"));
    // A path with macros is typed into the dialog of "Add with macros...".
    QTimer::singleShot(0, [] {
        // The click on the link below returns only when its modal dialog is closed. The timer is
        // therefore set before the click and fires inside the dialog's own event loop, where the
        // dialog is the active modal widget.
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<TPathEdit *>(QStringLiteral("edtAttMacros"))->setText(QStringLiteral("inv/[%COL_2%].pdf"));
        // Accepting ends the dialog's event loop; without it the click would not return and the
        // test would hang.
        static_cast<QDialog *>(dialog)->accept();
    });
    h.link("lblAttAddMacros");
    h.get<QGroupBox>("ckgbFilterData")->setChecked(false);
    h.send();
    ASSERT_EQ(h.jobs.size(), 1);
    const TEmailerSetup &job = h.jobs[0];
    EXPECT_EQ(job.ListDataFile, typedList);
    EXPECT_EQ(job.ListDataFile_EmailColIndex, -1);
    EXPECT_EQ(job.EmailTemplateFile, QStringLiteral("/typed/t.html"));
    EXPECT_EQ(job.EmailSubject, QStringLiteral("Hi [%COL_1%]"));
    EXPECT_EQ(job.TextFileFolder, QStringLiteral("/macros"));
    // Works on a copy. removeAll() returns how many entries it took out, so the 1 shows that the
    // macro path is there exactly once, wherever it stands.
    QStringList attachments = job.EmailAttachments;
    EXPECT_EQ(attachments.removeAll(QStringLiteral("inv/[%COL_2%].pdf")), 1);
    // The job has the files in name order, A, b, c, although the list box held them as b, c, A.
    EXPECT_EQ(attachments, (QStringList{files[1], files[0], files[2]}));
    EXPECT_EQ(job.EmailCc, QStringLiteral("[%COL_3%]; x@example.org"));
    EXPECT_EQ(job.EmailBcc, QStringLiteral("audit@example.org"));
    EXPECT_TRUE(job.EmailReplyTo.isEmpty());
    // The sender's details from the server settings are copied into the job, while the password is
    // checked in the server record that goes to the send window beside it.
    EXPECT_EQ(job.SvrUserName, QStringLiteral("me@example.org"));
    EXPECT_EQ(job.SvrSenderName, QStringLiteral("Me"));
    EXPECT_EQ(job.SvrReplyToEmailAddr, QStringLiteral("r@example.org"));
    EXPECT_TRUE(job.ListDataFilterCondition.isEmpty());
    EXPECT_EQ(h.servers[0].SvrName, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(h.servers[0].SvrPassword, QStringLiteral("pw"));
    EXPECT_EQ(h.servers[0].SvrThrottling.SvrThrottleSending_IntervalSecs, 300);
    EXPECT_TRUE(h.messages.isEmpty());
    ASSERT_EQ(h.checked.size(), 1) << "the job is checked before it is sent";
    EXPECT_EQ(h.checked[0].EmailSubject, job.EmailSubject);

    // A check the user does not want to go on from sends nothing.
    h.goOnAfterCheck = false;
    // The check is reached a second time, but its false keeps the job from the send window: two
    // checks and still one job.
    h.send();
    EXPECT_EQ(h.checked.size(), 2);
    EXPECT_EQ(h.jobs.size(), 1);
}

TEST(TfmMainWorkflow, RemovingAttachments)
{
    Harness h;
    h.answers.append({QStringLiteral("/a/1"), QStringLiteral("/a/2"), QStringLiteral("/a/3"), QStringLiteral("/a/4")});
    h.link("lblAttAdd");
    auto *list = h.get<TFileList>("jflEmailAtt");
    h.link("lblAttRemoveSelected");
    EXPECT_EQ(list->count(), 4) << "nothing selected, nothing removed";
    // Rows 3, 1 and 2 are selected in that order. The list expected after the next press lacks
    // just /a/2, which is row 1, the topmost of the three.
    for (int row : {3, 1, 2})
        list->item(row)->setSelected(true);
    h.link("lblAttRemoveSelected");
    EXPECT_EQ(list->Paths(), (QStringList{QStringLiteral("/a/1"), QStringLiteral("/a/3"), QStringLiteral("/a/4")}));
    h.link("lblAttRemoveAll");
    EXPECT_EQ(list->count(), 0);
}

TEST(TfmMainWorkflow, LastUsedValuesComeBackAndAreSavedOnClose)
{
    const QString list = writeList(QStringLiteral("remembered.csv"), "Ann,ann@example.org,x\n");
    // This attachment exists on disk while /gone.pdf does not. Both are expected back in the list,
    // so a remembered path is kept even when its file is missing.
    const QString attachment = makeTempSubdir() + QStringLiteral("/a.pdf");
    writeFile(attachment, "%PDF");
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        s.FEmailSvr.SvrPassword = QStringLiteral("secret-pw");
        s.FLastUsed.FListDataFile = list;
        // The address is in the second column, so a guess would give COL_2. Storing COL_3 makes it
        // visible that the remembered column wins over the guess.
        s.FLastUsed.FListEmailColName = QStringLiteral("COL_3");
        s.FLastUsed.FEmailTemplateFile = QStringLiteral("/t.rtf");
        s.FLastUsed.FEmailSubject = QStringLiteral("Subject");
        s.FLastUsed.FEmailCc = QStringLiteral("boss@example.org");
        s.FLastUsed.FTextMacrosFolder = QStringLiteral("/m");
        s.FLastUsed.FEmailAttachmentList = {attachment, QStringLiteral("/gone.pdf")};
        // Left of and far below an ordinary screen, so the position cannot be used as it is.
        s.FLastUsed.WinX = -400;
        s.FLastUsed.WinY = 3000;
        s.FLastUsed.PrvWinW = 640;
        SaveSettings(store, s);
    }
    {
        Harness h;
        // Saved on a screen that has gone: it opens on the one there is.
        QApplication::processEvents();
        // The frame is compared and not just the inner area, so the title bar has to be on the
        // screen too. Both rectangles are taken after the pending events have run, when the window
        // has its final place.
        const QRect screen = h.w.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(h.w.frameGeometry())) << h.w.frameGeometry().x() << "," << h.w.frameGeometry().y();
        EXPECT_EQ(h.get<TPathEdit>("deSelectMailingList")->text(), list);
        EXPECT_EQ(h.columnItems(), (QStringList{"COL_1", "COL_2", "COL_3"}));
        EXPECT_EQ(h.columns()->currentIndex(), 2);
        EXPECT_EQ(h.get<TPathEdit>("deSelectEmailTemplate")->text(), QStringLiteral("/t.rtf"));
        EXPECT_EQ(h.get<QLineEdit>("edtEmailMsgSubject")->text(), QStringLiteral("Subject"));
        EXPECT_EQ(h.get<QLineEdit>("edtEmailCc")->text(), QStringLiteral("boss@example.org"));
        EXPECT_EQ(h.get<TPathEdit>("deTextMacrosFolder")->text(), QStringLiteral("/m"));
        EXPECT_EQ(h.get<TFileList>("jflEmailAtt")->Paths(), (QStringList{attachment, QStringLiteral("/gone.pdf")}));
        EXPECT_FALSE(h.get<QGroupBox>("ckgbFilterData")->isChecked());
        EXPECT_EQ(h.w.Settings().FEmailSvr.SvrPassword, QStringLiteral("secret-pw"));

        // Some values are changed and others left as loaded, so that the store can be checked for
        // both: the new subject, column and Bcc as well as the untouched Cc.
        h.columns()->setCurrentIndex(1);
        h.get<QLineEdit>("edtEmailMsgSubject")->setText(QStringLiteral("Changed"));
        h.get<QLineEdit>("edtEmailBcc")->setText(QStringLiteral("[%COL_2%]"));
        h.link("lblAttRemoveAll");
        h.w.move(25, 35);
        // Exit closes the window, and closing is what writes the settings. No other call in this
        // block saves them.
        QTest::mouseClick(h.get<QPushButton>("btExit"), Qt::LeftButton);
        EXPECT_FALSE(h.w.isVisible());
        EXPECT_TRUE(h.errors.isEmpty());
    }
    TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
    TSettings s;
    LoadSettings(store, s);
    EXPECT_EQ(s.FLastUsed.FListEmailColName, QStringLiteral("COL_2"));
    EXPECT_EQ(s.FLastUsed.FEmailSubject, QStringLiteral("Changed"));
    EXPECT_EQ(s.FLastUsed.FEmailCc, QStringLiteral("boss@example.org"));
    EXPECT_EQ(s.FLastUsed.FEmailBcc, QStringLiteral("[%COL_2%]"));
    EXPECT_TRUE(s.FLastUsed.FEmailAttachmentList.isEmpty());
    EXPECT_EQ(s.FLastUsed.WinX, 25);
    EXPECT_EQ(s.FLastUsed.WinY, 35);
    EXPECT_EQ(s.FLastUsed.PrvWinW, 640) << "the preview's geometry is kept as read";
    EXPECT_EQ(s.FEmailSvr.SvrPassword, QStringLiteral("secret-pw"));
    // The password comes back through LoadSettings, yet its plain text must not appear in the
    // settings file.
    EXPECT_FALSE(readFile(store.FileName()).contains("secret-pw"));
}

TEST(TfmMainWorkflow, AStoredPasswordThatCannotBeReadIsToldAndKept)
{
    QString keyFile, storeFile;
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        s.FEmailSvr.SvrPassword = QStringLiteral("kept-pw");
        SaveSettings(store, s);
        // Both names are taken while a store object is at hand, because the key file is moved and
        // removed between the windows further down.
        keyFile = store.KeyFileName();
        storeFile = store.FileName();
    }
    // The key's bytes are remembered, so that it can be shown later that the very same key was put
    // back.
    const QByteArray key = readFile(keyFile);
    // Moved and not deleted: the stored password stays as it is but cannot be read until the key
    // returns.
    ASSERT_TRUE(QFile::rename(keyFile, keyFile + QStringLiteral(".away")));
    {
        Harness h;
        // The message is not there as soon as the window is shown, so the event loop has to run
        // until it comes, for at most five seconds.
        ASSERT_TRUE(waitUntil([&] { return !h.messages.isEmpty(); }, 5000));
        EXPECT_EQ(h.messages.size(), 1);
        EXPECT_TRUE(h.messages.constFirst().startsWith(QStringLiteral("The stored SMTP password could not be read")))
            << h.messages.constFirst().toStdString();
        // The window works on with an empty password. Closing it next saves the settings, which is
        // the moment when the stored one could be lost.
        EXPECT_TRUE(h.w.Settings().FEmailSvr.SvrPassword.isEmpty());
        h.w.close();
        EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join(u'\n').toStdString();
    }
    // Closing did not store an empty password: with its key back, it reads.
    QFile::remove(keyFile);
    // QFile::rename() does not overwrite an existing file and returns false instead, so any key
    // file written in the meantime was removed just before.
    ASSERT_TRUE(QFile::rename(keyFile + QStringLiteral(".away"), keyFile));
    ASSERT_EQ(readFile(keyFile), key);
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        LoadSettings(store, s);
        EXPECT_EQ(s.FEmailSvr.SvrPassword, QStringLiteral("kept-pw"));
        EXPECT_FALSE(StoredPasswordUnreadable(store));
    }
    // With the key gone for good, a password entered anew replaces it.
    QFile::remove(keyFile);
    {
        Harness h;
        // Stands for a user who types a new password in the setup dialog and accepts it; true
        // reports the acceptance and the server record is changed in place.
        h.w.Hooks().runSetup = [](QWidget *, TEmailSvr &svr) {
            svr.SvrPassword = QStringLiteral("new-pw");
            return true;
        };
        // The setup is opened only after the message has come, so the new password is entered into
        // a window that has already dealt with the unreadable one.
        ASSERT_TRUE(waitUntil([&] { return !h.messages.isEmpty(); }, 5000));
        h.w.findChild<QAction *>(QStringLiteral("mnuSetup"))->trigger();
        h.w.close();
    }
    TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
    TSettings s;
    LoadSettings(store, s);
    EXPECT_EQ(s.FEmailSvr.SvrPassword, QStringLiteral("new-pw"));
    EXPECT_FALSE(readFile(storeFile).contains("new-pw"));
}

TEST(TfmMainWorkflow, RememberedColumnNotInTheListSelectsNothing)
{
    const QString list = writeList(QStringLiteral("two.csv"), "Ann,ann@example.org\n");
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        s.FLastUsed.FListDataFile = list;
        // The list has two columns, so COL_5 cannot be found in it.
        s.FLastUsed.FListEmailColName = QStringLiteral("COL_5");
        s.FLastUsed.FEmailTemplateFile = QStringLiteral("/t.html");
        SaveSettings(store, s);
    }
    Harness h;
    EXPECT_EQ(h.columns()->count(), 2);
    // No column is guessed in its place, although the second one holds an address. The job carries
    // the missing choice on as -1, and the send is not held up by it.
    EXPECT_EQ(h.columns()->currentIndex(), -1);
    h.send();
    ASSERT_EQ(h.jobs.size(), 1);
    EXPECT_EQ(h.jobs[0].ListDataFile_EmailColIndex, -1);
}

TEST(TfmMainWorkflow, ClosingGoesOnWhenTheSettingsCannotBeWritten)
{
    // A file where the settings folder belongs.
    writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tarvolo Home Edition"), "x");
    Harness h;
    h.w.close();
    // The failed save is told once, with the folder's name, and the window closes regardless, so
    // the user is not kept in a program that cannot store its settings.
    EXPECT_FALSE(h.w.isVisible());
    ASSERT_EQ(h.errors.size(), 1);
    EXPECT_TRUE(h.errors[0].contains(QStringLiteral("Tarvolo Home Edition"))) << h.errors[0].toStdString();
}

TEST(TfmMainWorkflow, AnUnfinishedEarlierRunOfTheSameJobIsOfferedForResuming)
{
    Harness h;
    // These are the questions about resuming. The Yes/No questions go to h.questions, and the end
    // of this test relies on the two being counted apart.
    QStringList questions;
    QList<TfmMain::THooks::ResumeAnswer> answers;
    bool tick = false;
    h.w.Hooks().askResume = [&](QWidget *, const QString &question, bool &resendUnconfirmed) {
        questions << question;
        // The tick is handed back through the reference and the choice through the return value.
        // answers has to hold an entry for each question, as takeFirst() needs a list that is not
        // empty.
        resendUnconfirmed = tick;
        return answers.takeFirst();
    };
    const QString dir = makeTempSubdir(QStringLiteral("resume"));
    writeFile(dir + QStringLiteral("/t.html"), "<p>Hi</p>");
    h.browse("deSelectMailingList", {writeList(QStringLiteral("members.csv"), "a@b.org\nc@d.org\ne@f.org\n")});
    h.type("deSelectEmailTemplate", dir + QStringLiteral("/t.html"));
    h.get<QLineEdit>("edtEmailMsgSubject")->setText(QStringLiteral("News"));

    // The first send: a new journal in the journal folder, nothing asked.
    h.send();
    ASSERT_EQ(h.jobs.size(), 1);
    // A copy and not a reference, because h.jobs grows with later sends and may move its elements.
    const TEmailerSetup first = h.jobs[0];
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(first.JournalFile.startsWith(JournalFolder() + u'/')) << first.JournalFile.toStdString();
    EXPECT_TRUE(first.JournalFile.endsWith(QStringLiteral(" members.csv.csv")));
    EXPECT_FALSE(first.JournalResume);
    EXPECT_FALSE(first.JournalFingerprint.isEmpty());

    // That run stopped after one contact was sent and one went unconfirmed.
    QDir().mkpath(JournalFolder());
    // The send window hook only records the job, so no journal has been written; this puts one at
    // the path the job was given. Row 1 is sent, row 2 unconfirmed, and the third contact has no
    // row at all.
    writeFile(first.JournalFile, "row,address,outcome,detail,message_id,time\r\n"
                                 "1,a@b.org,sent,250 ok,1@x,2026-03-01T10:00:00+01:00\r\n"
                                 "2,c@d.org,unconfirmed,lost,2@x,2026-03-01T10:00:01+01:00\r\n");
    const QDateTime started(QDate(2026, 3, 1), QTime(10, 0));
    // The job information ties the journal to the job by its fingerprint, which is how the next
    // send finds it. The 3 is the number of contacts, and the false marks a run that has not
    // decided them all.
    WriteJournalJobInfo(first.JournalFile, {first.JournalFingerprint, first.ListDataFile, started, 3, false});

    // One answer for each of the next three sends, taken in this order.
    answers = {TfmMain::THooks::ResumeAnswer::Cancel, TfmMain::THooks::ResumeAnswer::SendToTheRest,
               TfmMain::THooks::ResumeAnswer::SendToEveryone};
    h.send(); // cancelled: no send window
    EXPECT_EQ(h.jobs.size(), 1);
    ASSERT_EQ(questions.size(), 1);
    // Only the sent contact counts as done, hence 1 of 3. The unconfirmed one is listed by its
    // address, so that the user can decide about it.
    EXPECT_TRUE(questions[0].contains(QStringLiteral("1 of 3 contacts"))) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QLocale().toString(started, QLocale::ShortFormat)));
    EXPECT_TRUE(questions[0].contains(QStringLiteral("\nc@d.org"))) << questions[0].toStdString();

    tick = true;
    h.send();
    ASSERT_EQ(h.jobs.size(), 2);
    // Resuming goes on in the same journal, and the tick set above arrives in the job as
    // JournalResendUnconfirmed.
    EXPECT_EQ(h.jobs[1].JournalFile, first.JournalFile);
    EXPECT_TRUE(h.jobs[1].JournalResume);
    EXPECT_TRUE(h.jobs[1].JournalResendUnconfirmed);

    h.send(); // everyone again: a journal of its own
    ASSERT_EQ(h.jobs.size(), 3);
    EXPECT_NE(h.jobs[2].JournalFile, first.JournalFile);
    EXPECT_FALSE(h.jobs[2].JournalResume);

    // Another subject is another job.
    h.get<QLineEdit>("edtEmailMsgSubject")->setText(QStringLiteral("Other news"));
    h.send();
    // Still the three questions from before: the subject is part of what makes a job, so the
    // journal of "News" does not match this one and nothing is asked.
    EXPECT_EQ(questions.size(), 3);
    EXPECT_FALSE(h.jobs.last().JournalResume);
    h.get<QLineEdit>("edtEmailMsgSubject")->setText(QStringLiteral("News"));

    // A journal edited into nonsense is refused with its name and line.
    const QByteArray kept = readFile(first.JournalFile);
    writeFile(first.JournalFile, "row,address,outcome,detail,message_id,time\r\n1,a@b.org,maybe,,,\r\n");
    const qsizetype jobsBefore = h.jobs.size();
    h.send();
    EXPECT_EQ(h.jobs.size(), jobsBefore);
    ASSERT_EQ(h.errors.size(), 1);
    EXPECT_TRUE(h.errors[0].contains(first.JournalFile + QStringLiteral(", line 2"))) << h.errors[0].toStdString();
    // The good journal is put back, since the part below needs it readable.
    writeFile(first.JournalFile, kept);

    // A run that decided every contact is not offered for resuming; sending
    // it to everyone again is asked first, No being the default.
    WriteJournalJobInfo(first.JournalFile, {first.JournalFingerprint, first.ListDataFile, started, 3, true});
    // The first send is answered No and starts nothing, the second Yes and starts one job.
    h.yesAnswers = {false, true};
    h.send();
    EXPECT_EQ(questions.size(), 3);
    EXPECT_EQ(h.jobs.size(), jobsBefore);
    ASSERT_EQ(h.questions.size(), 1);
    // The time expected is that of the journal's last row, 10:00:01 at +01:00, converted to local
    // time and written in the default locale as the window does. The count in brackets covers the
    // one contact sent.
    EXPECT_EQ(h.questions[0],
              QStringLiteral("no: members.csv was sent to every contact on %1 (1 sent). Send it to every contact again?")
                  .arg(QLocale().toString(QDateTime::fromString(QStringLiteral("2026-03-01T10:00:01+01:00"),
                                                                Qt::ISODate)
                                              .toLocalTime(),
                                          QLocale::ShortFormat)));
    h.send();
    ASSERT_EQ(h.jobs.size(), jobsBefore + 1);
    EXPECT_NE(h.jobs.last().JournalFile, first.JournalFile) << "everyone again: a journal of its own";
    EXPECT_FALSE(h.jobs.last().JournalResume);
}

// A crash during a send must not leave the window showing another job: the
// choices are stored before the send window opens, that is before the first
// contact.
TEST(TfmMainWorkflow, TheChoicesAreStoredWhenASendStarts)
{
    Harness h;
    const QString dir = makeTempSubdir(QStringLiteral("stored"));
    writeFile(dir + QStringLiteral("/t.html"), "<p>Hi</p>");
    const QString list = writeList(QStringLiteral("b.csv"), "Ann,ann@example.org\n");
    h.browse("deSelectMailingList", {list});
    h.type("deSelectEmailTemplate", dir + QStringLiteral("/t.html"));
    h.get<QLineEdit>("edtEmailMsgSubject")->setText(QStringLiteral("For list B"));
    TLastUsed storedAtOpen;
    // Replaces the hook set by Harness, so h.jobs stays empty here. The store is read inside the
    // hook, because a look after send() returns could not tell whether the choices were saved
    // before or after the window opened.
    h.w.Hooks().openSendWindow = [&](QWidget *, const TEmailSvr &, const TEmailerSetup &) {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        LoadSettings(store, s);
        storedAtOpen = s.FLastUsed;
    };
    h.send();
    EXPECT_EQ(storedAtOpen.FListDataFile, list);
    EXPECT_EQ(storedAtOpen.FListEmailColName, QStringLiteral("COL_2"));
    EXPECT_EQ(storedAtOpen.FEmailTemplateFile, dir + QStringLiteral("/t.html"));
    EXPECT_EQ(storedAtOpen.FEmailSubject, QStringLiteral("For list B"));
}

// After a send that ended with contacts undecided (stopped, or the program
// killed), the next start offers that job, not the one the window last
// showed, and sends only to the rest in that run's journal.
TEST(TfmMainWorkflow, AStartAfterAnUnfinishedSendOffersThatJob)
{
    // The question contains a date in the default locale, and the expected text below is built
    // with the same one. Setting it here fixes the format for both.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString dir = makeTempSubdir(QStringLiteral("offer"));
    writeFile(dir + QStringLiteral("/b.html"), "<p>Hi [%COL_1%]</p>");
    const QString listA = writeList(QStringLiteral("a.csv"), "Al,al@example.org\n");
    const QString listB = writeList(QStringLiteral("b.csv"), "Bo,bo@example.org\nCy,cy@example.org\nDi,di@example.org\n");
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        // List A is what the window last showed, while the stopped run belongs to list B, so the
        // two cannot be mistaken for each other in the checks.
        s.FLastUsed.FListDataFile = listA;
        s.FLastUsed.FEmailSubject = QStringLiteral("For list A");
        SaveSettings(store, s);
    }
    // The run of list B that stopped after one contact.
    TEmailerSetup b;
    b.ListDataFile = listB;
    b.ListDataFile_EmailColIndex = 1;
    b.EmailTemplateFile = dir + QStringLiteral("/b.html");
    b.EmailSubject = QStringLiteral("For [%COL_1%]");
    b.ListDataFilterCondition = QStringLiteral(" {COL_1} {greater than} {A}\r\n");
    // Taken after the job's fields are filled in, since the fingerprint is computed from them.
    // Changing a field below this line would leave the journal belonging to another job.
    b.JournalFingerprint = JobFingerprint(b);
    QDir().mkpath(JournalFolder());
    const QString journal = NewJournalPath(JournalFolder(), b, QDateTime::currentDateTime());
    // One of the three contacts of list B has a row, which gives the "1 of 3" in the question.
    writeFile(journal, "row,address,outcome,detail,message_id,time\r\n"
                       "1,bo@example.org,sent,250 ok,1@x,2026-03-01T10:00:00Z\r\n");
    TJournalJobInfo info = JournalJobInfoOf(b);
    // The total is filled in separately from what the job yields; the question needs it to say how
    // many contacts there are.
    info.total = 3;
    WriteJournalJobInfo(journal, info);
    // "yes: " in front means that Yes is the default of this question. The time is that of the
    // journal's only row, 10:00 UTC shown as local time.
    const QString question = QStringLiteral("yes: The send of b.csv stopped on %1 with 1 of 3 contacts decided. "
                                            "Send to the rest?")
                                 .arg(QLocale().toString(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).toLocalTime(),
                                                         QLocale::ShortFormat));
    {
        Harness h;
        // Set after the window is shown and still in time, because the question only comes once
        // waitUntil() lets the event loop run.
        h.yesAnswers = {true};
        ASSERT_TRUE(waitUntil([&] { return !h.jobs.isEmpty(); }, 5000)) << h.questions.join(u'\n').toStdString();
        EXPECT_EQ(h.questions, QStringList{question});
        const TEmailerSetup &sent = h.jobs[0];
        EXPECT_EQ(sent.ListDataFile, listB);
        EXPECT_EQ(sent.ListDataFile_EmailColIndex, 1);
        EXPECT_EQ(sent.EmailTemplateFile, b.EmailTemplateFile);
        EXPECT_EQ(sent.EmailSubject, b.EmailSubject);
        EXPECT_EQ(sent.ListDataFilterCondition, b.ListDataFilterCondition);
        // The run goes on in the journal it stopped in, and as nobody was asked about unconfirmed
        // contacts, they are not to be sent again.
        EXPECT_EQ(sent.JournalFile, journal);
        EXPECT_TRUE(sent.JournalResume);
        EXPECT_FALSE(sent.JournalResendUnconfirmed);
        // The window shows that job, and it is what the store now holds.
        EXPECT_EQ(h.get<TPathEdit>("deSelectMailingList")->text(), listB);
        EXPECT_EQ(h.get<QLineEdit>("edtEmailMsgSubject")->text(), b.EmailSubject);
        EXPECT_EQ(h.columns()->currentText(), QStringLiteral("COL_2"));
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        LoadSettings(store, s);
        // List A was stored before, so finding list B shows that the offered job has replaced it
        // in the store.
        EXPECT_EQ(s.FLastUsed.FListDataFile, listB);
    }
    {
        // Declined: the window keeps what it showed, and the next start does
        // not ask again.
        Harness h;
        // The send before was only recorded by the hook and added nothing to the journal, so the
        // run still counts as stopped and is offered again.
        h.yesAnswers = {false};
        ASSERT_TRUE(waitUntil([&] { return !h.questions.isEmpty(); }, 5000));
        // The question is recorded before its answer takes effect. The short wait gives a send
        // that started in spite of the No time to show up.
        QTest::qWait(50);
        EXPECT_TRUE(h.jobs.isEmpty());
    }
    {
        Harness h;
        // There is no event to wait for when nothing is expected, so the window just gets some
        // time in which a question could appear.
        QTest::qWait(100);
        EXPECT_TRUE(h.questions.isEmpty()) << h.questions.join(u'\n').toStdString();
        EXPECT_TRUE(h.jobs.isEmpty());
    }
    // The stopped run of list B would otherwise stay in the journal folder and could be offered to
    // a later window.
    QDir(JournalFolder()).removeRecursively();
}

// Send, Validate and Check refuse a path that is no list file with the reason
// and open nothing; the column box no longer shows the list chosen before.
TEST(TfmMainWorkflow, SendValidateAndCheckRefuseWhatIsNotAList)
{
    Harness h;
    int validations = 0, checks = 0;
    h.w.Hooks().openValidationWindow = [&](const QString &, int) { ++validations; };
    h.w.Hooks().openJobCheck = [&](QWidget *, const TEmailerSetup &) { ++checks; };
    const QString good = writeList(QStringLiteral("good.csv"), "Ann,ann@example.org\n");
    const QString text = writeList(QStringLiteral("contacts.txt"), "Ann,ann@example.org\n");
    const QString dir = QFileInfo(text).absolutePath();
    const QString kinds = QStringLiteral("Tarvolo reads lists from .csv, .xls, .xlsx and .ods files.");
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {text, kinds},
        {dir, QStringLiteral("is a folder")},
        {dir + QStringLiteral("/gone.docx"), kinds},
        {dir + QStringLiteral("/gone.csv"), QStringLiteral("does not exist")},
    };
    // The template is a real file, so the list is the one thing left to object to.
    h.get<TPathEdit>("deSelectEmailTemplate")->setText(writeList(QStringLiteral("t.html"), "<p>Hi</p>"));
    for (const auto &c : cases) {
        for (const char *button : {"btSendEmail", "btnValidateEmailAddr", "btCheckJob"}) {
            SCOPED_TRACE(c.path.toStdString() + " " + button);
            // Every combination of path and button begins with the good list and its two columns.
            // The empty column box at the end is then the work of that one button.
            h.browse("deSelectMailingList", {good});
            ASSERT_EQ(h.columns()->count(), 2);
            // setText() changes the path without the focus leaving the field, so nothing has
            // judged it yet when the button is pressed. The single message must come from the
            // button itself.
            h.get<TPathEdit>("deSelectMailingList")->setText(c.path);
            h.messages.clear();
            QTest::mouseClick(h.get<QPushButton>(button), Qt::LeftButton);
            ASSERT_EQ(h.messages.size(), 1);
            EXPECT_TRUE(h.messages[0].contains(c.reason)) << h.messages[0].toStdString();
            EXPECT_TRUE(h.messages[0].contains(c.path)) << h.messages[0].toStdString();
            EXPECT_EQ(h.columns()->count(), 0);
        }
    }
    EXPECT_TRUE(h.jobs.isEmpty());
    EXPECT_TRUE(h.checked.isEmpty());
    EXPECT_EQ(validations, 0);
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join(u'\n').toStdString();
}

// "Write to a folder" below the send button shows its folder field, and the
// send then hands the send window a folder job; without a folder nothing
// starts, files of the job already there are replaced only on Yes, and the
// choice comes back at the next start.
TEST(TfmMainWorkflow, TheDeliverChoiceDrivesTheJob)
{
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        TSettings s;
        s.FEmailSvr.SvrUserName = QStringLiteral("me@example.org");
        SaveSettings(store, s);
    }
    const QString dir = makeTempSubdir(QStringLiteral("deliver"));
    writeFile(dir + QStringLiteral("/t.html"), "<p>Hi</p>");
    // The folder is only named here and not created. The first folder job therefore finds no files
    // in its way.
    const QString out = dir + QStringLiteral("/out");
    {
        Harness h;
        h.browse("deSelectMailingList", {writeList(QStringLiteral("d.csv"), "Ann,ann@example.org\nBo,bo@example.org\n")});
        h.type("deSelectEmailTemplate", dir + QStringLiteral("/t.html"));
        auto *mode = h.get<QComboBox>("cmbDeliverMode");
        auto *folder = h.get<TPathEdit>("deDeliverFolder");
        EXPECT_EQ(mode->currentText(), QStringLiteral("Send"));
        EXPECT_TRUE(folder->isHidden());
        h.send();
        ASSERT_EQ(h.jobs.size(), 1);
        EXPECT_EQ(h.jobs[0].DeliverMode, TDeliverMode::Send);

        mode->setCurrentIndex(mode->findText(QStringLiteral("Write to a folder")));
        EXPECT_TRUE(folder->isVisible());
        h.send();
        // The refusal is a message and the job count stays at 1. Without a folder the send stops
        // before the send window.
        EXPECT_EQ(h.messages, QStringList{QStringLiteral("Choose the folder to write the messages to.")});
        EXPECT_EQ(h.jobs.size(), 1);

        QTest::mouseClick(folder->browseButton(), Qt::LeftButton);
        EXPECT_EQ(folder->text(), QStringLiteral("/picked/folder"));
        // Replaces the folder picked a moment ago, which comes from the hook and not from this
        // test's own files.
        h.type("deDeliverFolder", out);
        h.send();
        ASSERT_EQ(h.jobs.size(), 2);
        EXPECT_EQ(h.jobs[1].DeliverMode, TDeliverMode::Folder);
        EXPECT_EQ(h.jobs[1].DeliverFolder, out);
        // Nothing had to be replaced, so no question was asked and the job has no leave to
        // overwrite.
        EXPECT_FALSE(h.jobs[1].DeliverOverwrite);
        EXPECT_EQ(h.checked.last().DeliverMode, TDeliverMode::Folder) << "the same check first";
        EXPECT_NE(JobFingerprint(h.jobs[1]), JobFingerprint(h.jobs[0])) << "writing files is not sending";

        QDir().mkpath(out);
        // The name is the one the job would use for its second contact: the row number, a hyphen,
        // the address and .eml. One such file is enough to make the window ask.
        writeFile(out + QStringLiteral("/2-bo@example.org.eml"), "kept");
        // No answer is queued, so the hook says No. The question also has No as its default, as
        // replacing files cannot be undone.
        h.send();
        ASSERT_EQ(h.questions.size(), 1);
        EXPECT_TRUE(h.questions[0].startsWith(QStringLiteral("no: "))) << h.questions[0].toStdString();
        EXPECT_TRUE(h.questions[0].contains(QStringLiteral("2-bo@example.org.eml")));
        EXPECT_EQ(h.jobs.size(), 2) << "No writes nothing";
        h.yesAnswers = {true};
        h.send();
        ASSERT_EQ(h.jobs.size(), 3);
        // The Yes reaches the job as DeliverOverwrite.
        EXPECT_TRUE(h.jobs[2].DeliverOverwrite);
        QTest::mouseClick(h.get<QPushButton>("btExit"), Qt::LeftButton);
    }
    // The first window has been closed with Exit and destroyed with its block, so this one can
    // know the choice and the folder only from the stored settings.
    Harness again;
    EXPECT_EQ(again.get<QComboBox>("cmbDeliverMode")->currentText(), QStringLiteral("Write to a folder"));
    EXPECT_EQ(again.get<TPathEdit>("deDeliverFolder")->text(), out);
    EXPECT_TRUE(again.get<TPathEdit>("deDeliverFolder")->isVisible());
}
