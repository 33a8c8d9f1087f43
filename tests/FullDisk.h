#pragma once

// A disk that fills up while a file is written, for the suites that check
// what a failed write says and leaves behind.
//
// The process's limit on a file's size makes it real: a write past the limit
// fails in the system with EFBIG ("File too large"), and SIGXFSZ is ignored
// meanwhile so that it does not end the process. Windows has no such limit
// for a process, so there the cases that need one skip with
// NoFileSizeLimit; the Windows installer check fills the disk for the
// installed program instead (scripts/windows/installer-check.py).

#include <QString>
#include <QtGlobal>

#ifdef Q_OS_WIN

inline constexpr char NoFileSizeLimit[] =
    "Windows has no per-process limit on a file's size; the Windows installer check fills the disk "
    "end to end instead, with ulimit -f under wine";

#else

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

class FileSizeLimit
{
public:
    // Files written while this lives may grow to bytes at most.
    explicit FileSizeLimit(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // The system's reason for the write that fails.
    static QString reason() { return qt_error_string(EFBIG); }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

#endif
