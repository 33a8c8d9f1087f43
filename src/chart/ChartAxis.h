#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct RegionalFormat;

// An axis cut into equal intervals whose ticks are round numbers: multiples
// of a step that is 1, 2, 2.5 or 5 times a power of ten.
struct NiceAxis
{
    double lo = 0.0;
    double hi = 1.0;
    double step = 0.1;
    qint64 firstIndex = 0;  // lo == firstIndex * step
    int intervals = 10;
};

// Extends [lo, hi] outward to the nearest ticks of the smallest step that
// needs at most maxIntervals intervals. Equal ends are widened by one on each
// side; non-finite or reversed ends give the axis of [0, 1].
NiceAxis niceAxis(double lo, double hi, int maxIntervals);

// The value of tick i (0 at lo, intervals at hi); zero is never negative.
double tickValue(const NiceAxis &axis, int i);

// The ticks' texts, bottom to top: "%.<decimals>f" with the regional
// decimal separator and no digit grouping.
QStringList axisLabels(const NiceAxis &axis, int decimals, const RegionalFormat &format);
