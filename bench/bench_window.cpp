// The real window: from the chosen file's confirmation in the Open dialog to
// chart and grid drawn, and the program's peak memory and address space once
// the log is shown.
//   bench_window LOG [runs]
#include "BenchUtil.h"
#include "FileDialogAnswer.h"

#include "ui/CharcoalDarkSlate.h"
#include "ui/LogChart.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window LOG [runs]\n");
        return 2;
    }
    const QString log = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    trySetStyle(CharcoalDarkSlateStyle::Name, false);

    auto *window = new MainWindow({});
    window->resize(1450, 868);
    window->show();
    auto *open = window->findChild<QPushButton *>(QStringLiteral("openButton"));
    if (!QTest::qWaitFor([open] { return open->isEnabled(); }, 5000))
        return 1;
    // What Qt itself takes, beside what a log adds.
    window->repaint();
    const double emptyRssMb = bench::peakRssKb() / 1024.0;
    const double emptyAddressSpaceMb = bench::peakAddressSpaceKb() / 1024.0;

    bench::Clock::time_point clicked;
    QTimer answer;
    bench::answerFileDialogs(answer, log, clicked);

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QTest::qWait(50);
        open->click();
        if (!QTest::qWaitFor([window] { return window->isIdle(); }, 60000))
            return 1;
        window->chart()->repaint();
        window->findChild<QTableView *>(QStringLiteral("grid"))->viewport()->repaint();
        times.push_back(bench::msSince(clicked));
    }
    // The first load is the one a user waits for after starting the
    // program: its memory is touched for the first time.
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("window: chosen file to chart and grid drawn %s: %lld records, first %.1f ms, median %.1f ms "
                "(min %.1f, max %.1f)\n",
                argv[1], static_cast<long long>(window->logTable().recordCount()), first, times[times.size() / 2],
                times.front(), times.back());
    std::printf("window: peak RSS empty %.1f MB, with the log shown %.1f MB\n", emptyRssMb, bench::peakRssKb() / 1024.0);
    // What ulimit -v must allow: glibc's heaps for other threads are
    // reserved in 64 MiB steps, used or not.
    std::printf("window: peak address space empty %.1f MB, with the log shown %.1f MB\n", emptyAddressSpaceMb,
                bench::peakAddressSpaceKb() / 1024.0);
    window->close();
    return 0;
}
