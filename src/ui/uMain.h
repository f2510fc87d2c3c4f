#pragma once

#include <QMainWindow>

class QLabel;

// The main window in which a job is put together and sent.
class TfmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmMain(QWidget *parent = nullptr);

private:
    QWidget *createHeaderBand();

    QLabel *imgLogo = nullptr;
};
