/*
 * Names the account and the host that a batch record shows. On Unix the effective user id is
 * looked up with getpwuid_r, with USER and then LOGNAME as fallbacks; on Windows win32::userName()
 * gives the name.
 */
#include "core/Workstation.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#else
#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>
#endif

QString currentUserName()
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(win32::userName());
#else
    // The size the system suggests, grown for a database whose entries are
    // larger (LDAP groups of many members).
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no suggestion, and 16384 bytes is used then.
    std::vector<char> buffer(size_t(suggested > 0 ? suggested : 16384));
    for (;;) {
        struct passwd entry = {};
        struct passwd *found = nullptr;
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE doubles the buffer until it reaches 1 MiB, for example 16384, 32768, and on up to
        // 1048576; past that the lookup gives up and the environment is tried.
        if (error == ERANGE && buffer.size() < (size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An entry with an empty name counts as unknown and falls through to the environment.
        if (error == 0 && found && found->pw_name && *found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
        break;
    }
    for (const char *variable : {"USER", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return QString();
#endif
}

QString computerName()
{
    return QSysInfo::machineHostName();
}
