#include "core/PartFile.h"

#include "core/AppError.h"
#include "core/PartFileCleanup.h"
#include "core/WrittenFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The system's text for its error code (errno, or GetLastError on Windows).
QString systemReason(int code)
{
    return qt_error_string(code);
}

QString nameTakenReason()
{
#ifdef Q_OS_WIN
    return systemReason(ERROR_ALREADY_EXISTS);
#else
    return systemReason(EEXIST);
#endif
}

#ifdef Q_OS_WIN
std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}
#endif

} // namespace

// ---- The buffered writer ---------------------------------------------------

// Append-only, over a file created new and written unbuffered. A failure is
// kept with the system's reason, and every write after it fails with it.
class PartFile::Writer final : public QIODevice
{
public:
    static constexpr qint64 BufferSize = 512 * 1024;

    // Creates path, never over anything. Returns the system's reason when it
    // cannot, an empty string when it did, and "taken" through taken.
    QString create(const QString &path, bool &taken)
    {
        taken = false;
#ifdef Q_OS_WIN
        m_file = std::make_unique<win32::NewFile>(nativePath(path));
        if (!m_file->isOpen()) {
            taken = m_file->error() == ERROR_FILE_EXISTS || m_file->error() == ERROR_ALREADY_EXISTS;
            return systemReason(int(m_file->error()));
        }
#else
        do
            m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            taken = errno == EEXIST;
            return systemReason(errno);
        }
#endif
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return QString();
    }

    ~Writer() override { closeFile(); }

    bool isSequential() const override { return true; }

    bool failed() const { return !m_reason.isEmpty(); }
    const QString &reason() const { return m_reason; }

    // Writes out the buffer, then puts the file on the disk and closes it.
    // False on a failure, whose reason is kept.
    bool finish()
    {
        if (!writeOut(m_buffer.get(), m_used))
            return false;
        m_used = 0;
        if (failed())
            return false;
        QIODevice::close();
#ifdef Q_OS_WIN
        if (!m_file->flushToDisk())
            return fail(systemReason(int(m_file->error())));
        if (!m_file->close())
            return fail(systemReason(int(m_file->error())));
#else
        int synced;
        do
            synced = ::fsync(m_fd);
        while (synced != 0 && errno == EINTR);
        if (synced != 0)
            return fail(systemReason(errno));
        // Not retried on EINTR: on Linux the descriptor is gone either way.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0 && errno != EINTR)
            return fail(systemReason(errno));
#endif
        return true;
    }

    void closeFile() noexcept
    {
        QIODevice::close();
#ifdef Q_OS_WIN
        if (m_file)
            m_file->close();
#else
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
#endif
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed()) {
            setErrorString(m_reason);
            return -1;
        }
        if (size > BufferSize - m_used) {
            if (!writeOut(m_buffer.get(), m_used))
                return -1;
            m_used = 0;
        }
        // A piece as large as the buffer gains nothing from a copy.
        if (size >= BufferSize)
            return writeOut(data, size) ? size : -1;
        if (!m_buffer)
            m_buffer = std::make_unique<char[]>(size_t(BufferSize));
        std::memcpy(m_buffer.get() + m_used, data, size_t(size));
        m_used += size;
        return size;
    }

private:
    bool fail(const QString &reason)
    {
        if (m_reason.isEmpty())
            m_reason = reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
        setErrorString(m_reason);
        return false;
    }

    // All of data to the file. A write cut short (a full disk, a size limit)
    // says nothing of why: the rest is written again, and that write fails
    // with the system's reason.
    bool writeOut(const char *data, qint64 size)
    {
        if (failed())
            return false;
        bool wroteNothing = false;
        while (size > 0) {
            const qint64 piece = std::min<qint64>(size, 1 << 30);
#ifdef Q_OS_WIN
            const qint64 written = m_file->write(data, DWORD(piece));
            if (written < 0)
                return fail(systemReason(int(m_file->error())));
#else
            const qint64 written = ::write(m_fd, data, size_t(piece));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return fail(systemReason(errno));
            }
#endif
            if (written == 0) {
                // Nothing written, and no reason given: once more, then
                // taken for what it means, a disk without room.
                if (wroteNothing) {
#ifdef Q_OS_WIN
                    return fail(systemReason(ERROR_DISK_FULL));
#else
                    return fail(systemReason(ENOSPC));
#endif
                }
                wroteNothing = true;
                continue;
            }
            wroteNothing = false;
            data += written;
            size -= written;
        }
        return true;
    }

#ifdef Q_OS_WIN
    std::unique_ptr<win32::NewFile> m_file;
#else
    int m_fd = -1;
#endif
    std::unique_ptr<char[]> m_buffer;
    qint64 m_used = 0;
    QString m_reason;
};

// ---- PartFile --------------------------------------------------------------

PartFile::PartFile(const QString &finalPath)
    : m_finalPath(finalPath)
{
    const QFileInfo target(finalPath);
    const QString prefix = target.path() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.');
    // A name already there, rare as it is, is someone else's: another is
    // drawn.
    for (int draw = 0; draw < 16; ++draw) {
        const QString path = prefix + QString::number(QRandomGenerator::global()->generate64() % 0x1000000000ULL, 36)
                             + QStringLiteral(".part");
        // Everything that may fail for want of memory comes before the file
        // exists: once it does, nothing throws until it is in the table.
        auto writer = std::make_unique<Writer>();
        LivePartFile entry(path);
        // In the table before it exists, and created while an interrupt
        // waits: an interrupt at any moment finds it, or finds no file.
        const int slot = entry.add();
        bool taken = false;
        QString reason;
        {
            const LivePartFile::Creation creation;
            reason = writer->create(path, taken);
        }
        if (reason.isEmpty()) {
            m_slot = slot;
            m_partPath = path;
            m_writer = std::move(writer);
            return;
        }
        LivePartFile::remove(slot);
        if (!taken)
            throw AppError(cannotCreateText(finalPath, reason));
    }
    throw AppError(cannotCreateText(finalPath, nameTakenReason()));
}

PartFile::~PartFile()
{
    if (!m_committed)
        removePart();
}

void PartFile::removePart() noexcept
{
    m_writer->closeFile();
    // Removed before it leaves the table: an interrupt in between finds a
    // name already gone, never a file left behind.
#ifdef Q_OS_WIN
    win32::deleteFile(nativePath(m_partPath).c_str());
#else
    ::unlink(QFile::encodeName(m_partPath).constData());
#endif
    LivePartFile::remove(std::exchange(m_slot, -1));
}

QIODevice &PartFile::device()
{
    return *m_writer;
}

QString PartFile::partPath() const
{
    return m_committed ? QString() : m_partPath;
}

QString PartFile::writeError() const
{
    return m_writer->reason();
}

void PartFile::throwIfWriteFailed() const
{
    if (m_writer->failed())
        throw AppError(cannotWriteText(m_finalPath, m_writer->reason()));
}

void PartFile::finish()
{
    if (m_committed)
        return;
    if (m_writer->isOpen()) {
        if (!m_writer->finish())
            throw AppError(cannotWriteText(m_finalPath, m_writer->reason()));
    }
    throwIfWriteFailed();
}

bool PartFile::commitAs(const QString &finalPath)
{
    Q_ASSERT(!m_committed);
    m_finalPath = finalPath;
    finish();
    LivePartFile::commitBegun();
#ifdef Q_OS_WIN
    const DWORD error = win32::moveFile(nativePath(m_partPath), nativePath(finalPath), false);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return false;
    if (error != ERROR_SUCCESS)
        throw AppError(cannotCreateText(finalPath, systemReason(int(error))));
#else
    const QByteArray from = QFile::encodeName(m_partPath);
    const QByteArray to = QFile::encodeName(finalPath);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return false;
        // A file system, or a kernel, without the flag. A hard link is made
        // only where no name is, just as the rename would be.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            throw AppError(cannotCreateText(finalPath, systemReason(errno)));
        if (::link(from.constData(), to.constData()) != 0) {
            if (errno == EEXIST)
                return false;
            throw AppError(cannotCreateText(finalPath, systemReason(errno)));
        }
        if (::unlink(from.constData()) != 0) {
            const int error = errno;
            ::unlink(to.constData());
            throw AppError(cannotCreateText(finalPath, systemReason(error)));
        }
    }
#endif
    LivePartFile::fileNamed();
    m_committed = true;
    LivePartFile::remove(std::exchange(m_slot, -1));
    return true;
}

void PartFile::commitReplacing(const QString &finalPath)
{
    Q_ASSERT(!m_committed);
    m_finalPath = finalPath;
    finish();
    LivePartFile::commitBegun();
#ifdef Q_OS_WIN
    const DWORD error = win32::moveFile(nativePath(m_partPath), nativePath(finalPath), true);
    if (error != ERROR_SUCCESS)
        throw AppError(cannotWriteText(finalPath, systemReason(int(error))));
#else
    if (std::rename(QFile::encodeName(m_partPath).constData(), QFile::encodeName(finalPath).constData()) != 0)
        throw AppError(cannotWriteText(finalPath, systemReason(errno)));
#endif
    LivePartFile::fileNamed();
    m_committed = true;
    LivePartFile::remove(std::exchange(m_slot, -1));
}
