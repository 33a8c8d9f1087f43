#pragma once

#include "core/AppError.h"

#include <QString>
#include <QStringView>

#include <functional>

// Reads a log file as text, line by line, without holding the whole file in
// memory: a week-long log is read in fixed-size chunks.
//
// Decoding: a UTF-8 (EF BB BF), UTF-16 LE (FF FE) or UTF-16 BE (FE FF)
// byte-order mark selects that encoding and is not part of the text; any
// other file is in the system's code page. CR LF, a lone LF and a lone CR
// each end a line. The text ends at its first NUL character.
// "Cannot open file "<full path>". <reason>": the file could not be opened or
// read to its end.
class CannotOpenFileError : public AppError
{
public:
    using AppError::AppError;
};

class LogTextReader
{
public:
    using LineHandler = std::function<void(QStringView line)>;

    // Hands every line, untrimmed and without its line end, to onLine. The
    // view is valid only during the call.
    //
    // Throws CannotOpenFileError "Cannot open file "<full path>". <reason>" when the file
    // cannot be opened or read, or is not a regular file. On Windows other
    // programs may read the file meanwhile but not write it, so a log that
    // one of them holds open for writing is refused. A read error can
    // come after some lines were handed on; callers that must not keep a
    // partial result undo it.
    static void readFile(const QString &path, const LineHandler &onLine);

    // The same decoding and splitting for bytes already in memory.
    static void readBytes(QByteArrayView bytes, const LineHandler &onLine);

    static QString cannotOpenText(const QString &path, const QString &reason);
};
