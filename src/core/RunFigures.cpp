/*
 * Gathers a run's summary figures in one pass over its records: counts, lowest and highest
 * temperature, midnights passed, the set points used while running, and the over-temperature
 * episodes. The table's restart indexes are followed with an iterator that keeps pace with the
 * record index, so they must be in ascending order. changeAt remembers the latest set point
 * lowering that an episode may still be put down to.
 */
#include "core/RunFigures.h"

#include <algorithm>

namespace {

// Phases stay sorted because each new one is inserted at its lower_bound. A set point that was
// already listed is ignored. Once Listed different values are stored, any later new value only
// sets more.
void noteSetPoint(std::vector<PhaseSetPoints> &phases, int phase, double setPoint)
{
    auto at = std::lower_bound(phases.begin(), phases.end(), phase,
                               [](const PhaseSetPoints &p, int wanted) { return p.phase < wanted; });
    if (at == phases.end() || at->phase != phase)
        at = phases.insert(at, PhaseSetPoints{phase, {}});
    if (at->setPoints.contains(setPoint))
        return;
    if (at->setPoints.size() < PhaseSetPoints::Listed)
        at->setPoints.append(setPoint);
    else
        at->more = true;
}

} // namespace

RunFigures runFigures(const LogTable &table)
{
    RunFigures run;
    const LogRecords &records = table.records();
    run.records = records.size();
    if (run.records == 0)
        return run;
    run.firstMs = records[0].timeMs;
    run.lastMs = records[run.records - 1].timeMs;
    // A firstMs of 500 means the header was stamped 23:59:59 on the day before, so day counting
    // starts at 1.
    run.firstDay = run.firstMs < 1000 ? 1 : 0;
    run.lowest = run.highest = records[0].temperature;

    // The last lowering of the set point whose reach has not ended; -1 when
    // there is none.
    qsizetype changeAt = -1;
    OverTemperatureEpisode::SetPointChange change;
    const std::vector<qsizetype> &restarts = table.restarts();
    auto nextRestart = restarts.begin();
    // Set points repeat for hours: only a new one is looked up.
    int lastPhase = -1;
    double lastSetPoint = 0.0;
    bool inside = false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const LogRecord &record = records[i];
        run.phase1 += record.phase == 1;
        run.phase2 += record.phase == 2;
        run.heaterOn += record.heater;
        run.lowest = std::min(run.lowest, record.temperature);
        run.highest = std::max(run.highest, record.temperature);
        // restarted is read before the iterator moves past every restart index up to i.
        const bool restarted = nextRestart != restarts.end() && *nextRestart == i;
        while (nextRestart != restarts.end() && *nextRestart <= i)
            ++nextRestart;
        if (i > 0) {
            const LogRecord &before = records[i - 1];
            // Each time the clock drops counts as one midnight, for example 86399000 followed by
            // 0.
            run.midnights += record.timeMs < before.timeMs;
            // A raise, a stop or a restart ends the lowering's reach, while an unchanged set point
            // keeps it.
            if (restarted || !record.running || !before.running || record.setPoint > before.setPoint) {
                changeAt = -1;
            } else if (record.setPoint < before.setPoint) {
                changeAt = i;
                change = {before.setPoint, record.setPoint};
            }
        }
        // Going back to an earlier set point calls noteSetPoint() again, which then ignores the
        // value it already has.
        if (record.running && (record.phase != lastPhase || record.setPoint != lastSetPoint)) {
            noteSetPoint(run.setPointsWhileRunning, record.phase, record.setPoint);
            lastPhase = record.phase;
            lastSetPoint = record.setPoint;
        }

        const OverTemperature level = overTemperature(record.running, record.temperature, record.setPoint);
        if (level == OverTemperature::None) {
            inside = false;
            continue;
        }
        // The band is counted from Orange, so Orange goes into over[0].
        const int band = int(level) - int(OverTemperature::Orange);
        ++run.over[band];
        const double excess = record.temperature - record.setPoint;
        if (!inside) {
            OverTemperatureEpisode episode{i, i, excess, level, std::nullopt};
            // After a lowering at record 100, an episode that starts at 160 is linked to it, but
            // one that starts at 161 is not.
            if (changeAt >= 0 && i - changeAt <= RunFigures::SetPointChangeWindow)
                episode.afterSetPointChange = change;
            run.episodes.push_back(episode);
            inside = true;
        }
        OverTemperatureEpisode &episode = run.episodes.back();
        // Each record of an episode that follows a lowering counts once, in the band of that
        // record.
        run.overAfterLowering[band] += episode.afterSetPointChange.has_value();
        episode.last = i;
        episode.excess = std::max(episode.excess, excess);
        episode.level = std::max(episode.level, level);
    }
    return run;
}
