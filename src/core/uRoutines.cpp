/*
 * Small string and path helpers: a dot-to-comma copy, a test that something other than a folder
 * exists at a path, and a path's final name.
 */
#include "core/uRoutines.h"

#include <QFileInfo>

#include <algorithm>

QString DotToComma(const QString &text)
{
    QString copy = text;
    copy.replace(QLatin1Char('.'), QLatin1Char(','));
    return copy;
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);  // QFileInfo follows symbolic links
    return info.exists() && !info.isDir();
}

QString ExtractFileName(const QString &path)
{
#ifdef Q_OS_WIN
    // On Windows the cut falls after the last slash, backslash or drive colon, so "C:a\b.log"
    // gives "b.log". With no separator the cut is -1, and mid(0) returns the whole path.
    const qsizetype cut = std::max({path.lastIndexOf(QLatin1Char('/')),
                                    path.lastIndexOf(QLatin1Char('\\')),
                                    path.lastIndexOf(QLatin1Char(':'))});
#else
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
#endif
    return path.mid(cut + 1);
}
