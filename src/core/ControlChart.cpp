/*
 * Builds an I-MR chart in three passes. The first collects the present values as points. The
 * second sums them and their moving ranges into the centre and limits. The third checks each point
 * against the limits and marks long runs on one side. pointOf finds a run's point by binary
 * search, so it relies on the points' runs rising in the order given.
 */
#include "core/ControlChart.h"

#include <algorithm>
#include <cmath>

namespace {

// -1 below, 0 on, 1 above reference, within the tolerance the chart's
// opening comment gives.
int side(double value, double reference)
{
    // The tolerance grows with the larger magnitude but is never below 1e-9. Comparing 1000.0 with
    // 1000.0000000005 gives a tolerance of 1e-6, so side returns 0.
    const double tolerance = 1e-9 * std::max({1.0, std::abs(value), std::abs(reference)});
    if (value > reference + tolerance)
        return 1;
    if (value < reference - tolerance)
        return -1;
    return 0;
}

} // namespace

const ControlChart::Point *ControlChart::pointOf(int run) const
{
    const auto at =
        std::lower_bound(points.begin(), points.end(), run, [](const Point &point, int wanted) { return point.run < wanted; });
    return at == points.end() || at->run != run ? nullptr : &*at;
}

ControlChart controlChart(const std::vector<ChartValue> &values)
{
    ControlChart chart;
    for (const ChartValue &value : values) {
        if (value.value)
            chart.points.push_back({value.run, *value.value, std::nullopt, false, false});
    }
    if (chart.points.empty())
        return chart;

    double sum = 0.0;
    double rangeSum = 0.0;
    for (size_t i = 0; i < chart.points.size(); ++i) {
        ControlChart::Point &point = chart.points[i];
        sum += point.value;
        if (i > 0) {
            // Consecutive present values are paired, so a missing run between them is bridged.
            point.movingRange = std::abs(point.value - chart.points[i - 1].value);
            rangeSum += *point.movingRange;
        }
    }
    const double count = double(chart.points.size());
    chart.centre = sum / count;
    if (chart.points.size() >= 2)
        chart.meanMovingRange = rangeSum / (count - 1.0);
    chart.lower = chart.centre - ControlChart::LimitFactor * chart.meanMovingRange;
    chart.upper = chart.centre + ControlChart::LimitFactor * chart.meanMovingRange;

    size_t runStart = 0;
    int runSide = 0;
    const auto endRun = [&chart, &runStart, &runSide](size_t end) {
        if (runSide != 0 && end - runStart >= size_t(ControlChart::RunLength)) {
            for (size_t i = runStart; i < end; ++i)
                chart.points[i].inRun = true;
        }
    };
    for (size_t i = 0; i < chart.points.size(); ++i) {
        ControlChart::Point &point = chart.points[i];
        point.beyondLimit = side(point.value, chart.upper) > 0 || side(point.value, chart.lower) < 0;
        const int here = side(point.value, chart.centre);
        // Either a change of side or a point on the line closes the open run at i. A run on the
        // line has runSide 0, so endRun never flags it.
        if (here != runSide || here == 0) {
            endRun(i);
            runStart = i;
            runSide = here;
        }
    }
    // Closes the run still open at the last point.
    endRun(chart.points.size());
    return chart;
}
