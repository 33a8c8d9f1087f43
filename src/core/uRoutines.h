#pragma once

#include <QString>

// The program's common routines.

// A copy of text with every "." replaced by ",".
QString DotToComma(const QString &text);

// A copy of whenTrue if flag is set, otherwise of whenFalse.
template <typename T>
T ChooseValue(bool flag, const T &whenTrue, const T &whenFalse)
{
    return flag ? whenTrue : whenFalse;
}

// True when something other than a folder exists at path; symbolic links are
// followed. Whether the thing can be read as a log is the reader's business,
// so that a device or a pipe gets a clear error instead of silence.
bool FileExists(const QString &path);

// The part of path after its last folder separator (on Windows also after a
// drive colon), or the whole path when it has none.
QString ExtractFileName(const QString &path);
