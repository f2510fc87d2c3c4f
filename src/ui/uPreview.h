#pragma once

#include "core/Preview.h"
#include "core/Records.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QTextDocument;

// The template preview and the live preview: the template, or the merged
// message of each contact row by row, laid out as printed pages.
//
// The opener creates it with a job record, the mode and a row-count result;
// the constructor throws TarvoloError (and no window results) when the
// template, the list or the filter condition cannot be read. In live mode
// the opener shows the window only when the row count is above 0.
class TfmPreview : public QDialog
{
    Q_OBJECT
public:
    TfmPreview(QWidget *AOwner, const TEmailerSetup &AEmailerSetup, bool ALivePreviewMode, int &ARowCount);
    ~TfmPreview() override;

    // Builds and shows the page of the current row (or the template) and
    // updates the row labels. Throws TarvoloError when the page cannot be
    // built; the window stays as it was.
    void UpdatePreview();

    int CurrentRowNo() const { return FCurrentRowNo; }
    int MaxRows() const { return FMaxRows; }
    // Pages of the current layout.
    int PageCount() const;
    // The laid-out document (object name "HtmlViewer1").
    QTextDocument *Document() const { return HtmlViewer1; }

    // Live mode: offers "Send a test message" over this server, built as
    // sendJob (the send's record: sender, attachments, unsubscribe) builds it.
    void SetTestMessageServer(const TEmailSvr &svr, const TEmailerSetup &sendJob);
    // The job the test message of the shown contact is built from.
    TEmailerSetup TestMessageJob() const;

    void FormShow();
    void btPrvClick();
    void btSendTestClick();
    void btNextClick();
    void btPrintClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void updateButtons();
    void paintPages(QPrinter *printer);
    void updatePageStatus();

    bool FLivePreviewMode;
    TEmailerSetup FEmailerSetup;
    std::unique_ptr<TPreviewSource> FSource;
    QString FHTMLTemplateFile;
    int FCurrentRowNo = 0;
    int FMaxRows = 0;
    int FListColCount = 0;
    QStringList FImageSL;

    std::unique_ptr<QPrinter> FPrinter;
    QTextDocument *HtmlViewer1 = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *pnlLivePreview = nullptr;
    QPushButton *btPrv = nullptr;
    QPushButton *btNext = nullptr;
    QLabel *lblPgCnt = nullptr;
    QLabel *lblPrv_To = nullptr;
    QLabel *lblPrv_Subject = nullptr;
    QLabel *lblPrv_Attachments = nullptr;
    QPushButton *btZoomIn = nullptr;
    QPushButton *btZoomOut = nullptr;
    QPushButton *btFitWidth = nullptr;
    QPushButton *btPrint = nullptr;
    QPushButton *btSendTest = nullptr;
    std::optional<TEmailSvr> FTestServer;
    TEmailerSetup FTestJob;
    QPrintPreviewWidget *BegaPreviewFrame1 = nullptr;
    QLabel *lblPageStatus = nullptr;
};
