#pragma once

#include "core/ControlChart.h"
#include "core/RunDigest.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A periodic review: the runs of a period's logs, grouped by recipe, with
// control charts of the recipes that ran often enough to have one. Made by
// reviewRuns() (jobs/ReviewJob.h); here, below the layers that print it, so
// that every one of them can read it.

// A file that gave no run, and why, in the user's language.
struct UnusableLog
{
    QString path;
    QString reason;
};

// The runs of one recipe (RunDigest::recipeKey), with its control charts.
struct Recipe
{
    // A recipe with fewer runs has no charts: its limits would say nothing.
    static constexpr int ChartedRuns = 5;

    QString key;
    QList<PhaseSetPoints> setPoints;
    std::vector<int> runs;  // indexes into Review::runs, in time order
    // Over the runs in their order, for a recipe of ChartedRuns runs or more:
    // the highest excess outside the planned steps, the seconds more than
    // 2 °C above outside them, the heat-up (runs that never reached their
    // set point have no point) and the duration.
    std::optional<ControlChart> peakExcess;
    std::optional<ControlChart> secondsOver2;
    std::optional<ControlChart> heatUp;
    std::optional<ControlChart> duration;
};

struct Review
{
    QStringList paths;  // as given
    std::optional<QDate> from;
    std::optional<QDate> to;
    // The files read: the *.log files found in the folders given, and every
    // path given that is not a folder. Each of them is a run in the period,
    // a run outside it, a copy of another's bytes or unusable.
    qint64 filesFound = 0;
    std::vector<RunDigest> runs;  // in the period, one per SHA-256, in time order (start, then path)
    qint64 outsidePeriod = 0;     // runs whose start line's date lies outside the period
    std::vector<UnusableLog> unusable;    // sorted by path
    std::vector<QStringList> duplicates;  // the paths of one SHA-256, the kept one first; by that path
    std::vector<Recipe> recipes;          // by their first run's start
};

// The codes of what stands out in a run, in this order:
//   beyond_limit       a point of one of its recipe's charts beyond a control limit;
//   run_of_8           a point of one of them in a run of 8 or more on one side of the centre;
//   unplanned_episode  an episode more than 2 °C above outside the planned steps;
//   lines_not_used     lines of its log that gave no record;
//   nul                a NUL ended its log's text;
//   restart            its log has a further start line.
// Empty for a run without any. run: an index into review.runs.
QStringList runFlags(const Review &review, int run);

// The recipe run belongs to, or null.
const Recipe *recipeOfRun(const Review &review, int run);
