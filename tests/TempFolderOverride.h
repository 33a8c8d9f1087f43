#pragma once

// Points the program's temporary folder at a folder of the test's own while
// it lives. On Linux that is TMPDIR. On Windows the folder is always
// <local application data>\temp\, so the folder's name must be "temp" and the
// local application-data lookup answers with its parent.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

#ifdef Q_OS_WIN

class TempFolderOverride
{
public:
    explicit TempFolderOverride(const QString &folder)
    {
        Q_ASSERT(QDir(folder).dirName() == QLatin1String("temp"));
        const std::wstring parent = QDir::toNativeSeparators(QDir::cleanPath(folder + QLatin1String("/.."))).toStdWString();
        m_saved = win32::setFolderPathFunction([parent](HWND, int, HANDLE, DWORD, LPWSTR path) {
            path[parent.copy(path, MAX_PATH)] = L'\0';
            return S_OK;
        });
    }

    ~TempFolderOverride() { win32::setFolderPathFunction(m_saved); }

    TempFolderOverride(const TempFolderOverride &) = delete;
    TempFolderOverride &operator=(const TempFolderOverride &) = delete;

private:
    win32::FolderPathFunction m_saved;
};

#else

class TempFolderOverride
{
public:
    explicit TempFolderOverride(const QString &folder) : m_tmpdir("TMPDIR", QFile::encodeName(folder)) {}

private:
    EnvironmentOverride m_tmpdir;
};

#endif
