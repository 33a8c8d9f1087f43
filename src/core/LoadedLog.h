#pragma once

#include "core/AppError.h"
#include "core/LogSource.h"
#include "core/LogTable.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

struct ReadBuffers;

// A machine log as read: the one result of reading a log, which the window,
// the page, the record and the summary all take. Its table is finished and
// shared read-only: nothing changes it after the read, so any thread may
// read it, and the views made of it (the chart's values, the grid's model,
// the page's lines) copy no record.
struct LoadedLog
{
    std::shared_ptr<const LogTable> table = std::make_shared<const LogTable>();
    // The header values; empty when the file has none.
    QString preparationName;
    QString preparationDate;
    // The lines that gave no record.
    UnusedLines unused;
    // The file as it was read, with its digest when one was asked for.
    LogSource source;
};

// A log that could not be read, with what its header lines gave before it
// failed: a window shows the date of a start line whose time is unusable, as
// far as the read came.
class LogReadError : public AppError
{
public:
    LogReadError(const AppError &error, QString preparationName, QString preparationDate)
        : AppError(error.text()), m_preparationName(std::move(preparationName)),
          m_preparationDate(std::move(preparationDate))
    {
    }

    const QString &preparationName() const { return m_preparationName; }
    const QString &preparationDate() const { return m_preparationDate; }

private:
    QString m_preparationName;
    QString m_preparationDate;
};

// Reads the log at path into a table of its own, with the SHA-256 of the
// very bytes read when digest asks for it. Throws LogReadError with the text
// LogFileParser::parseFile gives ("Cannot open file ...", "The log ...
// changed while it was read.", the start line's time errors); no record of a
// read that failed is kept. buffers, when given, is the memory the read works
// in (ReadBuffers).
LoadedLog readLog(const QString &path, SourceDigest digest = SourceDigest::None, ReadBuffers *buffers = nullptr);

// The same for bytes already in memory, decoded as a file would be; the
// source has their size and, when asked, their digest.
LoadedLog readLogBytes(QByteArrayView bytes, SourceDigest digest = SourceDigest::None);
