// Parse speed and peak memory for a log given on the command line.
//   bench_parse LOG [runs]
#include "BenchUtil.h"

#include "core/LogFileParser.h"
#include "core/LogTable.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_parse LOG [runs]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    LogTable table;
    qsizetype records = 0;
    const double median = bench::medianMs(runs, [&] {
        table.Close();
        table.Open();
        LogFileParser parser(table, {[](const QString &) {}, [](const QString &) {}});
        parser.parseFile(path);
        records = table.RecordCount();
    });
    std::printf("parse %s: %lld records, median %.1f ms over %d runs, peak RSS %.1f MB\n", argv[1],
                static_cast<long long>(records), median, runs, bench::peakRssKb() / 1024.0);
    return 0;
}
