#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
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

// Writes all of bytes to device or throws AppError "Cannot write file
// "<path>" ...". A write cut short (a full disk, a size limit) returns what
// it managed without a reason; the rest is tried again, and that write
// fails with the system's reason.
void writeAll(QIODevice &device, QByteArrayView bytes, const QString &path);
