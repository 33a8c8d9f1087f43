/*
 * Builds axes whose ticks are round numbers, and their labels: niceAxis chooses the step and first
 * tick index, and tickValue and axisLabels derive every tick from those two.
 */
#include "chart/ChartAxis.h"

#include "core/DisplayFormat.h"

#include <algorithm>
#include <cmath>

// Multiples are computed from an integer index, not by accumulating the
// step, so that the labels print as round numbers.
NiceAxis niceAxis(double lo, double hi, int maxIntervals)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi)
        lo = 0.0, hi = 1.0;
    if (lo == hi)
        lo -= 1.0, hi += 1.0;

    const double span = hi - lo;
    static constexpr double mantissas[] = {1.0, 2.0, 2.5, 5.0};
    const double eps = 1e-9;
    // Start at the power of ten just below span/maxIntervals; for 0..7 with 10 intervals, 0.7
    // gives 0.1, and the steps 0.1, 0.2, 0.25 and 0.5 need 70, 35, 28 and 14, so step 1 with 7
    // intervals wins.
    double decade = std::pow(10.0, std::floor(std::log10(span / maxIntervals)));
    for (int guard = 0; guard < 8; ++guard, decade *= 10.0) {
        for (double m : mantissas) {
            const double step = m * decade;
            // eps keeps an end that is already a multiple from being pushed out by a whole step
            // through rounding.
            const double first = std::floor(lo / step + eps);
            const double last = std::ceil(hi / step - eps);
            if (last - first <= maxIntervals) {
                NiceAxis axis;
                axis.step = step;
                axis.firstIndex = qint64(first);
                // At least one interval, so a caller dividing by intervals never divides by zero.
                axis.intervals = std::max(1, int(last - first));
                axis.lo = first * step;
                axis.hi = (first + axis.intervals) * step;
                return axis;
            }
        }
    }
    NiceAxis axis;  // only reached for absurd spans; draw them plainly
    axis.lo = lo;
    axis.hi = hi;
    axis.step = span;
    axis.intervals = 1;
    axis.firstIndex = 0;
    return axis;
}

double tickValue(const NiceAxis &axis, int i)
{
    const double v = double(axis.firstIndex + i) * axis.step;
    return v == 0.0 ? 0.0 : v;  // no "-0.00" label
}

QStringList axisLabels(const NiceAxis &axis, int decimals, const RegionalFormat &format)
{
    QStringList labels;
    for (int i = 0; i <= axis.intervals; ++i)
        labels << formatFixed(tickValue(axis, i), decimals, format);
    return labels;
}
