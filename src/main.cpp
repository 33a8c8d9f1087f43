#include "ui/CharcoalDarkSlate.h"
#include "ui/ProgramFont.h"
#include "ui/uMain.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

namespace {

// The command line as the user gave it, before Qt takes its own options out
// of it: the program has no switches, so its first argument is always the log.
QStringList userArguments(int argc, char *argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    for (const std::wstring &word : win32::CommandLineArguments())
        arguments.append(QString::fromStdWString(word));
#else
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
#endif
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = userArguments(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintara"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

    InstallTahomaSubstitutes();
    TrySetStyle(CharcoalDarkSlateStyle::Name, true);

    auto *FQuintara = new TFQuintara(arguments);
    FQuintara->showMaximized();
    return application.exec();
}
