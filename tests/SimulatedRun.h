#pragma once

// A run as the chart loads it, the thermostat-regulated vessel that the
// chart tests and the chart bench sample once a second to make one, and the
// run put into a chart's series. Depends on the chart library alone, so that
// the bench can include it.

#include "chart/ChartSeries.h"
#include "chart/LogChartDesign.h"

#include <vector>

struct Run
{
    std::vector<double> running, temperature, setpoint1, setpoint2, heater;
};

// One second of the vessel: the thermostat switches the element off while
// stopped or half a degree above the set-point and on 0.6 below it (unless
// the heater is broken); the element follows its switch with a lag, and the
// contents follow the element, losing heat to a 20-degree room.
struct Vessel
{
    double temp = 20.0;
    double element = 0.0;
    bool on = false;

    void step(bool running, double sp, bool heaterWorks = true)
    {
        if (!running || temp > sp + 0.5)
            on = false;
        else if (temp < sp - 0.6)
            on = heaterWorks;
        element += ((on ? 100.0 : 0.0) - element) * 0.06;
        temp += 0.0025 * element - 0.0013 * (temp - 20.0);
    }

    // The second just stepped, as the log records it: phase 1 or 2 while
    // running, at set-point sp, with the heater band 25 high while on.
    void record(Run &run, bool running, bool phase1, double sp) const
    {
        run.running.push_back(running ? 1.0 : 0.0);
        run.temperature.push_back(temp);
        run.setpoint1.push_back(phase1 ? sp : 0.0);
        run.setpoint2.push_back(running && !phase1 ? sp : 0.0);
        run.heater.push_back(on ? 25.0 : 0.0);
    }
};

inline void setPoints(const LogChartSeries &s, const Run &run)
{
    s[LogSeries::Running]->setPoints(run.running);
    s[LogSeries::Temperature]->setPoints(run.temperature);
    s[LogSeries::SetPoint1]->setPoints(run.setpoint1);
    s[LogSeries::SetPoint2]->setPoints(run.setpoint2);
    s[LogSeries::Heater]->setPoints(run.heater);
}
