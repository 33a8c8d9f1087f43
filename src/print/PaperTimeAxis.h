#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The time axis under the chart on paper. Records are one second apart, so
// record i lies i seconds after the first; the ticks fall on whole steps of
// clock time (a minute up to a week), the step chosen so that at most
// MaxTicks fit the run. A tick at midnight is labelled with its date
// ("21/12"), any other with its time ("06:00"): a week reads as days, and a
// day change is never a bare "00:00".
struct TimeTick
{
    qint64 offset = 0;  // seconds after the first record
    QString label;
};

struct PaperTimeAxis
{
    static constexpr int MaxTicks = 12;

    qint32 firstMs = 0;   // the first record's time of day
    int firstDay = 0;     // its day, counted from firstDate
    qint64 span = 0;      // seconds from the first record to the last
    QDate firstDate;      // the header's date; without one, days are numbered
    QString timeSeparator = QStringLiteral(":");

    qint64 step() const;
    QList<TimeTick> ticks() const;
};
