// Parse speed and peak memory for a log given on the command line.
//   bench_parse LOG [runs]
#include "BenchUtil.h"

#include "core/LogDocument.h"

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

    LogDocument document;
    qsizetype records = 0;
    const double median = bench::medianMs(runs, [&] {
        document.load(path);
        records = document.table().RecordCount();
    });
    std::printf("parse %s: %lld records, median %.1f ms over %d runs, peak RSS %.1f MB\n", argv[1],
                static_cast<long long>(records), median, runs, bench::peakRssKb() / 1024.0);
    return 0;
}
