#pragma once

#include <QString>

#include <QFile>

// The program's common routines.

// A copy of text with every "." replaced by ",".
QString DotToComma(const QString &text);
// The same copy written to out, which has room for text.size() characters:
// for a caller that converts millions of short fields and wants no string
// for each.
inline void DotToComma(QStringView text, char16_t *out)
{
    for (const QChar c : text)
        *out++ = c == u'.' ? u',' : c.unicode();
}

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

// The path of a shell special folder (csidl) without a trailing separator, or
// an empty string on failure. Outside Windows only the local application-data
// folder (28) is known.
QString SpecialFolderPath(int csidl);

// The folder for the report's files, ending in a separator: on Windows
// "<local application data>\\temp\\", elsewhere the user's temporary folder
// (which honours TMPDIR). The program never creates it.
QString LocalTempFolder();

// A name "~<0..9999><extension>" in folder that nothing has at the moment it
// is drawn: no file, folder or link, not even a broken one. Another program
// may take it before it is used, so the writer gives it to its file without
// replacing anything (PartFile::commitAs) and draws again when it is taken.
// When the folder's names run out, the free numbers are looked up once;
// with none left the print ends with an error naming the folder.
QString FreeTempFileName(const QString &extension, const QString &folder = LocalTempFolder());

// "Cannot create file "<full path>". <reason>"
QString cannotCreateText(const QString &path, const QString &reason);

// "Cannot write file "<full path>". <reason>"
QString cannotWriteText(const QString &path, const QString &reason);

// Flushes and closes a file just written, and throws AppError "Cannot write
// file ..." when either fails: a file whose last bytes did not reach the
// disk is no more whole than one cut short.
void closeWrittenFile(QFile &file, const QString &path);
