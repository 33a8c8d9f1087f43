/*
 * Manages the table's life and growth: open and close both drop every record and restart mark, and
 * append, allowed only while open, keeps each record's time of day and returns its RecId.
 */
#include "core/LogTable.h"

#include "core/AppError.h"

void LogTable::open()
{
    m_records.clear();
    m_restarts.clear();
    m_active = true;
}

void LogTable::close()
{
    m_records.clear();
    m_restarts.clear();
    m_active = false;
}

qint64 LogTable::append(LogRecord record, qint64 dateTimeMs)
{
    if (!m_active)
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    record.timeMs = timeOfDay(dateTimeMs);
    m_records.push_back(record);
    return recordId(recordCount() - 1);
}

qint32 LogTable::timeOfDay(qint64 dateTimeMs)
{
    qint64 ms = dateTimeMs % MsPerDay;
    // The remainder keeps the sign of a negative date-time, so -1 ms gives -1, and adding a day
    // makes it 86,399,999, the last millisecond of the day before.
    if (ms < 0)
        ms += MsPerDay;
    return qint32(ms);
}
