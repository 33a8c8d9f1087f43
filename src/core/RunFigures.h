#pragma once

#include "core/LogTable.h"
#include "core/OverTemperature.h"

#include <QList>

#include <optional>
#include <vector>

// A run of consecutive records that the grid colours, that is records of a
// running machine more than 2 °C above their own set point.
struct OverTemperatureEpisode
{
    qsizetype first = 0;  // record indexes, both included
    qsizetype last = 0;
    double excess = 0.0;  // the highest temperature above the set point
    OverTemperature level = OverTemperature::None;  // the highest band reached

    // A set point that was lowered shortly before the episode began: the
    // temperature had not come down yet, which is the change's doing rather
    // than a fault. Counted as any other episode; only told apart in words.
    // It holds when, with the machine running, the set point at the
    // episode's first record was reached by lowering it from another at
    // most SetPointChangeWindow seconds before; a raise, a stop or a restart
    // since then ends the lowering's reach.
    struct SetPointChange
    {
        double from = 0.0;
        double to = 0.0;
    };
    std::optional<SetPointChange> afterSetPointChange;

    qint64 seconds() const { return last - first + 1; }
};

// The set points that a phase ran at, in the order it first used them; a
// phase that ramps its set point would list hundreds, so the list stops.
struct PhaseSetPoints
{
    static constexpr int Listed = 8;
    int phase = 0;
    QList<double> setPoints;  // at most Listed
    bool more = false;        // others followed
};

// Everything a summary of a run says, from one walk over its records: the
// run summary line, the screen reader's description and the PDF record all
// read it, so they can never disagree.
struct RunFigures
{
    // An episode counts as following a set point change when its first
    // record lies at most this many seconds (records) after the change.
    static constexpr qsizetype SetPointChangeWindow = 60;

    qint64 records = 0;
    qint64 phase1 = 0;
    qint64 phase2 = 0;
    qint64 over[3] = {0, 0, 0};  // orange, orange-red, red: each record in its highest band only
    qint64 overAfterLowering[3] = {0, 0, 0};  // of those, the records of episodes after a lowered set point
    qint64 heaterOn = 0;
    double lowest = 0.0;
    double highest = 0.0;
    qint32 firstMs = 0;
    qint32 lastMs = 0;
    // 1 when the first record already lies past a midnight: the parser times
    // each record a second after the one before and the first a second after
    // the header's time, so a first record before 00:00:01 follows a header
    // of 23:59:59 on the day before.
    int firstDay = 0;
    int midnights = 0;  // passed between the first record and the last
    std::vector<OverTemperatureEpisode> episodes;
    std::vector<PhaseSetPoints> setPointsWhileRunning;  // by phase, ascending

    // The day of record index, counted from the header's date (0): records
    // are one second apart, so it follows from the first one's time.
    int dayOf(qsizetype index) const { return firstDay + int((qint64(firstMs / 1000) + index) / 86400); }
    int lastDay() const { return firstDay + midnights; }
};

RunFigures runFigures(const LogTable &table);
