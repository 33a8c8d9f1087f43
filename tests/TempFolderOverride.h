#pragma once

// Points the program's temporary folder at a folder of the test's own while
// it lives. On Linux that is TMPDIR. On Windows the folder is always
// <local application data>\temp\, so the folder's name must be "temp" and the
// local application-data lookup answers with its parent.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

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

// A temporary folder of the test's own, made empty, that the program's
// temporary folder points at while it lives.
class TempFolder
{
public:
    TempFolder() : m_path(m_dir.filePath(QStringLiteral("temp"))), m_override(m_path) { QDir().mkdir(m_path); }
    QString path() const { return m_path; }
    QStringList files() const { return QDir(m_path).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    TempFolderOverride m_override;
};
