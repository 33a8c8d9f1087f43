#pragma once

#include <optional>
#include <vector>

// One value of a control chart: the run it is of, and the value, which a run
// may lack (a heat-up never reached). A chart's values are in time order,
// with their runs numbered in that order.
struct ChartValue
{
    int run = 0;
    std::optional<double> value;
};

// An individuals and moving range chart (I-MR) of one figure over the runs
// of a recipe, in time order: the centre line is the mean of the values,
// the control limits lie 2.66 mean moving ranges either side of it (the
// moving range being the difference of each value from the one before).
// A point is flagged beyond a limit when it lies strictly outside one, and
// in a run when it is one of RunLength or more consecutive points on the
// same side of the centre line; a point on the line ends a run.
//
// The values come from thousandths of a degree and whole seconds: two
// numbers within a billionth of their size of each other are taken as equal,
// so that the rounding of the mean never puts a point off the line it lies
// on (a constant series has every point on its centre line).
struct ControlChart
{
    static constexpr double LimitFactor = 2.66;
    static constexpr int RunLength = 8;

    struct Point
    {
        int run = 0;
        double value = 0.0;
        std::optional<double> movingRange;  // none for the first point
        bool beyondLimit = false;
        bool inRun = false;
    };

    double centre = 0.0;
    double meanMovingRange = 0.0;  // 0 with fewer than two points
    double lower = 0.0;            // the centre, with fewer than two points
    double upper = 0.0;
    // The values present, in the order given; a missing value has no point.
    std::vector<Point> points;

    // The point of run, if it has one.
    const Point *pointOf(int run) const;
};

ControlChart controlChart(const std::vector<ChartValue> &values);
