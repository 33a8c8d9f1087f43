#pragma once

#include "core/LogSource.h"
#include "core/LogTextReader.h"
#include "core/LogTable.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

// One machine log as it is read: its table and its two header values. Once
// read, the table is handed on as a shared, read-only table
// (sharedTable()); nothing changes it after that, so any thread may read it.
// The next load reads into a table of its own.
class LogDocument
{
public:
    LogDocument() = default;

    // The table being read into: closed until opened, by the caller or by
    // load().
    LogTable &table() { return *m_table; }
    const LogTable &table() const { return *m_table; }
    std::shared_ptr<const LogTable> sharedTable() const { return m_table; }

    // The header values as read; empty when the file has none (yet).
    const QString &preparationName() const { return m_preparationName; }
    const QString &preparationDate() const { return m_preparationDate; }

    // What the last read that ended without an error read: the file, with
    // its digest when one was asked for, and the lines that gave no record.
    // Cleared when a read starts, so that after an error both are empty.
    const LogSource &source() const { return m_source; }
    const UnusedLines &unusedLines() const { return m_unused; }

    // Reads the log at path into the table, which the caller has opened
    // empty. Throws AppError as LogFileParser::parseFile does; a file that
    // cannot be read leaves the table empty and both header values empty.
    // onStep is told where the read stands (see LogTextReader::readFile).
    void parseFile(const QString &path, SourceDigest digest = SourceDigest::None,
                   const LogTextReader::StepHandler &onStep = {});
    // The same for bytes already in memory.
    void parseBytes(QByteArrayView bytes, SourceDigest digest = SourceDigest::None);
    // Reads path into a new, open table: the whole read, for callers without
    // a window that opens the table itself.
    void load(const QString &path, SourceDigest digest = SourceDigest::None);

private:
    template<typename Read>
    void read(Read readInto);

    std::shared_ptr<LogTable> m_table = std::make_shared<LogTable>();
    QString m_preparationName;
    QString m_preparationDate;
    LogSource m_source;
    UnusedLines m_unused;
};

// A log as a window shows it: its table, finished and shared read-only, its
// two header values and the lines that gave no record.
struct LoadedLog
{
    std::shared_ptr<const LogTable> table = std::make_shared<const LogTable>();
    QString preparationName;
    QString preparationDate;
    UnusedLines unused;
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

// Reads the log at path into a table of its own. Throws LogReadError with
// the text LogDocument::parseFile gives; no record of a read that failed is
// returned.
LoadedLog loadLog(const QString &path);
