// Print: the chart image and the page of a loaded log, as the window writes
// them, and the quintara-report command as a whole process.
//   bench_report LOG [runs] [path of quintara-report]
#include "BenchUtil.h"

#include "chart/LogChartDesign.h"
#include "core/LoadedLog.h"
#include "print/ReportRows.h"
#include "print/ReportPage.h"
#include "ui/LogChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_report LOG [runs] [quintara-report]\n");
        return 2;
    }
    const QString log = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    const LoadedLog read = readLog(log);
    const ReportTableLines lines(read.table, RegionalFormat::fromLocale(QLocale()));

    LogChart chart;
    const LogChartSeries series = designLogChart(chart.model());
    chart.resize(1400, 800);
    prepareLogChart(chart.model(), series);
    chart.model().beginUpdate();
    setLogChartValues(series, logChartValues(read.table));
    chart.model().endUpdate();
    chart.renderToImage();  // the reduction is cached once the chart has been on screen

    QTemporaryDir dir;
    qint64 pageBytes = 0;
    const double print = bench::medianMs(runs, [&] {
        const auto files = writeReportFiles(dir.path() + QLatin1Char('/'), ReportChart::of(chart.renderToImage()),
                                            read.preparationName, read.preparationDate, lines);
        pageBytes = QFileInfo(files->pagePath).size();
    });
    std::printf("print %s: %lld records, page %.1f MB, image 1400x800, median %.1f ms\n", argv[1],
                static_cast<long long>(read.table->recordCount()), pageBytes / 1048576.0, print);

    if (argc > 3) {
        const QString command = QString::fromLocal8Bit(argv[3]);
        QTemporaryDir out;
        const double process = bench::medianMs(runs, [&] {
            QProcess::execute(command, {QStringLiteral("--dir"), out.path(), log});
        });
        std::printf("quintara-report %s as a process: median %.1f ms\n", argv[1], process);
    }
    return 0;
}
