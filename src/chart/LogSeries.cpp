#include "chart/LogSeries.h"

#include "chart/ChartColumns.h"

namespace {

struct SeriesLegend
{
    LogSeries series;
    const char *legend;
};

constexpr SeriesLegend Legends[] = {
    {LogSeries::Running, "Stato"},
    {LogSeries::Temperature, "Temperatura"},
    {LogSeries::SetPoint1, "Set point Fase1"},
    {LogSeries::SetPoint2, "Set point Fase2"},
    {LogSeries::Heater, "Riscaldatore"},
};
static_assert(std::size(Legends) == AllLogSeries.size());

// One loop per series, so that the choice of series is made once per run
// of records rather than once per record.
template<LogSeries Series>
void readRecords(const LogTable &table, qsizetype first, qsizetype n, double *out)
{
    for (qsizetype i = 0; i < n; ++i)
        out[i] = logSeriesValue(Series, table.record(first + i));
}

} // namespace

QLatin1String logSeriesLegend(LogSeries series)
{
    for (const SeriesLegend &entry : Legends) {
        if (entry.series == series)
            return QLatin1String(entry.legend);
    }
    Q_UNREACHABLE();
}

LogSeriesValues::LogSeriesValues(std::shared_ptr<const LogTable> table, LogSeries series)
    : m_table(std::move(table)), m_series(series)
{
    // The range is what the chart asks of every series after each load:
    // found once, here.
    m_hasRange = walkFiniteRange(*this, m_lo, m_hi);
}

void LogSeriesValues::read(qsizetype first, qsizetype n, double *out) const
{
    const LogTable &table = *m_table;
    switch (m_series) {
    case LogSeries::Running: readRecords<LogSeries::Running>(table, first, n, out); break;
    case LogSeries::Temperature: readRecords<LogSeries::Temperature>(table, first, n, out); break;
    case LogSeries::SetPoint1: readRecords<LogSeries::SetPoint1>(table, first, n, out); break;
    case LogSeries::SetPoint2: readRecords<LogSeries::SetPoint2>(table, first, n, out); break;
    case LogSeries::Heater: readRecords<LogSeries::Heater>(table, first, n, out); break;
    }
}

bool LogSeriesValues::finiteRange(double &lo, double &hi) const
{
    if (!m_hasRange)
        return false;
    lo = m_lo;
    hi = m_hi;
    return true;
}
