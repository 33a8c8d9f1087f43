#include "core/CommandLine.h"
#include "core/Translations.h"
#include "ui/CharcoalDarkSlate.h"
#include "chart/ProgramFont.h"
#include "ui/MainWindow.h"

#include "QuintaraVersion.h"

#include <QApplication>
#include <QSettings>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

// Qt's file dialog keeps its history and last folder in settings that every
// Qt program shares, and writes them when the dialog goes. This program keeps
// nothing from one run to the next; the dialog still remembers its last file
// for the run.
//  - Elsewhere they are a file, looked for where none can exist.
//  - On Windows they are a registry key, which no path moves: the key is put
//    back as it was once the window, and with it the dialog, has gone.

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    const win32::UserKeyKeeper fileDialogState(L"Software\\QtProject\\OrganizationDefaults\\FileDialog");
#else
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
#endif
    // The program has no switches: its first argument is always the log.
    const QStringList arguments = commandLineArguments(argc, argv);
    QApplication application(argc, argv);
    installTranslations();
    QApplication::setApplicationName(QStringLiteral("Quintara"));
    QApplication::setApplicationVersion(QStringLiteral(QUINTARA_VERSION));
    // Lets a desktop match the window to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quintara.Quintara"));

    installTahomaSubstitutes();
    trySetStyle(CharcoalDarkSlateStyle::Name, true);

    auto *window = new MainWindow(arguments);
    window->showMaximized();
    return application.exec();
}
