#include "core/OverTemperature.h"

namespace {

// The log writes its values with at most three decimals, and the table holds
// each one's single-precision image, which is off by up to half a unit in
// its last place: 64.3 at 62.3 differ by 2.0000000x, not by 2. Rounded to
// thousandths, the difference of the two images is the difference of the
// values as written, for any value below 8192 (where a single's unit is
// still under a thousandth); so a temperature exactly at a limit, as the
// log writes it, never passes it, and a thousandth more always does.
// "Rounds to more than limit thousandths" is "at least limit and a half":
// compared so, without a call to round() for each of a week's records.
bool passes(double thousandthsAbove, int limit)
{
    return thousandthsAbove >= limit * 1000 + 0.5;
}

} // namespace

OverTemperature overTemperature(bool running, double temperature, double setPoint)
{
    if (!running)
        return OverTemperature::None;
    const double above = (temperature - setPoint) * 1000.0;
    if (passes(above, 6))
        return OverTemperature::Red;
    if (passes(above, 4))
        return OverTemperature::OrangeRed;
    if (passes(above, 2))
        return OverTemperature::Orange;
    return OverTemperature::None;
}

bool reachesSetPoint(double temperature, double setPoint)
{
    // Rounds to 0 thousandths or more: more than half a thousandth below.
    return (temperature - setPoint) * 1000.0 > -0.5;
}

QLatin1String overTemperatureColour(OverTemperature level)
{
    switch (level) {
    case OverTemperature::Orange:
        return QLatin1String("#FFA500");
    case OverTemperature::OrangeRed:
        return QLatin1String("#FF4500");
    case OverTemperature::Red:
        return QLatin1String("#FF0000");
    case OverTemperature::None:
        break;
    }
    return QLatin1String();
}
