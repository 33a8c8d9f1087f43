#pragma once

// Small helpers shared by the benchmarks: wall-clock timing on the steady
// clock, the median of repeated runs, and the process's peak memory and
// address space.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Milliseconds elapsed since start.
inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs f once and returns how long it took, in milliseconds.
template<class F>
double timeMs(F &&f)
{
    const Clock::time_point start = Clock::now();
    f();
    return msSince(start);
}

// The median wall time of runs calls of f, in milliseconds. The median rather
// than the mean, so one run disturbed by the rest of the machine does not
// move the figure.
template<class F>
double medianMs(int runs, F f)
{
    std::vector<double> times;
    times.reserve(size_t(std::max(runs, 1)));
    for (int i = 0; i < std::max(runs, 1); ++i)
        times.push_back(timeMs(f));
    std::sort(times.begin(), times.end());
    const size_t mid = times.size() / 2;
    return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2.0;
}

// A "Vm...:" figure of this process from /proc/self/status, in KiB, or -1
// where that file does not exist.
inline long procStatusKb(const char *field)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    const size_t length = std::strlen(field);
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0) {
            std::sscanf(line + length, "%ld", &kb);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

// Peak resident set size of this process in KiB, or -1 where unknown.
inline long peakRssKb()
{
    return procStatusKb("VmHWM:");
}

// Peak address space of this process in KiB, or -1 where unknown: what a
// limit on it (ulimit -v) must leave room for, reserved but unused memory
// included.
inline long peakAddressSpaceKb()
{
    return procStatusKb("VmPeak:");
}

} // namespace bench

using bench::medianMs;
using bench::msSince;
using bench::peakAddressSpaceKb;
using bench::peakRssKb;
