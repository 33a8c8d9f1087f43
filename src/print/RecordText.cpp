/*
 * Words a record's facts for its pages: dates counted from the log's preparation date, record
 * times, numbers and durations in the regional format, and the over-temperature bands. It keeps
 * references to the log, the figures and the format, so these must outlive it.
 */
#include "print/RecordText.h"

#include <cstdlib>

// The preparation date must read exactly as dd/MM/yyyy or m_firstDate is invalid. m_manyDays is
// set when a midnight is crossed or the run starts after day 0.
RecordText::RecordText(const LoadedLog &log, const RunFigures &figures, const RegionalFormat &format)
    : m_log(log), m_figures(figures), m_format(format),
      m_firstDate(QDate::fromString(log.preparationDate, QStringLiteral("dd/MM/yyyy"))),
      m_manyDays(figures.midnights > 0 || figures.firstDay > 0)
{
}

QString RecordText::heading() const
{
    return tr("Cannabis processing report \"%1\" of %2").arg(m_log.preparationName, m_log.preparationDate);
}

QString RecordText::dayText(int day) const
{
    // Days count from 0, so day 0 reads "day 1".
    if (!m_firstDate.isValid())
        return tr("day %1").arg(day + 1);
    return m_firstDate.addDays(day).toString(QStringLiteral("dd/MM/yyyy"));
}

QString RecordText::timeText(qsizetype record) const
{
    // record must index the table's records; no bounds check is made.
    return formatTimeOfDay(m_log.table->records()[record].timeMs, m_format);
}

QString RecordText::momentText(qsizetype record, bool withDate) const
{
    return withDate ? dayText(m_figures.dayOf(record)) + QLatin1Char(' ') + timeText(record) : timeText(record);
}

QString RecordText::tenths(double value) const
{
    return formatTenths(value, m_format, false);
}

QString RecordText::celsius(double value) const
{
    return formatCelsius(value, m_format, false);
}

QString RecordText::count(qint64 n) const
{
    return formatCount(n, m_format);
}

QString RecordText::duration(qint64 seconds) const
{
    // Example: 3725 seconds with ":" gives "1:02:05". Hours are neither padded nor wrapped at 24.
    const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QString::number(seconds / 3600) + m_format.timeSeparator + twoDigits(seconds / 60 % 60)
           + m_format.timeSeparator + twoDigits(seconds % 60);
}

QString RecordText::dateTimeText(const QDateTime &time) const
{
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    // An offset of 7200 seconds gives 120 minutes, so " UTC+02:00".
    return time.date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
           + formatTimeOfDay(time.time().msecsSinceStartOfDay(), m_format)
           + QString::asprintf(" UTC%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

QString RecordText::bandText(OverTemperature level) const
{
    switch (level) {
    case OverTemperature::Orange:
        return tr("2–4 °C above the set point");
    case OverTemperature::OrangeRed:
        return tr("4–6 °C above");
    case OverTemperature::Red:
        return tr("more than 6 °C above");
    case OverTemperature::None:
        break;
    }
    // None, and any value outside the listed cases, give an empty string.
    return QString();
}
