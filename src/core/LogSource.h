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

    bool operator==(const TextCut &) const = default;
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

    bool operator==(const LogSource &) const = default;
};

// The lines of a log that gave no record, blank ones aside: every line but
// the start line, the name line that gave the name, and the data lines that
// became records. A record made from the log says each of them, so that
// nothing in the file goes unseen. Lines are numbered as an editor numbers
// them: from 1, with LF, CR LF and a lone CR each ending one line, and blank
// lines counted.
struct UnusedLines
{
    enum class Kind {
        DataNotRead,      // a data line after the start line whose phase, temperature or set point does not convert
        DataBeforeStart,  // a data line before the start line: records count only from it
        NotData,          // a line of no kind the machine writes
        SecondStart,      // another start line: the machine restarted, and the records keep the first one's count
        OtherName,        // a name line that gave no name: one after the name, or one with none
    };
    static constexpr int KindCount = 5;
    static constexpr int Listed = 50;  // lines kept of each kind

    struct Line
    {
        qint64 number = 0;
        // A second start line's date and time as it writes them
        // ("dd/mm/yyyy hh:mm:ss"); empty for the other kinds.
        QString startText;
        qint64 recordsBefore = 0;  // the records read before the line
    };
    struct Group
    {
        qint64 count = 0;
        QList<Line> first;  // the first Listed at most, ascending
    };

    const Group &operator[](Kind kind) const { return m_groups[int(kind)]; }
    qint64 total() const
    {
        qint64 all = 0;
        for (const Group &group : m_groups)
            all += group.count;
        return all;
    }
    void add(Kind kind, Line line)
    {
        Group &group = m_groups[int(kind)];
        ++group.count;
        if (group.first.size() < Listed)
            group.first.append(std::move(line));
    }

private:
    Group m_groups[KindCount];
};
