/*
 * Reads a log from a file or from bytes in memory into a LoadedLog. Both entry points pass a
 * lambda to one template, which opens a fresh table, runs a LogFileParser over it and copies the
 * header values, unused lines and source into the result. A failed read is rethrown as
 * LogReadError with the header values read so far.
 */
#include "core/LoadedLog.h"

#include "core/LogFileParser.h"

namespace {

template<typename Read>
LoadedLog read(Read readInto)
{
    auto table = std::make_shared<LogTable>();
    table->open();
    LogFileParser parser(*table);
    LoadedLog log;
    try {
        log.source = readInto(parser);
    } catch (const AppError &error) {
        throw LogReadError(error, parser.preparationName(), parser.preparationDate());
    }
    // The table is moved in only after a successful read; on a throw it is freed here.
    log.table = std::move(table);
    log.preparationName = parser.preparationName();
    log.preparationDate = parser.preparationDate();
    log.unused = parser.unusedLines();
    return log;
}

} // namespace

LoadedLog readLog(const QString &path, SourceDigest digest, ReadBuffers *buffers)
{
    return read([&path, digest, buffers](LogFileParser &parser) { return parser.parseFile(path, digest, buffers); });
}

LoadedLog readLogBytes(QByteArrayView bytes, SourceDigest digest)
{
    return read([bytes, digest](LogFileParser &parser) { return parser.parseBytes(bytes, digest); });
}
