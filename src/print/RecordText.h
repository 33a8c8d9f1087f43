#pragma once

#include "core/DisplayFormat.h"
#include "core/LoadedLog.h"
#include "core/OverTemperature.h"
#include "core/RunFigures.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QString>

// How a batch record words its log's facts, on every page: in the language
// of the translations installed, every number with the format's separators.
class RecordText
{
    Q_DECLARE_TR_FUNCTIONS(ReportPdf)

public:
    RecordText(const LoadedLog &log, const RunFigures &figures, const RegionalFormat &format);

    const RegionalFormat &format() const { return m_format; }
    // The start date as a date: invalid when the start line's is no
    // calendar date, and the pages then number the days instead.
    QDate firstDate() const { return m_firstDate; }
    // The run's records fall on more than one day: a time needs its date.
    bool manyDays() const { return m_manyDays; }

    // 'Cannabis processing report "<name>" of <date>'.
    QString heading() const;
    // The date of a day counted from the start line's (0), or "day n".
    QString dayText(int day) const;
    // A record's time of day, and with its date when withDate.
    QString timeText(qsizetype record) const;
    QString momentText(qsizetype record, bool withDate) const;

    QString tenths(double value) const;
    QString celsius(double value) const;
    QString count(qint64 n) const;
    // h:mm:ss with the format's time separator.
    QString duration(qint64 seconds) const;
    // "dd/mm/yyyy hh:mm:ss UTC+hh:mm" in the time's own offset.
    QString dateTimeText(const QDateTime &time) const;
    // A band's words: "2–4 °C above the set point", ...
    QString bandText(OverTemperature level) const;

private:
    const LoadedLog &m_log;
    const RunFigures &m_figures;
    const RegionalFormat &m_format;
    QDate m_firstDate;
    bool m_manyDays = false;
};
