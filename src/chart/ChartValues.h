#pragma once

#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <vector>

// The Y values of a chart series, read through a view rather than held by the
// series, so that a chart over a week's log reads the log's own records
// instead of a copy of them. Point k has X value k.
//
// Values are read in runs into the caller's buffer: a source that computes
// each value from a record pays one virtual call per run, not per point.
class ChartValues
{
public:
    virtual ~ChartValues();

    virtual qsizetype count() const = 0;
    // Copies values first .. first + n - 1 into out; the range lies within
    // count().
    virtual void read(qsizetype first, qsizetype n, double *out) const = 0;

    // The lowest and highest finite values; false when there are none. A
    // source may know them already (see LogSeriesValues); this one walks the
    // values.
    virtual bool finiteRange(double &lo, double &hi) const;

    double at(qsizetype index) const
    {
        double value;
        read(index, 1, &value);
        return value;
    }

    // Calls visit(const double *values, qsizetype n, qsizetype first) over
    // first .. first + n - 1 in runs of at most RunLength values.
    static constexpr qsizetype RunLength = 4096;
    template<typename Visit>
    void forEachRun(qsizetype first, qsizetype n, Visit visit) const
    {
        double buffer[RunLength];
        for (qsizetype at = first; at < first + n; at += RunLength) {
            const qsizetype run = std::min(RunLength, first + n - at);
            read(at, run, buffer);
            visit(static_cast<const double *>(buffer), run, at);
        }
    }
};

// Values held in a vector of their own: for points that exist nowhere else.
class ChartVectorValues final : public ChartValues
{
public:
    explicit ChartVectorValues(std::vector<double> values) : m_values(std::move(values)) {}

    qsizetype count() const override { return qsizetype(m_values.size()); }
    void read(qsizetype first, qsizetype n, double *out) const override;

private:
    std::vector<double> m_values;
};
