#pragma once

#include <QString>

// How far a running machine is above its set point. One rule for the grid's
// row colours and the report's temperature cells.
enum class OverTemperature {
    None,
    Orange,     // more than 2 above: #FFA500
    OrangeRed,  // more than 4 above: #FF4500
    Red,        // more than 6 above: #FF0000
};

// Only a running record counts; each threshold is strict and the highest one
// passed decides. The values are compared as the log writes them, not as
// their single-precision images: a temperature exactly at a limit does not
// pass it. Every layer that colours, counts or describes a record asks this.
OverTemperature overTemperature(bool running, double temperature, double setPoint);

// Whether temperature has reached setPoint, on the same terms: as the log
// writes them, so that a temperature a thousandth below does not reach it.
bool reachesSetPoint(double temperature, double setPoint);

// "#FFA500", "#FF4500", "#FF0000", or empty for None.
QLatin1String overTemperatureColour(OverTemperature level);
