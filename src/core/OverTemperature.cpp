#include "core/OverTemperature.h"

OverTemperature overTemperature(bool running, double temperature, double setPoint)
{
    if (!running)
        return OverTemperature::None;
    OverTemperature level = OverTemperature::None;
    if (temperature > setPoint + 2)
        level = OverTemperature::Orange;
    if (temperature > setPoint + 4)
        level = OverTemperature::OrangeRed;
    if (temperature > setPoint + 6)
        level = OverTemperature::Red;
    return level;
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
