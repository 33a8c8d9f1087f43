#include "report/RecordVerification.h"

#include "core/AppError.h"
#include "core/DisplayFormat.h"
#include "core/LogTextReader.h"
#include "core/Sha256.h"
#include "print/RecordMetadata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The texts' translation context.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(RecordVerification)
};

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString cannotReadText(const QString &path, const QString &reason)
{
    return Texts::tr("Cannot read file \"%1\". %2").arg(nativePath(path), reason);
}

// The SHA-256 of the first `of` bytes of the file, and of all of it when it
// is longer, read once.
struct LogDigest
{
    qint64 size = 0;
    QByteArray ofRecordedBytes;
    QByteArray ofAll;
};

LogDigest digest(const QString &path, qint64 of)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(LogTextReader::cannotOpenText(path, file.errorString()));
    Sha256 hash;
    LogDigest result;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (result.size == of)
            result.ofRecordedBytes = hash.result();
        const qint64 want = result.size < of ? std::min<qint64>(buffer.size(), of - result.size) : buffer.size();
        const qint64 got = file.read(buffer.data(), want);
        if (got < 0)
            throw AppError(cannotReadText(path, file.errorString()));
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), got));
        result.size += got;
    }
    result.ofAll = hash.result();
    return result;
}

QString orUnknown(const QString &value)
{
    return value.isEmpty() ? Texts::tr("unknown", "a user or a computer") : value;
}

// Whether the record's path of its log and the log's path as given name one
// file by their words: both absolute and clean, and on Windows, whose file
// names ignore case, in any case. Links are not followed: a log reached
// through one is said to be elsewhere, as its path is.
bool samePath(const QString &recorded, const QString &given)
{
    const QString a = QDir::cleanPath(QDir::fromNativeSeparators(recorded));
    const QString b = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

} // namespace

RecordVerification verifyRecord(const QString &recordPath, const QString &logPath)
{
    QByteArray record;
    {
        QFile file(recordPath);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(LogTextReader::cannotOpenText(recordPath, file.errorString()));
        record = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw AppError(cannotReadText(recordPath, file.errorString()));
    }
    const std::optional<RecordSource> source = readRecordSource(record);
    if (!source) {
        throw AppError(Texts::tr("\"%1\" is not a Quintara batch record: it names no log it was made from.")
                           .arg(nativePath(recordPath)));
    }

    const LogDigest log = digest(logPath, source->log.size);
    const RegionalFormat format = RegionalFormat::fromLocale(QLocale());
    const QString madeAt = source->madeAt.toString(Qt::ISODate);
    const QString size = formatCount(source->log.size, format);
    const QString sha256 = QString::fromLatin1(source->log.sha256.toHex());
    // Records made before they named the user and the computer say neither.
    const QString recorded =
        source->maker.user.isEmpty() && source->maker.computer.isEmpty()
            ? Texts::tr("The record \"%1\" was made on %2 by %3 %4 from \"%5\": %6 bytes, SHA-256 %7.")
                  .arg(nativePath(recordPath), madeAt, source->maker.program, source->maker.version, source->log.path, size,
                       sha256)
            : Texts::tr("The record \"%1\" was made on %2 by %3 %4, user %5 on computer %6, from \"%7\": %8 bytes, "
                        "SHA-256 %9.")
                  .arg(nativePath(recordPath), madeAt, source->maker.program, source->maker.version, orUnknown(source->maker.user),
                       orUnknown(source->maker.computer), source->log.path, size, sha256);
    RecordVerification result;
    if (log.size == source->log.size && log.ofAll == source->log.sha256) {
        result.outcome = RecordVerification::Outcome::Matches;
        result.message = Texts::tr("The log \"%1\" is the one the record was made from.").arg(nativePath(logPath));
    } else if (log.size > source->log.size && log.ofRecordedBytes == source->log.sha256) {
        result.outcome = RecordVerification::Outcome::Grown;
        result.message = Texts::tr("The log \"%1\" has grown since the record was made: its first %2 bytes are the ones "
                            "the record was made from, the %3 bytes after them are not in the record.")
                             .arg(nativePath(logPath), size, formatCount(log.size - source->log.size, format));
    } else if (log.size < source->log.size) {
        result.outcome = RecordVerification::Outcome::Shrunk;
        result.message = Texts::tr("The log \"%1\" is not the one the record was made from: it is shorter, %2 bytes "
                                   "where the record's log had %3.")
                             .arg(nativePath(logPath), formatCount(log.size, format), size);
    } else {
        result.outcome = RecordVerification::Outcome::Differs;
        result.message = Texts::tr("The log \"%1\" is not the one the record was made from: it has %2 bytes, SHA-256 %3.")
                             .arg(nativePath(logPath), formatCount(log.size, format),
                                  QString::fromLatin1(log.ofAll.toHex()));
    }
    result.message = recorded + QLatin1Char('\n') + result.message;
    // The record's bytes found under another name: a log moved or copied
    // since, or reached by another way. Said, so that nobody takes the
    // record's path for where this log was found.
    if (result.outcome != RecordVerification::Outcome::Shrunk
        && result.outcome != RecordVerification::Outcome::Differs && !samePath(source->log.path, logPath)) {
        result.message += QLatin1Char('\n')
                          + Texts::tr("The record names it \"%1\"; it was given as \"%2\".")
                                .arg(QDir::toNativeSeparators(source->log.path), nativePath(logPath));
    }
    return result;
}
