#pragma once

// Points the program's temporary folder at a folder of the test's own while
// it lives. On Linux that is TMPDIR. On Windows the folder is always
// <local application data>\temp\, so the folder's name must be "temp" and the
// local application-data lookup answers with its parent.

#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

class TempFolderOverride
{
public:
    explicit TempFolderOverride(const QString &folder)
    {
#ifdef Q_OS_WIN
        Q_ASSERT(QDir(folder).dirName() == QLatin1String("temp"));
        const std::wstring parent = QDir::toNativeSeparators(QDir::cleanPath(folder + QLatin1String("/.."))).toStdWString();
        m_saved = win32::setFolderPathFunction([parent](HWND, int, HANDLE, DWORD, LPWSTR path) {
            path[parent.copy(path, MAX_PATH)] = L'\0';
            return S_OK;
        });
#else
        m_wasSet = qEnvironmentVariableIsSet("TMPDIR");
        m_saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
#endif
    }

    ~TempFolderOverride()
    {
#ifdef Q_OS_WIN
        win32::setFolderPathFunction(m_saved);
#else
        if (m_wasSet)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
#endif
    }

    TempFolderOverride(const TempFolderOverride &) = delete;
    TempFolderOverride &operator=(const TempFolderOverride &) = delete;

private:
#ifdef Q_OS_WIN
    win32::FolderPathFunction m_saved;
#else
    bool m_wasSet = false;
    QByteArray m_saved;
#endif
};
