/*
 * Builds the translated texts for a file that cannot be created or written. It also does the last
 * steps of writing one, which throw AppError with those texts.
 */
#include "core/WrittenFiles.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDir>

QString cannotCreateText(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("WrittenFiles", "Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString cannotWriteText(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("WrittenFiles", "Cannot write file \"%1\". %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

void closeWrittenFile(QFile &file, const QString &path)
{
    // Flushing first makes a buffered write that fails report its reason before the close.
    if (!file.flush())
        throw AppError(cannotWriteText(path, file.errorString()));
    file.close();
    // close() returns nothing, so its failure can only be read from error() afterwards.
    if (file.error() != QFileDevice::NoError)
        throw AppError(cannotWriteText(path, file.errorString()));
}

void writeAll(QIODevice &device, QByteArrayView bytes, const QString &path)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.data() + done, bytes.size() - done);
        // A short positive write moves on from where it stopped: 100 bytes with 60 written tries
        // the last 40 again. Zero or a failure ends the loop with the device's reason.
        if (written <= 0)
            throw AppError(cannotWriteText(path, device.errorString()));
        done += qsizetype(written);
    }
}
