#include "core/CommandLine.h"
#include "core/HeapReserve.h"
#include "ui/CharcoalDarkSlate.h"
#include "chart/ProgramFont.h"
#include "ui/uMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    reserveHeapInLargePages();
    // The program has no switches: its first argument is always the log.
    const QStringList arguments = commandLineArguments(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintara"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    // Lets a desktop match the window to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quintara.Quintara"));

    installTahomaSubstitutes();
    TrySetStyle(CharcoalDarkSlateStyle::Name, true);

    auto *FQuintara = new TFQuintara(arguments);
    FQuintara->showMaximized();
    return application.exec();
}
