#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What a record made from a log says about the log it was made from, so that
// a reader of the record can tie it to the raw file and know what of the
// file it does not show.

// Whether the reader computes the file's SHA-256. It costs a pass of the hash
// over every byte, which only a record that names its source needs.
enum class SourceDigest {
    None,
    Sha256,
};

// Where a NUL ended the text before the end of the file.
struct TextCut
{
    qint64 line = 0;         // the line the NUL stands in, numbered as the lines handed on (from 1)
    qint64 bytesAfter = 0;   // bytes of the file after the NUL, which no line covers
    bool onlyPadding = true; // those bytes are NULs and white space (U+0000..U+0020) only
};

// The file as it was read. A file is read as far as it reached when it was
// opened (see LogTextReader), so these facts are those of that moment.
struct LogSource
{
    // Absolute and clean, with "/" between the folders as Qt writes paths
    // (QDir::toNativeSeparators shows it as the system does); empty for bytes
    // in memory.
    QString path;
    // The file's size in bytes when it was opened: the bytes the text and the
    // digest stand for, a NUL in the text or not.
    qint64 size = 0;
    // The last modification when the file was opened, in UTC; invalid for
    // bytes in memory.
    QDateTime modified;
    // SHA-256 of those size bytes, 32 raw bytes; empty when not asked for.
    QByteArray sha256;
    std::optional<TextCut> cut;  // set when a NUL ended the text
};

// The data lines that the parser did not turn into records: after the date
// line, the lines that (trimmed) start with "#" but whose phase is not a
// digit or whose temperature or set point does not convert. Lines are
// numbered as an editor numbers them: from 1, with LF, CR LF and a lone CR
// each ending one line, and blank lines counted.
struct SkippedDataLines
{
    static constexpr int Listed = 50;

    qint64 count = 0;
    QList<qint64> firstLineNumbers;  // the first Listed at most, ascending
};
