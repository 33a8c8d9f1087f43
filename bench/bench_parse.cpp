// Parse speed and peak memory for a log given on the command line; with
// "sha256", the file's digest is computed during the read too, as the PDF
// asks for it.
//   bench_parse LOG [runs] [sha256]
#include "BenchUtil.h"

#include "core/LoadedLog.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_parse LOG [runs] [sha256]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const bool sha256 = argc > 3 && std::strcmp(argv[3], "sha256") == 0;
    const SourceDigest digest = sha256 ? SourceDigest::Sha256 : SourceDigest::None;

    qsizetype records = 0;
    const double median = bench::medianMs(runs, [&] { records = readLog(path, digest).table->recordCount(); });
    std::printf("parse %s%s: %lld records, median %.1f ms over %d runs, peak RSS %.1f MB\n", argv[1],
                sha256 ? " with SHA-256" : "", static_cast<long long>(records), median, runs,
                bench::peakRssKb() / 1024.0);
    return 0;
}
