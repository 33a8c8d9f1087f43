#pragma once

#include "chart/ChartValues.h"

#include <QtGlobal>

#include <functional>
#include <vector>

// A series reduced to the pixel columns of a plot, so that drawing costs
// O(width) whatever the point count and still shows every spike.

// One pixel column, in data units.
struct ChartColumn
{
    double first = 0.0;
    double min = 0.0;
    double max = 0.0;
    double last = 0.0;
    bool empty = true;
};

// Min and max of count values. NaNs never win a comparison, so they are
// skipped; an all-NaN run (or none) leaves min > max.
void minMax(const double *values, qsizetype count, double &min, double &max);

// Min and max of the finite values; false when there are none.
bool finiteRange(const double *values, qsizetype count, double &lo, double &hi);
bool finiteRange(const std::vector<double> &values, double &lo, double &hi);
// The same, read run by run from values.
bool walkFiniteRange(const ChartValues &values, double &lo, double &hi);

// Point k lies at X = k, and X = xMax is the right edge of width columns.
// Non-finite values leave gaps. When a unit of X is at least a column wide
// (few points), the polyline between the points is traced through every
// column it crosses; otherwise each column gets the first, min, max and last
// of the points falling into it. A width below one gives no columns.
std::vector<ChartColumn> chartColumns(const ChartValues &values, double xMax, int width);
