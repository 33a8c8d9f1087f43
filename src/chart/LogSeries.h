#pragma once

#include "chart/ChartValues.h"
#include "core/LogTable.h"

#include <QLatin1String>

#include <array>
#include <functional>
#include <memory>

// The log chart's five series, in the order the chart lays them out.
enum class LogSeries { Running, Temperature, SetPoint1, SetPoint2, Heater };

inline constexpr std::array<LogSeries, 5> AllLogSeries = {LogSeries::Running, LogSeries::Temperature,
                                                          LogSeries::SetPoint1, LogSeries::SetPoint2,
                                                          LogSeries::Heater};

// The legend text by which the chart is looked up and that its legend shows.
QLatin1String logSeriesLegend(LogSeries series);

// A record's point in a series: 10 while running else 0 (Stato), the
// temperature, the set point in phase 1 or 2 else 0, 25 while the heater is
// on else 0.
inline double logSeriesValue(LogSeries series, const LogRecord &record)
{
    switch (series) {
    case LogSeries::Running: return record.running ? 10.0 : 0.0;
    case LogSeries::Temperature: return record.temperature;
    case LogSeries::SetPoint1: return record.phase == 1 ? record.setPoint : 0.0;
    case LogSeries::SetPoint2: return record.phase == 2 ? record.setPoint : 0.0;
    case LogSeries::Heater: return record.heater ? 25.0 : 0.0;
    }
    return 0.0;
}

// One series of a log as chart values: a view of the shared, finished log
// table, with the range of its finite values found once, when it is made
// (a walk of a few milliseconds for a week's log); the chart then reads it
// as it draws.
class LogSeriesValues final : public ChartValues
{
public:
    LogSeriesValues(std::shared_ptr<const LogTable> table, LogSeries series);

    qsizetype count() const override { return m_table->recordCount(); }
    void read(qsizetype first, qsizetype n, double *out) const override;
    bool finiteRange(double &lo, double &hi) const override;

private:
    std::shared_ptr<const LogTable> m_table;
    LogSeries m_series;
    bool m_hasRange = false;
    double m_lo = 0.0;
    double m_hi = 0.0;
};
