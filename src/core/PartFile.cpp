#include "core/PartFile.h"

#include "core/AppError.h"
#include "core/WrittenFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// ---- The table of live part files ------------------------------------------
//
// Read by a signal handler, which may run on any thread at any moment: so no
// lock, no allocation and no Qt there, only atomic slots holding paths
// encoded beforehand. Whoever takes a path out of its slot owns it: the
// owner frees it; the handler, which may not free, leaves it to the dying
// process.

constexpr int SlotCount = 1024;
std::atomic<NativeChar *> livePartFiles[SlotCount];
static_assert(std::atomic<NativeChar *>::is_always_lock_free);

NativeChar *nativeCopy(const QString &path)
{
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
#else
    const QByteArray native = QFile::encodeName(path);
#endif
    auto *copy = new NativeChar[size_t(native.size()) + 1];
    std::copy(native.data(), native.data() + native.size(), copy);
    copy[native.size()] = 0;
    return copy;
}

// Puts path (from nativeCopy, now the table's) in a free slot and returns
// the slot, or -1 when the table is full: that file is then written as
// well, but not removed on an interrupt.
int registerPartFile(NativeChar *path)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        NativeChar *empty = nullptr;
        if (livePartFiles[slot].compare_exchange_strong(empty, path))
            return slot;
    }
    delete[] path;
    return -1;
}

void unregisterPartFile(int slot)
{
    if (slot >= 0)
        delete[] livePartFiles[slot].exchange(nullptr);
}

void removeLivePartFiles()
{
    for (std::atomic<NativeChar *> &slot : livePartFiles) {
        if (NativeChar *path = slot.exchange(nullptr)) {
#ifdef Q_OS_WIN
            win32::deleteFile(path);
#else
            ::unlink(path);
#endif
        }
    }
}

// ---- What an interrupt says ------------------------------------------------
//
// The line an interrupt writes on standard error, in the user's language
// and the local encoding, made when the cleanup is installed: the handler
// may only copy bytes out. Which line depends on the files given their name
// since then, counted as each commit begins and once it has succeeded: a
// commit that has begun but is not counted yet may or may not have named
// its file, and then only the line that holds either way is true.

std::atomic<int> commitsBegun{0};
std::atomic<int> filesNamed{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct InterruptNotes
{
    QByteArray noneNamed;  // no file was named
    QByteArray someNamed;  // some were, and stay
    QByteArray unsure;     // a commit was under way
};
std::atomic<const InterruptNotes *> interruptNotes{nullptr};

// Read only once every part file is gone: from then on no commit can name
// one, so a count of no commits begun means no file was named.
const QByteArray *interruptNote()
{
    const InterruptNotes *notes = interruptNotes.load();
    if (!notes)
        return nullptr;
    if (commitsBegun.load() == 0)
        return &notes->noneNamed;
    return filesNamed.load() > 0 ? &notes->someNamed : &notes->unsure;
}

void removePartFilesAndSaySo()
{
    removeLivePartFiles();
    const QByteArray *note = interruptNote();
    if (!note)
        return;
#ifdef Q_OS_WIN
    // The console's handler runs on a thread of its own, where the C
    // library may be used.
    std::fwrite(note->constData(), 1, size_t(note->size()), stderr);
    std::fflush(stderr);
#else
    const char *bytes = note->constData();
    size_t left = size_t(note->size());
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        bytes += written;
        left -= size_t(written);
    }
#endif
}

void prepareInterruptNotes()
{
    if (interruptNotes.load())
        return;
    const QString program = QCoreApplication::applicationName();
    const auto line = [&program](const char *text) {
        return (program + QStringLiteral(": ") + QCoreApplication::translate("PartFile", text) + QLatin1Char('\n'))
            .toLocal8Bit();
    };
    auto *notes = new InterruptNotes{line(QT_TRANSLATE_NOOP("PartFile", "interrupted; no file was written.")),
                                     line(QT_TRANSLATE_NOOP("PartFile", "interrupted; the files finished before it "
                                                                        "stay, and no unfinished file was left.")),
                                     line(QT_TRANSLATE_NOOP("PartFile", "interrupted; no unfinished file was left."))};
    // Counted from here: what this program writes from now on.
    commitsBegun = 0;
    filesNamed = 0;
    interruptNotes = notes;  // never freed: the handler may need it until the end
}

#ifndef Q_OS_WIN
extern "C" void removePartFilesAndResignal(int signal)
{
    const int savedErrno = errno;
    removePartFilesAndSaySo();
    // The signal's own action from now on: raised again, it is delivered as
    // soon as this handler returns, and ends the process as it would have.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
    errno = savedErrno;
}
#endif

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
        NativeChar *entry = nativeCopy(path);
        bool taken = false;
        const QString reason = writer->create(path, taken);
        if (reason.isEmpty()) {
            m_slot = registerPartFile(entry);
            m_partPath = path;
            m_writer = std::move(writer);
            return;
        }
        delete[] entry;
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
    unregisterPartFile(std::exchange(m_slot, -1));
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
    ++commitsBegun;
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
    ++filesNamed;
    m_committed = true;
    unregisterPartFile(std::exchange(m_slot, -1));
    return true;
}

void PartFile::commitReplacing(const QString &finalPath)
{
    Q_ASSERT(!m_committed);
    m_finalPath = finalPath;
    finish();
    ++commitsBegun;
#ifdef Q_OS_WIN
    const DWORD error = win32::moveFile(nativePath(m_partPath), nativePath(finalPath), true);
    if (error != ERROR_SUCCESS)
        throw AppError(cannotWriteText(finalPath, systemReason(int(error))));
#else
    if (std::rename(QFile::encodeName(m_partPath).constData(), QFile::encodeName(finalPath).constData()) != 0)
        throw AppError(cannotWriteText(finalPath, systemReason(errno)));
#endif
    ++filesNamed;
    m_committed = true;
    unregisterPartFile(std::exchange(m_slot, -1));
}

void installPartFileCleanup()
{
    prepareInterruptNotes();
#ifdef Q_OS_WIN
    win32::onConsoleInterrupt(removePartFilesAndSaySo);
#else
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction cleanup = {};
        cleanup.sa_handler = removePartFilesAndResignal;
        // No other of these signals while the files are removed.
        sigemptyset(&cleanup.sa_mask);
        sigaddset(&cleanup.sa_mask, SIGINT);
        sigaddset(&cleanup.sa_mask, SIGTERM);
        sigaddset(&cleanup.sa_mask, SIGHUP);
        ::sigaction(signal, &cleanup, nullptr);
    }
#endif
}
