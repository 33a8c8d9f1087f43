// The review's table: its columns, its fixed number formats whatever the
// locale, its quoting, and the runs' flags.
#include "TestSupport.h"

#include "jobs/ReviewCsv.h"

#include <QDir>
#include <QtTest>

namespace {

// 3 records over 2 s at exactly 115.0, with a heat-up of 0, on the one-phase recipe 1:115.0; csv()
// expects these in its second row as 1:115.0,2,3,115.0,115.0 and a heat_up_s of 0.
RunDigest plainRun(const QString &path, const QDateTime &start)
{
    RunDigest run;
    run.path = path;
    // Thirty-two 0x01 bytes, written in the sha256 column as "01" sixty-four hex digits long.
    run.sha256 = QByteArray(32, '\x01');
    run.preparationName = QStringLiteral("Olio");
    run.start = start;
    run.records = 3;
    run.durationSeconds = 2;
    run.lowest = 115.0;
    run.highest = 115.0;
    run.heatUpSeconds = 0;
    run.recipe = {PhaseSetPoints{1, {115.0}, false}};
    return run;
}

// A review of one run, its recipe's duration chart with that run's point
// flagged as asked.
Review oneRun(const RunDigest &run, bool beyondLimit = false, bool inRun = false)
{
    Review review;
    review.runs = {run};
    // The recipe lists run 0 as its only run and has no duration chart unless a flag is asked for.
    Recipe recipe{run.recipeKey(), run.recipe, {0}, {}, {}, {}, {}};
    if (beyondLimit || inRun) {
        recipe.duration = ControlChart();
        // One point for run 0 with the run's 2 s duration and the two flags from the arguments;
        // flags() expects beyond_limit and run_of_8 to come from them.
        recipe.duration->points = {ControlChart::Point{0, 2.0, std::nullopt, beyondLimit, inRun}};
    }
    review.recipes = {recipe};
    return review;
}

} // namespace

class TestReviewCsv : public QObject
{
    Q_OBJECT

private slots:
    void csv();
    void flags_data();
    void flags();
};

void TestReviewCsv::csv()
{
    // Italian settings write "," before decimals and "." between thousands:
    // none of it may reach the table.
    const DefaultLocaleOverride italian(QLocale(QLocale::Italian, QLocale::Italy));

    // The comma in the file name forces quotes around both the path and file columns; the second
    // run's path needs none.
    RunDigest first = plainRun(QStringLiteral("/logs/2024/lotto 12,B.log"), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59), Qt::UTC));
    first.sha256 = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    // Inner quotes are doubled and the whole name is quoted, as in the expected row.
    first.preparationName = QStringLiteral("Olio \"CBD\", lotto 12");
    first.records = 12345;
    first.durationSeconds = 12344;
    // float(19.95) comes out as 20.0 in min_c.
    first.lowest = double(float(19.95));  // a tie to the tenth, as the grid rounds it
    first.highest = double(float(121.3));
    // over[0] to over[2] fill over2_s, over4_s and over6_s as 1001,2,3; only overAfterLowering[2]
    // is set, giving 0,0,3.
    first.over[0] = 1001;
    first.over[1] = 2;
    first.over[2] = 3;
    first.overAfterLowering[2] = 3;
    // 4 episodes against 1 planned raise unplanned_episode; linesNotUsed and nul add their own
    // flags after it.
    first.episodes = 4;
    first.plannedEpisodes = 1;
    first.linesNotUsed = 2;
    first.nul = true;
    first.peakExcessUnplanned = 6.3;
    first.secondsOver2Unplanned = 1003;
    // No heat-up leaves heat_up_s empty, while the second run's 0 prints as 0.
    first.heatUpSeconds = std::nullopt;
    // The second phase has two set points, so the recipe writes as 1:115.0;2:85.0,80.0 and is
    // quoted for its commas.
    first.recipe = {PhaseSetPoints{1, {115.0}, false}, PhaseSetPoints{2, {85.0, 80.0}, false}};
    const RunDigest second = plainRun(QStringLiteral("/logs/b.log"), QDateTime(QDate(2024, 3, 6), QTime(8, 0), Qt::UTC));

    Review review;
    review.runs = {first, second};
    // Each run is its own recipe holding its own run index; neither recipe has a duration chart,
    // so neither run gets a chart flag.
    review.recipes = {Recipe{first.recipeKey(), first.recipe, {0}, {}, {}, {}, {}},
                      Recipe{second.recipeKey(), second.recipe, {1}, {}, {}, {}, {}}};

    // Native separators make the path column depend on the platform, while the file column holds
    // only the bare name.
    const QString path = QDir::toNativeSeparators(QStringLiteral("/logs/2024/lotto 12,B.log"));
    const QByteArray expected =
        "path,file,sha256,start,name,recipe,duration_s,records,min_c,max_c,over2_s,over4_s,over6_s,"
        "over2_after_lowering_s,over4_after_lowering_s,over6_after_lowering_s,episodes,planned_episodes,"
        "lines_not_used,peak_excess_unplanned_c,heat_up_s,flags\r\n"
        "\"" + path.toUtf8() + "\",\"lotto 12,B.log\","
        "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff,2024-03-05T23:59:59,"
        "\"Olio \"\"CBD\"\", lotto 12\",\"1:115.0;2:85.0,80.0\",12344,12345,20.0,121.3,1001,2,3,0,0,3,4,1,2,6.3,,"
        "unplanned_episode;lines_not_used;nul\r\n"
        + QDir::toNativeSeparators(QStringLiteral("/logs/b.log")).toUtf8() + ",b.log,"
        "0101010101010101010101010101010101010101010101010101010101010101,2024-03-06T08:00:00,Olio,1:115.0,"
        "2,3,115.0,115.0,0,0,0,0,0,0,0,0,0,0.0,0,\r\n";
    // Every number uses a point and no grouping despite the Italian locale (12345 records, 121.3,
    // 6.3), and starts are in ISO form with no zone.
    QCOMPARE(reviewCsv(review), expected);
}

void TestReviewCsv::flags_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");

    // Each row's change is a list of space-separated words that flags() turns into edits of a
    // plain run.
    QTest::newRow("none") << "" << QStringList();
    QTest::newRow("beyond a limit") << "beyond" << QStringList{"beyond_limit"};
    QTest::newRow("in a run") << "run" << QStringList{"run_of_8"};
    // Planned episodes alone are the program's own steps.
    QTest::newRow("planned episodes only") << "planned" << QStringList();
    QTest::newRow("an unplanned episode") << "unplanned" << QStringList{"unplanned_episode"};
    QTest::newRow("lines not used") << "unused" << QStringList{"lines_not_used"};
    QTest::newRow("a NUL after padding alone") << "nul" << QStringList{"nul"};
    QTest::newRow("a restart") << "restart" << QStringList{"restart"};
    // The words come in reverse order, yet the flags come out in runFlags' own fixed order.
    QTest::newRow("all, in order") << "restart nul unused unplanned run beyond"
                                   << QStringList{"beyond_limit", "run_of_8", "unplanned_episode", "lines_not_used",
                                                  "nul", "restart"};
}

void TestReviewCsv::flags()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    const QStringList changes = change.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    RunDigest run = plainRun(QStringLiteral("/logs/a.log"), QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
    // "planned" alone gives 2 episodes, both planned, and no flag; "unplanned" is applied after it
    // and sets 3 against 2.
    if (changes.contains(QLatin1String("planned"))) {
        run.episodes = 2;
        run.plannedEpisodes = 2;
    }
    if (changes.contains(QLatin1String("unplanned"))) {
        run.episodes = 3;
        run.plannedEpisodes = 2;
    }
    run.linesNotUsed = changes.contains(QLatin1String("unused")) ? 1 : 0;
    run.nul = changes.contains(QLatin1String("nul"));
    run.restarted = changes.contains(QLatin1String("restart"));
    // "beyond" and "run" go into the duration chart's point, not into the run itself.
    const Review review =
        oneRun(run, changes.contains(QLatin1String("beyond")), changes.contains(QLatin1String("run")));
    QCOMPARE(runFlags(review, 0), expected);
}

QTEST_GUILESS_MAIN(TestReviewCsv)
#include "tst_reviewcsv.moc"
