// The review of a period, from a folder of hand-made logs: what is found,
// what is a run, what is unusable and why, copies, the period, the recipes
// and their charts, the runs' flags, progress and cancelling.
#include "TestSupport.h"

#include "core/LogTextReader.h"
#include "jobs/ReviewFiles.h"
#include "jobs/ReviewJob.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A log started at start ("yyyy/MM/dd hh:mm:ss") with the data lines given
// (see machineLog).
QByteArray runLog(const QString &start, const QStringList &records)
{
    return machineLog(QStringList{QStringLiteral("*DATE_TIME=") + start, QStringLiteral("PREP=Olio")} + records);
}

QStringList repeated(const QString &record, int times)
{
    QStringList records;
    for (int i = 0; i < times; ++i)
        records << record;
    return records;
}

// A run of recipe 1:115.0;2:85.0 that lasts seconds and reaches its set
// point at once.
QByteArray recipeA(int day, int seconds)
{
    return runLog(QStringLiteral("2024/03/%1 08:00:00").arg(day, 2, 10, QLatin1Char('0')),
                  repeated(QStringLiteral("R1 115.0/115.0"), seconds) + QStringList{QStringLiteral("R2 085.0/085.0")});
}

bool write(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeFile(path, bytes);
}

QString reasonText(const char *source)
{
    return QCoreApplication::translate("ReviewJob", source);
}

} // namespace

class TestReviewJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void review();
    void progressAndCancel();
    void linkedFolderSearchedOnce();
    void badRequest_data();
    void badRequest();
    void baseName_data();
    void baseName();

private:
    QTemporaryDir m_dir;
    QString m_root;
    QStringList m_paths;
    QString m_missing;
    // The durations of recipe A's runs, in their order: the first eight
    // below the centre, the last beyond the upper limit.
    const QList<int> m_durations{8, 9, 8, 9, 8, 9, 8, 9, 14, 10, 14, 10, 14, 30};
};

void TestReviewJob::initTestCase()
{
    installProgramTranslation();
    QVERIFY(m_dir.isValid());
    m_root = QDir::cleanPath(QDir(m_dir.path()).absoluteFilePath(QStringLiteral("logs")));
    const QDir root(m_root);

    // Recipe A: fourteen runs, a day apart, over two folders; the sixth never
    // reaches its set point in phase 1.
    for (int i = 0; i < m_durations.size(); ++i) {
        const QString name = QStringLiteral("a%1.log").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString path = root.filePath(i < 7 ? QStringLiteral("2024-03/") + name : QStringLiteral("2024-03/late/") + name);
        const QByteArray log =
            i == 5 ? runLog(QStringLiteral("2024/03/06 08:00:00"),
                            repeated(QStringLiteral("R1 100.0/115.0"), m_durations[i]) + QStringList{"R2 085.0/085.0"})
                   : recipeA(i + 1, m_durations[i]);
        QVERIFY(write(path, log));
    }
    // The same bytes as a03 deeper down: one run, kept under a03's path,
    // which sorts first.
    QVERIFY(write(root.filePath(QStringLiteral("2024-03/late/deeper/copy of a03.log")), recipeA(3, m_durations[2])));

    // Recipe B: two runs in the period, one with an excursion of its own, the
    // last on the period's last day; one started a second before 2024.
    QVERIFY(write(root.filePath(QStringLiteral("b/b1.log")),
                  runLog(QStringLiteral("2024/03/02 09:00:00"), {"R1 120.0/120.0", "R1 125.0/120.0", "R1 120.0/120.0"})));
    QVERIFY(write(root.filePath(QStringLiteral("b/b2.log")),
                  runLog(QStringLiteral("2024/04/01 09:00:00"), repeated(QStringLiteral("R1 120.0/120.0"), 3))));
    QVERIFY(write(root.filePath(QStringLiteral("b/old.log")),
                  runLog(QStringLiteral("2023/12/31 23:59:59"), repeated(QStringLiteral("R1 120.0/120.0"), 3))));

    // Files named *.log that give no run, and a log not so named, which is
    // not looked for.
    QVERIFY(write(root.filePath(QStringLiteral("notes.log")), "call the service on Monday\r\n"));
    QVERIFY(write(root.filePath(QStringLiteral("empty.log")), runLog(QStringLiteral("2024/03/10 08:00:00"), {})));
    QVERIFY(write(root.filePath(QStringLiteral("feb30.log")),
                  runLog(QStringLiteral("2024/02/30 08:00:00"), {"R1 115.0/115.0"})));
    QVERIFY(write(root.filePath(QStringLiteral("readme.txt")), recipeA(20, 3)));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(root.filePath(QStringLiteral("nowhere")), root.filePath(QStringLiteral("broken.log"))));
#endif

    // A path given as a file counts whatever its name: recipe C.
    const QString extra = QDir(m_dir.path()).absoluteFilePath(QStringLiteral("other/extra.txt"));
    QVERIFY(write(extra, runLog(QStringLiteral("2024/03/20 07:00:00"), {"R1 100.0/100.0"})));
    m_missing = root.filePath(QStringLiteral("missing.log"));
    m_paths = QStringList{m_root, extra, m_missing};
}

void TestReviewJob::review()
{
    ReviewRequest request{m_paths, QDate(2024, 3, 1), QDate(2024, 4, 1)};
    const Review review = reviewRuns(request);
    const QDir root(m_root);

    QCOMPARE(review.paths, m_paths);
    QCOMPARE(review.from, request.from);
    QCOMPARE(review.to, request.to);

    // 14 of recipe A, its copy, 3 of B, 3 that give no run, the extra file
    // and the missing one, and the broken link where there are links.
    qint64 unusableFiles = 4;
#ifdef Q_OS_UNIX
    ++unusableFiles;
#endif
    QCOMPARE(review.filesFound, 19 + unusableFiles);
    QCOMPARE(review.outsidePeriod, 1);

    // The runs in time order: recipe B's first falls on a02's day, after it.
    QStringList runs;
    for (const RunDigest &run : review.runs)
        runs << root.relativeFilePath(run.path);
    QStringList expected;
    for (int i = 1; i <= 14; ++i) {
        expected << (i <= 7 ? QStringLiteral("2024-03/a%1.log") : QStringLiteral("2024-03/late/a%1.log"))
                        .arg(i, 2, 10, QLatin1Char('0'));
        if (i == 2)
            expected << QStringLiteral("b/b1.log");
    }
    expected << QStringLiteral("../other/extra.txt") << QStringLiteral("b/b2.log");
    QCOMPARE(runs, expected);
    QCOMPARE(review.filesFound,
             qint64(review.runs.size()) + review.outsidePeriod + 1 + qint64(review.unusable.size()));

    QCOMPARE(review.duplicates.size(), size_t(1));
    QCOMPARE(review.duplicates[0], (QStringList{root.filePath(QStringLiteral("2024-03/a03.log")),
                                                root.filePath(QStringLiteral("2024-03/late/deeper/copy of a03.log"))}));

    QStringList unusable;
    for (const UnusableLog &log : review.unusable) {
        unusable << root.relativeFilePath(log.path);
        if (log.path == m_missing || log.path.endsWith(QLatin1String("/broken.log"))) {
            const QString pattern = textPattern(
                QCoreApplication::translate("LogTextReader", "Cannot open file \"%1\". %2"),
                {QRegularExpression::escape(QDir::toNativeSeparators(log.path)), QStringLiteral(".+")});
            QVERIFY2(QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(log.reason).hasMatch(),
                     qPrintable(log.reason));
        }
    }
    QStringList expectedUnusable;
#ifdef Q_OS_UNIX
    expectedUnusable << QStringLiteral("broken.log");
#endif
    expectedUnusable << QStringLiteral("empty.log") << QStringLiteral("feb30.log") << QStringLiteral("missing.log")
                     << QStringLiteral("notes.log");
    QCOMPARE(unusable, expectedUnusable);
    const auto reasonOf = [&review, &root](const char *name) {
        for (const UnusableLog &log : review.unusable) {
            if (log.path == root.filePath(QLatin1String(name)))
                return log.reason;
        }
        return QString();
    };
    QCOMPARE(reasonOf("notes.log"), reasonText("no start line"));
    QCOMPARE(reasonOf("empty.log"), reasonText("no record after its start line"));
    QCOMPARE(reasonOf("feb30.log"), reasonText("a start date that is no calendar date"));

    // Three recipes by their first run; only A ran often enough for charts.
    QCOMPARE(review.recipes.size(), size_t(3));
    const Recipe &a = review.recipes[0];
    QCOMPARE(a.key, QStringLiteral("1:115.0;2:85.0"));
    QCOMPARE(a.runs.size(), size_t(14));
    QCOMPARE(review.recipes[1].key, QStringLiteral("1:120.0"));
    QCOMPARE(review.recipes[1].runs, (std::vector<int>{2, 16}));
    QVERIFY(!review.recipes[1].duration);
    QCOMPARE(review.recipes[2].key, QStringLiteral("1:100.0"));
    QVERIFY(a.peakExcess && a.secondsOver2 && a.heatUp && a.duration);
    // The durations sum to 160 over 14 runs; a06 has no heat-up.
    QVERIFY(std::abs(a.duration->centre - 160.0 / 14.0) < 1e-9);
    QCOMPARE(a.heatUp->points.size(), size_t(13));
    QCOMPARE(a.peakExcess->points.size(), size_t(14));

    // a01 to a08 are the run of 8 below the centre, a14 is beyond the upper
    // limit, b1 has an excursion of its own.
    for (int i = 0; i < int(review.runs.size()); ++i) {
        const QString name = QFileInfo(review.runs[size_t(i)].path).fileName();
        QStringList flags;
        if (name <= QLatin1String("a08.log"))
            flags << QStringLiteral("run_of_8");
        if (name == QLatin1String("a14.log"))
            flags << QStringLiteral("beyond_limit");
        if (name == QLatin1String("b1.log"))
            flags << QStringLiteral("unplanned_episode");
        QCOMPARE(runFlags(review, i), flags);
    }
}

void TestReviewJob::progressAndCancel()
{
    QList<QPair<qint64, qint64>> told;
    const Review review =
        reviewRuns({m_paths, {}, {}}, [&told](qint64 read, qint64 of) { told.append({read, of}); });
    QCOMPARE(told.size(), review.filesFound);
    for (qsizetype i = 0; i < told.size(); ++i)
        QCOMPARE(told[i], (QPair<qint64, qint64>(i + 1, review.filesFound)));
    // No period: the run before 2024 is in.
    QCOMPARE(review.outsidePeriod, 0);
    QCOMPARE(review.runs.front().start, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::UTC));

    // Cancelled after the first file: the files in hand are finished, no
    // more are started.
    qint64 read = 0;
    QVERIFY_THROWS_EXCEPTION(ReviewCanceled, reviewRuns(
                                                 {m_paths, {}, {}}, [&read](qint64 done, qint64) { read = done; },
                                                 [] { return true; }));
    QVERIFY(read >= 1);
    QVERIFY(read < review.filesFound);
}

void TestReviewJob::linkedFolderSearchedOnce()
{
#ifndef Q_OS_UNIX
    QSKIP("Links to folders are made here with symlink(), which only Unix has");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(write(root.filePath(QStringLiteral("x/run.log")), recipeA(1, 2)));
    // A link back up, and a second way into the same folder.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("x")), root.filePath(QStringLiteral("x/up"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("x")), root.filePath(QStringLiteral("y"))));
    const Review review = reviewRuns({{dir.path()}, {}, {}});
    QCOMPARE(review.filesFound, 1);
    QCOMPARE(review.runs.size(), size_t(1));
    QVERIFY(review.duplicates.empty());
#endif
}

void TestReviewJob::badRequest_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("error");

    const QString nowhere = QDir(m_dir.path()).absoluteFilePath(QStringLiteral("nowhere"));
    QTest::newRow("no path") << QStringList() << QDate() << QDate()
                             << textPattern(QCoreApplication::translate("ReviewJob", "No log or folder to review was given."));
    QTest::newRow("none there")
        << QStringList{nowhere, nowhere + QStringLiteral(".log")} << QDate() << QDate()
        << textPattern(QCoreApplication::translate("ReviewJob", "None of the logs and folders to review exists: %1."),
                       {QRegularExpression::escape(QStringLiteral("\"%1\", \"%1.log\"").arg(QDir::toNativeSeparators(nowhere)))});
    QTest::newRow("a period that ends before it begins")
        << QStringList{m_root} << QDate(2024, 3, 2) << QDate(2024, 3, 1)
        << textPattern(QCoreApplication::translate("ReviewJob", "The period to review ends on %1, before it begins on %2."),
                       {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-02")});
}

void TestReviewJob::badRequest()
{
    QFETCH(QStringList, paths);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, error);
    ReviewRequest request{paths, {}, {}};
    if (from.isValid())
        request.from = from;
    if (to.isValid())
        request.to = to;
    try {
        reviewRuns(request);
        QFAIL("no error");
    } catch (const AppError &thrown) {
        QVERIFY2(QRegularExpression(QLatin1Char('^') + error + QLatin1Char('$')).match(thrown.text()).hasMatch(),
                 qPrintable(thrown.text()));
    }
}

void TestReviewJob::baseName_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QDate>>("runs");  // the start dates of the runs found, in order
    QTest::addColumn<QString>("expected");

    const QDate jan1(2024, 1, 1), dec31(2024, 12, 31), mar5(2024, 3, 5), apr30(2024, 4, 30);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QTest::newRow("a period: its ends") << jan1 << dec31 << QList<QDate>{mar5, apr30}
                                        << "review_2024-01-01_2024-12-31";
    QTest::newRow("no period: the first and last runs") << QDate() << QDate() << QList<QDate>{mar5, apr30}
                                                        << "review_2024-03-05_2024-04-30";
    QTest::newRow("from only: to the last run") << jan1 << QDate() << QList<QDate>{mar5, apr30}
                                                << "review_2024-01-01_2024-04-30";
    QTest::newRow("to only: from the first run") << QDate() << dec31 << QList<QDate>{mar5, apr30}
                                                 << "review_2024-03-05_2024-12-31";
    // A start in the future with no runs must not name a period that ends
    // before it begins.
    QTest::newRow("from only, no runs") << QDate(2090, 1, 1) << QDate() << QList<QDate>{}
                                        << "review_2090-01-01_2090-01-01";
    QTest::newRow("to only, no runs") << QDate() << QDate(2000, 1, 1) << QList<QDate>{}
                                      << "review_2000-01-01_2000-01-01";
    QTest::newRow("nothing at all") << QDate() << QDate() << QList<QDate>{}
                                    << QStringLiteral("review_%1_%1").arg(today);
}

void TestReviewJob::baseName()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<QDate>, runs);
    QFETCH(QString, expected);

    Review review;
    if (from.isValid())
        review.from = from;
    if (to.isValid())
        review.to = to;
    for (const QDate &date : runs) {
        RunDigest run;
        run.start = QDateTime(date, QTime(7, 0));
        review.runs.push_back(run);
    }
    QCOMPARE(reviewBaseName(review), expected);
}

QTEST_GUILESS_MAIN(TestReviewJob)
#include "tst_reviewjob.moc"
