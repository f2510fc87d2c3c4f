// The longest stall of the window's thread while the windows work on a big
// list: a timer ticks every 10 ms on that thread and the largest gap between
// ticks is what a user would see as a frozen window. Beside it, the peak
// resident memory of each step (the kernel's high-water mark, reset before
// the step) and of the idle window.
//
//     bench_ui_stall [ROWS]      (1,000,000 by default; offscreen)

#include "ui/UiUtil.h"
#include "ui/uEmailAddrValidate.h"
#include "ui/uJobCheck.h"
#include "ui/uMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/uMainControls.h"
#include "ui/uSearchEditPanel.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The largest gap between ticks of a 10 ms timer on this thread.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_worst = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(10);
    }
    qint64 stop()
    {
        tick();
        m_timer.stop();
        return m_worst;
    }
    qint64 elapsed() const { return m_clock.elapsed(); }

private:
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        m_worst = std::max(m_worst, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

// The process's peak resident memory since the last resetPeakMemory, in MB.
double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Sets the peak back to what is resident now.
void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        std::fprintf(stderr, "cannot reset the peak memory through /proc/self/clear_refs\n");
}

struct Figure {
    const char *what;
    qint64 stallMs;
    qint64 totalMs;
    double peakMb;
};

// Runs work from inside the event loop, as a click would, and returns once
// it has returned and done() holds.
Figure measure(const char *what, const std::function<void()> &work, const std::function<bool()> &done = {})
{
    StallMeter meter;
    QEventLoop loop;
    bool returned = false;
    resetPeakMemory();
    const double before = peakMemoryMb();
    meter.start();
    QTimer::singleShot(0, &loop, [&] {
        work();
        returned = true;
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (returned && (!done || done()))
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    const qint64 total = meter.elapsed();
    const Figure f{what, meter.stop(), total, peakMemoryMb()};
    std::printf("%s: stall %lld ms, peak %.0f MB\n  took %lld ms, from %.0f MB\n", f.what,
                static_cast<long long>(f.stallMs), f.peakMb, static_cast<long long>(f.totalMs), before);
    std::fflush(stdout);
    return f;
}

// Closes each modal window once it is up, after its first page is shown, and
// once ready() says so.
void closeModalsWhenShown(bool &closed, const std::function<bool(QDialog *)> &ready = {})
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, &closed, ready] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()); dialog && (!ready || ready(dialog))) {
            dialog->reject();
            closed = true;
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;

    const QString list = dir.path() + QStringLiteral("/big.csv");
    const QString html = dir.path() + QStringLiteral("/t.html");
    {
        QFile f(list);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray chunk;
        for (int i = 1; i <= rows; ++i) {
            // About 80 bytes a contact; one address in fifty is broken.
            const QByteArray n = QByteArray::number(i);
            chunk += "Name " + n + ",Surname " + n + ",p" + n + (i % 50 == 0 ? "" : "@example.com") + ",City "
                     + QByteArray::number(i % 100) + "," + n + " Station Road,Code " + QByteArray::number(i % 10000)
                     + "\n";
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
        QFile t(html);
        if (!t.open(QIODevice::WriteOnly))
            return 1;
        t.write("<html><body><p>Dear [%COL_1%] [%COL_2%],</p><p>Hello from [%COL_4%].</p></body></html>");
    }
    std::printf("%d rows, %.1f MB\n", rows, double(QFile(list).size()) / 1e6);

    UiHooks::setMessageHook([](QWidget *, UiHooks::MessageKind, const QString &, const QString &text) {
        std::printf("message: %s\n", qPrintable(text));
    });
    TfmMain main;
    main.show();
    QApplication::processEvents();
    resetPeakMemory();
    {
        QEventLoop idle;
        QTimer::singleShot(300, &idle, &QEventLoop::quit);
        idle.exec();
    }
    std::printf("idle: peak %.0f MB\n", peakMemoryMb());

    measure("pick the list (columns and address guess)", [&] { main.OpenListFile(list); });

    main.findChild<TPathEdit *>(QStringLiteral("deSelectEmailTemplate"))->setText(html);
    QPushButton *live = main.findChild<QPushButton *>(QStringLiteral("btLivePreview"));
    bool closed = false;
    measure("open the live preview", [&] {
        closeModalsWhenShown(closed);
        live->click();
    });

    auto *filter = main.findChild<QGroupBox *>(QStringLiteral("ckgbFilterData"));
    filter->setChecked(true);
    TEditPanel *row = main.findChild<TSearchEditPanel *>(QStringLiteral("sepDatasetFilter"))->EditPanel(0);
    row->cmbField->setCurrentIndex(3);
    row->cmbOperator->setCurrentText(QStringLiteral("equals"));
    row->txtCriteriaA->setText(QStringLiteral("City 7"));
    closed = false;
    measure("open the live preview filtered (1 row in 100)", [&] {
        closeModalsWhenShown(closed);
        live->click();
    });

    // The whole list again, with a subject, as a send would check it.
    filter->setChecked(false);
    main.findChild<QLineEdit *>(QStringLiteral("edtEmailMsgSubject"))->setText(QStringLiteral("Hello [%COL_1%]"));
    closed = false;
    measure("check job", [&] {
        closeModalsWhenShown(closed, [](QDialog *dialog) {
            auto *check = qobject_cast<TfmJobCheck *>(dialog);
            return check && check->Report().has_value();
        });
        main.findChild<QPushButton *>(QStringLiteral("btCheckJob"))->click();
    });

    TfmEmailAddrValidate validate(&main, list, 2);
    validate.show();
    measure("validate the address column", [&] { validate.btStartClick(); },
            [&] { return !validate.isRunning(); });
    std::printf("  %zu invalid rows\n", validate.invalidRows().size());

    bool cancelled = false;
    measure("start again and cancel after 1 s", [&] {
        validate.btStartClick();
        QTimer::singleShot(1000, &validate, [&] {
            validate.btCancelClick();
            cancelled = true;
        });
    }, [&] { return cancelled && !validate.isRunning(); });

    measure("validate again to the end", [&] { validate.btStartClick(); }, [&] { return !validate.isRunning(); });
    const QString removed = dir.path() + QStringLiteral("/removed.csv");
    UiHooks::setSaveFileHook(
        [&](QWidget *, const QString &, const QString &, const QString &, const QString &) { return removed; });
    measure("remove the invalid contacts", [&] { validate.lblRmvInvalidContactsClick(); });
    std::printf("  removed file %.1f MB, list now %.1f MB\n", double(QFile(removed).size()) / 1e6,
                double(QFile(list).size()) / 1e6);
    UiHooks::setMessageHook({});
    UiHooks::setSaveFileHook({});
    return 0;
}
