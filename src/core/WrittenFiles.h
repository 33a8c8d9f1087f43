#pragma once

#include <QFile>
#include <QString>

// What a file that could not be written says, and the last step of writing
// one.

// "Cannot create file "<full path>". <reason>"
QString cannotCreateText(const QString &path, const QString &reason);

// "Cannot write file "<full path>". <reason>"
QString cannotWriteText(const QString &path, const QString &reason);

// Flushes and closes a file just written, and throws AppError "Cannot write
// file ..." when either fails: a file whose last bytes did not reach the
// disk is no more whole than one cut short.
void closeWrittenFile(QFile &file, const QString &path);
