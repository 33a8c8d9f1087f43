/*
 * Finds the recipe of a run and collects the codes that flag a run in a review. runFlags() takes
 * the run's digest and its recipe's charts, and joins their points' flags with OR. It then adds
 * each code in a fixed order.
 */
#include "core/Review.h"

#include <algorithm>

const Recipe *recipeOfRun(const Review &review, int run)
{
    for (const Recipe &recipe : review.recipes) {
        // binary_search needs recipe.runs sorted in ascending order. The first recipe that lists
        // the run is the one returned.
        if (std::binary_search(recipe.runs.begin(), recipe.runs.end(), run))
            return &recipe;
    }
    return nullptr;
}

QStringList runFlags(const Review &review, int run)
{
    // run must be a valid index into review.runs; nothing here checks it.
    const RunDigest &digest = review.runs[size_t(run)];
    bool beyondLimit = false;
    bool inRun = false;
    if (const Recipe *recipe = recipeOfRun(review, run)) {
        for (const std::optional<ControlChart> *chart :
             {&recipe->peakExcess, &recipe->secondsOver2, &recipe->heatUp, &recipe->duration}) {
            // A chart is absent for a recipe with fewer than ChartedRuns runs, and pointOf() may
            // still find no point for this run.
            if (!*chart)
                continue;
            if (const ControlChart::Point *point = (*chart)->pointOf(run)) {
                beyondLimit = beyondLimit || point->beyondLimit;
                inRun = inRun || point->inRun;
            }
        }
    }
    QStringList flags;
    if (beyondLimit)
        flags << QStringLiteral("beyond_limit");
    if (inRun)
        flags << QStringLiteral("run_of_8");
    // Only episodes beyond the planned ones add this code.
    if (digest.episodes > digest.plannedEpisodes)
        flags << QStringLiteral("unplanned_episode");
    if (digest.linesNotUsed > 0)
        flags << QStringLiteral("lines_not_used");
    if (digest.nul)
        flags << QStringLiteral("nul");
    if (digest.restarted)
        flags << QStringLiteral("restart");
    return flags;
}
