#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// quintara-report's command line:
//
//   quintara-report [--size WxH] [--dir DIR] LOG...   the report of each log
//   quintara-report --summary LOG...                  one CSV line per log
//   quintara-report --help | --version
struct ReportOptions
{
    enum class Mode { Report, Summary, Help, Version };

    Mode mode = Mode::Report;
    QSize size{1400, 800};
    QString folder;  // empty: the temporary folder
    QStringList logs;
};

// The options, or the message for arguments that make no sense (exit
// status 2 with the usage).
struct ParsedOptions
{
    ReportOptions options;
    QString error;
};
ParsedOptions parseReportOptions(const QStringList &arguments);

// The usage text, ending in a line end.
QString reportUsage();
