#pragma once

// Runs the built quintara-report (QUINTARA_REPORT_BIN) as a user would, and
// keeps what it printed.

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

struct ReportRun
{
    int exitCode = -1;  // -1: it crashed or did not end in time
    QString out;
    QString err;
};

// A change to the command's environment: a value, or none to remove the
// variable.
using EnvironmentChanges = QList<std::pair<QString, std::optional<QString>>>;

// inChild runs in the child before the command starts (Unix only: limits,
// signals); standardOutput, when given, is the file the command writes its
// standard output into.
inline ReportRun runReport(const QStringList &arguments, const EnvironmentChanges &changes = {},
                           const std::function<void()> &inChild = {}, const QString &standardOutput = {})
{
    QProcess process;
#ifdef Q_OS_UNIX
    if (inChild)
        process.setChildProcessModifier(inChild);
#else
    Q_UNUSED(inChild);
#endif
    if (!standardOutput.isEmpty())
        process.setStandardOutputFile(standardOutput);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));  // it must not need one
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const auto &[name, value] : changes) {
        if (value)
            environment.insert(name, *value);
        else
            environment.remove(name);
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUINTARA_REPORT_BIN), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Windows ends a console line with CR LF.
    const auto text = [](const QByteArray &bytes) { return QString::fromLocal8Bit(bytes).replace("\r\n", "\n"); };
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            text(process.readAllStandardOutput()), text(process.readAllStandardError())};
}
