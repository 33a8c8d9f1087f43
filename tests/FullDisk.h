#pragma once

// A disk that fills up while a report is written, for the suites that check
// what a failed Print says and leaves behind.
//
// On Unix the process's limit on a file's size makes it real: a write past
// the limit fails in the system with EFBIG ("File too large"), and SIGXFSZ is
// ignored meanwhile so that it does not end the process. Windows has no such
// limit; there the writer of every such file (PartFile) stands in and fails
// the same write, after writing what fits, with the text of a full disk.

#include "core/PartFile.h"

#include <QString>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#endif

class FileSizeLimit
{
public:
    // Files written while this lives may grow to bytes at most.
    explicit FileSizeLimit(qint64 bytes)
    {
#ifdef Q_OS_WIN
        setPartFileWriteLimitForTesting(PartFileWriteLimit{bytes, reason()});
#else
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
#endif
    }
    ~FileSizeLimit()
    {
#ifdef Q_OS_WIN
        setPartFileWriteLimitForTesting(std::nullopt);
#else
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
#endif
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // The system's reason for the write that fails.
    static QString reason()
    {
#ifdef Q_OS_WIN
        return qt_error_string(ERROR_DISK_FULL);
#else
        return qt_error_string(EFBIG);
#endif
    }

private:
#ifndef Q_OS_WIN
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
#endif
};
