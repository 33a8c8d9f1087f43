#pragma once

#include "core/LoadedLog.h"
#include "core/RunFigures.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What a review of many runs keeps of one: its figures, never its records,
// so that a year of logs takes no more memory than a day's.
struct RunDigest
{
    QString path;             // absolute and clean, as LogSource has it
    QByteArray sha256;        // 32 bytes, of the whole file as read
    qint64 size = 0;
    QString preparationName;
    QString preparationDate;  // as the log's start line has it, dd/mm/yyyy
    // The start line's date and time as the machine's clock gave them. Held
    // as UTC, which no time zone shifts and no daylight-saving change skips:
    // the log names no zone. Invalid when the start line's date is no
    // calendar date, and for a log without records, whose time cannot be
    // told.
    QDateTime start;
    qint64 records = 0;
    qint64 durationSeconds = 0;  // records - 1, as the batch record's duration
    double lowest = 0.0;
    double highest = 0.0;
    qint64 over[3] = {};               // seconds more than 2, 4 and 6 °C above, as RunFigures counts them
    qint64 overAfterLowering[3] = {};  // of which in episodes after a lowered set point
    qint64 episodes = 0;
    qint64 plannedEpisodes = 0;        // episodes after a lowered set point: the program's own steps
    qint64 linesNotUsed = 0;           // UnusedLines::total()
    bool nulWithData = false;          // a NUL ended the text with more than padding after it
    bool nul = false;                  // a NUL ended the text at all
    bool restarted = false;            // a further start line

    // The control charts' values. "Unplanned" is outside the episodes after
    // a lowered set point.
    double peakExcessUnplanned = 0.0;   // the highest excess of an unplanned episode, to the thousandth; 0 when none
    qint64 secondsOver2Unplanned = 0;   // the records more than 2 °C above outside those episodes
    // From the first running record to the first running record of phase 1
    // that reaches its set point; empty when none does.
    std::optional<qint64> heatUpSeconds;
    // The set points the machine ran at, per phase (RunFigures).
    QList<PhaseSetPoints> recipe;

    // The recipe as one text, the same for every run of it: the phases in
    // ascending order, each with its set points in the order first used,
    // "1:115.0;2:85.0", "1:115.0,110.0;2:85.0", a "+" after a phase that had
    // more than were listed; empty when the machine never ran.
    QString recipeKey() const;
};

// The digest of a log read with its SHA-256 (SourceDigest::Sha256).
RunDigest digestRun(const LoadedLog &log);

// The calendar date of a start line's "dd/mm/yyyy", or an invalid date when
// the text is no such date.
QDate startLineDate(const QString &preparationDate);
