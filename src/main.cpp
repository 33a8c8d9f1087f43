#include "core/CommandLine.h"
#include "ui/CharcoalDarkSlate.h"
#include "chart/ProgramFont.h"
#include "ui/uMain.h"

#include "QuintaraVersion.h"

#include <QApplication>
#include <QSettings>

namespace {

// Qt's file dialog keeps its history and last folder in a settings file
// that every Qt program shares, and writes it when the dialog goes. This
// program keeps nothing from one run to the next, so that file is looked for
// where none can exist; the dialog still remembers its last file for the run.
void keepFileDialogStateInMemory()
{
#ifndef Q_OS_WIN
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    keepFileDialogStateInMemory();
    // The program has no switches: its first argument is always the log.
    const QStringList arguments = commandLineArguments(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintara"));
    QApplication::setApplicationVersion(QStringLiteral(QUINTARA_VERSION));
    // Lets a desktop match the window to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quintara.Quintara"));

    installTahomaSubstitutes();
    TrySetStyle(CharcoalDarkSlateStyle::Name, true);

    auto *FQuintara = new TFQuintara(arguments);
    FQuintara->showMaximized();
    return application.exec();
}
