#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QWidget;

// The "About" box: version with build date, system name, free memory and the
// two links. The opener shows it modally:
//
//     TfmAbt dlg(this);
//     dlg.exec();
//
// A click on the background, the logo or the header band closes it.
class TfmAbt : public QDialog
{
    Q_OBJECT
public:
    using MemoryQuery = std::function<qint64()>;

    // freeMemory: how the free physical memory is read (the system's, by
    // default); an error it throws is shown and leaves the memory text empty.
    explicit TfmAbt(QWidget *parent = nullptr, MemoryQuery freeMemory = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void FormCreate(const MemoryQuery &freeMemory);
    void Label1Click();
    void Label11Click();
    void Panel1Click();

    QWidget *Shape2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *lblProgVer = nullptr;
    QLabel *lbWinVer = nullptr;
    QLabel *lbWinMem = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label11 = nullptr;
};
