// The review of a folder of logs: time and peak memory of reviewRuns(),
// which reads every log with its SHA-256 on every core, and of its CSV.
//   bench_review FOLDER [runs]
// bench/run.sh makes a folder of a thousand three-hour logs for it.
#include "BenchUtil.h"

#include "jobs/ReviewCsv.h"
#include "jobs/ReviewJob.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_review FOLDER [runs]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;

    Review review;
    const double median = bench::medianMs(runs, [&] { review = reviewRuns({{folder}, {}, {}}); });
    qint64 bytes = 0;
    for (const RunDigest &run : review.runs)
        bytes += run.size;
    QByteArray csv;
    const double csvMs = bench::timeMs([&] { csv = reviewCsv(review); });
    std::printf("review %s: %lld files, %lld runs (%.0f MB), %zu recipes, %zu unusable, on %d threads: "
                "median %.0f ms over %d runs (%.0f MB/s), CSV %.1f ms (%lld bytes), peak RSS %.1f MB\n",
                argv[1], static_cast<long long>(review.filesFound), static_cast<long long>(review.runs.size()),
                bytes / 1e6, review.recipes.size(), review.unusable.size(), QThread::idealThreadCount(), median, runs,
                bytes / 1e3 / median, csvMs, static_cast<long long>(csv.size()), bench::peakRssKb() / 1024.0);
    return 0;
}
