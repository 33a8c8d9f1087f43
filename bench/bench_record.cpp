// The window's PDF record: from the path confirmed in the save dialog to the
// record handed to the desktop, pair by pair against quintara-report --pdf
// on the same log; and the longest time the window's event loop went
// without turning meanwhile, which is what a user feels as a frozen window.
//   bench_record LOG QUINTARA_REPORT [runs]
#include "BenchUtil.h"
#include "FileDialogAnswer.h"

#include "ui/CharcoalDarkSlate.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

namespace {

// Takes the records the window hands to the desktop, which would start a
// viewer for each.
class DesktopStandIn : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl &) {}
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintara"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_record LOG QUINTARA_REPORT [runs]\n");
        return 2;
    }
    const QString log = QString::fromLocal8Bit(argv[1]);
    const QString report = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    trySetStyle(CharcoalDarkSlateStyle::Name, false);
    QTemporaryDir out;
    const QString record = out.filePath(QStringLiteral("record.pdf"));
    const QString commandRecord = out.filePath(QFileInfo(log).completeBaseName() + QStringLiteral(".pdf"));

    auto *window = new MainWindow({log});
    window->resize(1450, 868);
    window->show();
    auto *save = window->findChild<QPushButton *>(QStringLiteral("recordButton"));
    if (!QTest::qWaitFor([save, window] { return save->isEnabled() && window->isIdle(); }, 60000)) {
        std::fprintf(stderr, "bench_record: the window did not load %s\n", argv[1]);
        return 1;
    }

    bench::Clock::time_point confirmed;
    bench::Clock::time_point handedOver;
    bool done = false;
    // The record is handed over as the job's end is handled.
    QObject::connect(window, &MainWindow::recordFinished, [&] {
        handedOver = bench::Clock::now();
        done = true;
    });
    DesktopStandIn standIn;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &standIn, "open");
    QTimer answer;
    bench::answerFileDialogs(answer, record, confirmed);
    // The event loop's pulse: the longest gap between two turns while a
    // record is written.
    QElapsedTimer pulse;
    double longestStall = 0;
    bool watching = false;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (watching)
            longestStall = std::max(longestStall, double(pulse.nsecsElapsed()) / 1e6);
        pulse.restart();
    });
    heartbeat.start();

    std::vector<double> window_ms, command_ms, ratios;
    for (int run = 0; run <= runs; ++run) {
        QFile::remove(record);
        done = false;
        QTest::qWait(50);
        pulse.restart();
        watching = true;
        save->click();
        if (!QTest::qWaitFor([&done] { return done; }, 600000)) {
            std::fprintf(stderr, "bench_record: the window's record was not handed over\n");
            return 1;
        }
        watching = false;
        const double ours = std::chrono::duration<double, std::milli>(handedOver - confirmed).count();

        QFile::remove(commandRecord);
        QElapsedTimer command;
        command.start();
        QProcess process;
        process.start(report, {QStringLiteral("--pdf"), QStringLiteral("--dir"), out.path(), log});
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            std::fprintf(stderr, "bench_record: quintara-report --pdf failed: %s\n",
                         process.readAllStandardError().constData());
            return 1;
        }
        const double theirs = double(command.nsecsElapsed()) / 1e6;
        if (run == 0)
            continue;  // the first pair fills the caches
        window_ms.push_back(ours);
        command_ms.push_back(theirs);
        ratios.push_back(ours / theirs);
        std::printf("  pair %d: window %.0f ms, quintara-report --pdf %.0f ms, ratio %.3f\n", run, ours, theirs,
                    ours / theirs);
    }
    std::printf("record %s: %lld records; path confirmed to record handed over: median %.0f ms; "
                "quintara-report --pdf median %.0f ms; ratio window/command median %.3f\n",
                argv[1], static_cast<long long>(window->logTable().recordCount()), median(window_ms),
                median(command_ms), median(ratios));
    std::printf("record %s: the longest the window's event loop stood still while a record was written: %.1f ms\n",
                argv[1], longestStall);
    window->close();
    return 0;
}

#include "bench_record.moc"
