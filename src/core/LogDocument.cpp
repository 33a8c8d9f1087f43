/*
 * Reads a log into a LogDocument's table through LogFileParser. parseFile and parseBytes both pass
 * a lambda to read, which resets the header values, source and unused lines, runs the parser and
 * stores what it gathered. On an error, the header values read so far are kept and the exception
 * goes on, while source and unused lines stay empty. load gives the document a fresh open table
 * before reading, and loadLog turns a failed load into a LogReadError.
 */
#include "core/LogDocument.h"

#include "core/LogFileParser.h"

template<typename Read>
void LogDocument::read(Read readInto)
{
    m_preparationName.clear();
    m_preparationDate.clear();
    m_source = LogSource();
    m_unused = UnusedLines();
    LogFileParser parser(*m_table);
    try {
        m_source = readInto(parser);
    } catch (...) {
        m_preparationName = parser.preparationName();
        m_preparationDate = parser.preparationDate();
        throw;
    }
    m_preparationName = parser.preparationName();
    m_preparationDate = parser.preparationDate();
    m_unused = parser.unusedLines();
}

void LogDocument::parseFile(const QString &path, SourceDigest digest, const LogTextReader::StepHandler &onStep)
{
    read([&path, digest, &onStep](LogFileParser &parser) { return parser.parseFile(path, digest, onStep); });
}

void LogDocument::parseBytes(QByteArrayView bytes, SourceDigest digest)
{
    read([bytes, digest](LogFileParser &parser) { return parser.parseBytes(bytes, digest); });
}

void LogDocument::load(const QString &path, SourceDigest digest)
{
    // The new table keeps a table already handed out through sharedTable from being written again.
    m_table = std::make_shared<LogTable>();
    m_table->open();
    parseFile(path, digest);
}

LoadedLog loadLog(const QString &path)
{
    LogDocument document;
    try {
        document.load(path);
    } catch (const AppError &error) {
        throw LogReadError(error, document.preparationName(), document.preparationDate());
    }
    return {document.sharedTable(), document.preparationName(), document.preparationDate(),
            document.unusedLines()};
}
