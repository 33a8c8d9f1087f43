#include "chart/ChartColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Four independent accumulators keep the compare chains short: this runs over
// every point of every series after each load.
void minMax(const double *values, qsizetype count, double &min, double &max)
{
    const double *v = values;
    const qsizetype n = count;
    constexpr double inf = std::numeric_limits<double>::infinity();
    double mn0 = inf, mn1 = inf, mn2 = inf, mn3 = inf;
    double mx0 = -inf, mx1 = -inf, mx2 = -inf, mx3 = -inf;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        mn0 = v[i] < mn0 ? v[i] : mn0;
        mx0 = v[i] > mx0 ? v[i] : mx0;
        mn1 = v[i + 1] < mn1 ? v[i + 1] : mn1;
        mx1 = v[i + 1] > mx1 ? v[i + 1] : mx1;
        mn2 = v[i + 2] < mn2 ? v[i + 2] : mn2;
        mx2 = v[i + 2] > mx2 ? v[i + 2] : mx2;
        mn3 = v[i + 3] < mn3 ? v[i + 3] : mn3;
        mx3 = v[i + 3] > mx3 ? v[i + 3] : mx3;
    }
    for (; i < n; ++i) {
        mn0 = v[i] < mn0 ? v[i] : mn0;
        mx0 = v[i] > mx0 ? v[i] : mx0;
    }
    min = std::min(std::min(mn0, mn1), std::min(mn2, mn3));
    max = std::max(std::max(mx0, mx1), std::max(mx2, mx3));
}

// Min and max of one run of values, with the finite ones found by a second
// pass only when infinities or NaNs got in the way.
bool finiteRange(const double *values, qsizetype n, double &lo, double &hi)
{
    double mn, mx;
    minMax(values, n, mn, mx);
    if (mn <= mx && std::isfinite(mn) && std::isfinite(mx)) {
        lo = mn;
        hi = mx;
        return true;
    }
    mn = std::numeric_limits<double>::infinity();
    mx = -mn;
    for (qsizetype i = 0; i < n; ++i) {
        if (std::isfinite(values[i])) {
            mn = std::min(mn, values[i]);
            mx = std::max(mx, values[i]);
        }
    }
    if (!(mn <= mx))
        return false;
    lo = mn;
    hi = mx;
    return true;
}

ChartValues::~ChartValues() = default;

bool ChartValues::finiteRange(double &lo, double &hi) const
{
    return walkFiniteRange(*this, lo, hi);
}

bool walkFiniteRange(const ChartValues &values, double &lo, double &hi)
{
    bool any = false;
    double run[ChartValues::RunLength];
    const qsizetype n = values.count();
    for (qsizetype first = 0; first < n; first += ChartValues::RunLength) {
        const qsizetype count = std::min(ChartValues::RunLength, n - first);
        values.read(first, count, run);
        double runLo, runHi;
        if (!finiteRange(run, count, runLo, runHi))
            continue;
        lo = any ? std::min(lo, runLo) : runLo;
        hi = any ? std::max(hi, runHi) : runHi;
        any = true;
    }
    return any;
}

void ChartVectorValues::read(qsizetype first, qsizetype n, double *out) const
{
    std::copy_n(m_values.data() + first, n, out);
}

bool finiteRange(const std::vector<double> &values, double &lo, double &hi)
{
    return finiteRange(values.data(), qsizetype(values.size()), lo, hi);
}

namespace {

// Few points: the polyline between them, traced across every column it
// passes, so a segment spanning many columns covers each of them.
void traceColumns(const ChartValues &values, double scale, std::vector<ChartColumn> &columns)
{
    // Few points by definition (no more than columns): read at once.
    std::vector<double> y(size_t(values.count()));
    values.read(0, values.count(), y.data());
    const int width = int(columns.size());
    // Clamped as a double: with a fixed X range, points past it may lie
    // far beyond any int.
    const auto columnOf = [width](double x) { return int(std::clamp(std::floor(x), 0.0, double(width - 1))); };
    const auto add = [&columns](int c, double from, double to) {
        ChartColumn &col = columns[size_t(c)];
        if (col.empty) {
            col.empty = false;
            col.first = col.min = col.max = from;
        }
        col.min = std::min({col.min, from, to});
        col.max = std::max({col.max, from, to});
        col.last = to;
    };
    const size_t n = y.size();
    for (size_t k = 0; k < n; ++k) {
        if (!std::isfinite(y[k]))
            continue;
        const double x0 = double(k) * scale;
        if (k + 1 == n || !std::isfinite(y[k + 1])) {
            add(columnOf(x0), y[k], y[k]);  // a point with no segment after it
            continue;
        }
        const double x1 = double(k + 1) * scale;
        const double slope = (y[k + 1] - y[k]) / (x1 - x0);
        const int c1 = columnOf(x1);
        for (int c = columnOf(x0); c <= c1; ++c) {
            const double xa = std::max(x0, double(c));
            const double xb = std::min(x1, double(c + 1));
            add(c, y[k] + slope * (xa - x0), y[k] + slope * (std::max(xa, xb) - x0));
        }
    }
}

// Many points: first, min, max and last of the points falling into each
// column. The inner loop is a plain min/max over contiguous runs read from
// the source; a column ends at the first point whose column, by
// floor(k * scale), is past this one.
void reduceColumns(const ChartValues &values, double scale, std::vector<ChartColumn> &columns)
{
    const int width = int(columns.size());
    const qsizetype n = values.count();
    qsizetype k = 0;
    for (int c = 0; c < width && k < n; ++c) {
        qsizetype end;
        if (c == width - 1) {
            end = n;  // the last point lies on the right edge
        } else {
            end = std::max<qsizetype>(k, qsizetype(std::ceil(double(c + 1) / scale)));
            while (end > k && std::floor(double(end - 1) * scale) >= c + 1)
                --end;
            while (end < n && std::floor(double(end) * scale) < c + 1)
                ++end;
        }
        if (end <= k)
            continue;
        double mn = std::numeric_limits<double>::infinity(), mx = -mn;
        double firstValue = 0.0, lastValue = 0.0;
        values.forEachRun(k, end - k, [&](const double *run, qsizetype count, qsizetype at) {
            double runMin, runMax;
            minMax(run, count, runMin, runMax);
            mn = std::min(mn, runMin);
            mx = std::max(mx, runMax);
            if (at == k)
                firstValue = run[0];
            if (at + count == end)
                lastValue = run[count - 1];
        });
        if (mn <= mx && std::isfinite(mn) && std::isfinite(mx)) {
            ChartColumn &col = columns[size_t(c)];
            col.empty = false;
            col.min = mn;
            col.max = mx;
            col.first = std::isfinite(firstValue) ? firstValue : mn;
            col.last = std::isfinite(lastValue) ? lastValue : mx;
        }
        k = end;
    }
}

} // namespace

std::vector<ChartColumn> chartColumns(const ChartValues &values, double xMax, int width)
{
    std::vector<ChartColumn> columns(size_t(std::max(width, 0)));
    if (columns.empty())
        return columns;
    const double scale = double(width) / xMax;
    if (scale >= 1.0)
        traceColumns(values, scale, columns);
    else
        reduceColumns(values, scale, columns);
    return columns;
}
