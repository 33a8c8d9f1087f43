#pragma once

#include "core/AppError.h"
#include "core/LogSource.h"

#include <QString>
#include <QStringView>

#include <functional>

// Reads a log file as text, line by line, without holding the whole file in
// memory: a week-long log is read in fixed-size chunks.
//
// Decoding, the same on every system: a UTF-8 (EF BB BF), UTF-16 LE (FF FE)
// or UTF-16 BE (FE FF) byte-order mark selects that encoding and is not part
// of the text. A file without a mark is UTF-8 when it is valid UTF-8 and
// Windows-1252, the machines' code page, when it is not. The first sequence
// of bytes that is not ASCII decides: valid UTF-8 there makes the text UTF-8
// (an invalid sequence further on reads as U+FFFD), anything else makes all
// of it Windows-1252. A file that is all ASCII reads the same either way.
// CR LF, a lone LF and a lone CR each end one line, also when a chunk ends
// between the CR and the LF.
//
// The text ends at its first NUL character: a machine that loses power
// leaves the rest of its log NULs. The file is still read to its end, and
// the source says where the NUL stood and what followed it (LogSource::cut).
//
// Lines are handed on one by one in their order, each exactly once, blank
// ones too, and none after the last line end: the n-th line handed on is
// line n as an editor numbers it. A last line without a line end counts.
//
// A running machine keeps appending to its log. A file is read exactly as
// far as it reached when it was opened, never into what is appended
// meanwhile, so the text read is the log of one moment. (On Windows nobody
// can append while the file is open here, so that end is the file's end.)
//
// "Cannot open file "<full path>". <reason>": the file could not be opened or
// read to its end.
class CannotOpenFileError : public AppError
{
public:
    using AppError::AppError;
};

// The memory a read works in: a chunk of the file's bytes and that chunk
// decoded, most of a megabyte. A read takes its own unless it is given one.
// A caller that reads many logs in turn, as a review reads thousands, keeps
// one and hands it to each read, so that this memory is taken once instead
// of being taken, touched page by page and given back to the system for
// every log.
struct ReadBuffers
{
    QByteArray bytes;
    QString text;
};

class LogTextReader
{
public:
    using LineHandler = std::function<void(QStringView line)>;

    // Where readFile stands when it tells its step handler.
    enum class ReadStep {
        Opened,  // the size and identity are taken; no byte is read yet
        Read,    // the reading has ended; the file is not checked yet
    };
    using StepHandler = std::function<void(ReadStep step)>;

    // Hands every line, untrimmed and without its line end, to onLine. The
    // view is valid only during the call. Returns the file's full path and
    // its size and modification time when it was opened, where a NUL ended
    // the text, if one did, and with SourceDigest::Sha256 the SHA-256 of
    // those bytes. The bytes after a NUL are read too, but no line of them is
    // handed on.
    //
    // Throws CannotOpenFileError "Cannot open file "<full path>". <reason>" when the file
    // cannot be opened or read, or is not a regular file. On Windows other
    // programs may read the file meanwhile but not write it, so a log that
    // one of them holds open for writing is refused. A read error can
    // come after some lines were handed on; callers that must not keep a
    // partial result undo it.
    //
    // Other systems let writers in, so there the file is checked once the
    // reading has ended at the size the file had.
    // Throws AppError "The log "<full path>" changed while it was read." when
    // the file got shorter than it was when opened (truncated: what was read
    // may mix the old text with the new), or when the path no longer names
    // the file that was read: renamed over, deleted and written again, or
    // just deleted, since the text read then belongs to no log anyone can
    // open again. Lines handed on before that stay handed on: what to do
    // with them is the caller's business. A log that only grew is no error.
    //
    // onStep, when given, is told each ReadStep as the read passes it: what
    // has to happen at one of those points, such as another program changing
    // the file, then happens exactly there, which no timing could arrange.
    //
    // buffers, when given, is the memory the read works in (see ReadBuffers).
    static LogSource readFile(const QString &path, const LineHandler &onLine,
                              SourceDigest digest = SourceDigest::None, const StepHandler &onStep = {},
                              ReadBuffers *buffers = nullptr);

    // The same decoding and splitting for bytes already in memory. The
    // source has their size, where a NUL ended the text and, when asked,
    // their digest; no path, no time.
    static LogSource readBytes(QByteArrayView bytes, const LineHandler &onLine,
                               SourceDigest digest = SourceDigest::None);

    static QString cannotOpenText(const QString &path, const QString &reason);
    static QString changedText(const QString &path);

};
