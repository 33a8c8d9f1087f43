/*
 * Gathers the user's arguments without the program path, from the Windows command line or from
 * argv, and tells whether standard error goes to a terminal.
 */
#include "core/CommandLine.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"

#include <io.h>
#else
#include <unistd.h>
#endif

QStringList commandLineArguments(int argc, char *argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    for (const std::wstring &word : win32::commandLineArguments())
        arguments.append(QString::fromStdWString(word));
#else
    // Starting at 1 skips argv[0], the program's path.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
#endif
    return arguments;
}

bool standardErrorIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}
