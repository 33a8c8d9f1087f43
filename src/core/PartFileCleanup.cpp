// What becomes of the files this process is writing when it is interrupted:
// the unfinished ones are removed, and one line says so. The handler does
// it on a signal, when nothing else may be counted on: hand-written here,
// since no library offers a signal-safe registry of files.
#include "core/PartFileCleanup.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#else
#include <csignal>
#include <ctime>
#include <unistd.h>
#endif

namespace {

using NativeChar = LivePartFile::NativeChar;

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

// An interrupt has begun: no part file may be created from now on. And the
// part files being created right now, which the table already names but
// which may not exist yet: the interrupt waits for them, so that none comes
// into being after the table was cleared. Both are atomics, the only
// thing a signal handler may share with the threads it interrupts.
std::atomic<bool> interrupted{false};
std::atomic<int> creating{0};
static_assert(std::atomic<bool>::is_always_lock_free);

void waitForCreations()
{
    // Bounded: the handler may run on the very thread that is creating one,
    // which cannot go on until it returns; its file, if it is there already,
    // goes with the table.
    for (int waited = 0; waited < 1000 && creating.load() > 0; ++waited) {
#ifdef Q_OS_WIN
        win32::sleepMilliseconds(1);
#else
        const struct timespec millisecond = {0, 1'000'000};
        ::nanosleep(&millisecond, nullptr);
#endif
    }
}

void removePartFilesAndSaySo()
{
    interrupted = true;
    waitForCreations();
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

} // namespace

LivePartFile::LivePartFile(const QString &path) : m_path(nativeCopy(path)) {}

LivePartFile::~LivePartFile()
{
    delete[] m_path;
}

int LivePartFile::add()
{
    NativeChar *path = std::exchange(m_path, nullptr);
    for (int slot = 0; slot < SlotCount; ++slot) {
        NativeChar *empty = nullptr;
        if (livePartFiles[slot].compare_exchange_strong(empty, path))
            return slot;
    }
    delete[] path;
    return -1;
}

LivePartFile::Creation::Creation()
{
    ++creating;
    if (interrupted.load()) {
        --creating;
        throw AppError(QCoreApplication::translate("PartFile", "The program was interrupted."));
    }
}

LivePartFile::Creation::~Creation()
{
    --creating;
}

void LivePartFile::remove(int slot)
{
    if (slot >= 0)
        delete[] livePartFiles[slot].exchange(nullptr);
}

void LivePartFile::commitBegun()
{
    ++commitsBegun;
}

void LivePartFile::fileNamed()
{
    ++filesNamed;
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
    // A write past the file size limit (ulimit -f) then fails with "File too
    // large" as one on a full disk does, and is reported and its part file
    // removed, instead of the signal ending the program with the part left.
    ::signal(SIGXFSZ, SIG_IGN);
#endif
}
