#pragma once

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

#include "print/PaperSize.h"

#include <optional>

// quintara-report's command line:
//
//   quintara-report [--size WxH] [--dir DIR] LOG...   the report of each log
//   quintara-report --pdf [--dir DIR] [--paper a4|letter] LOG...
//                                                     the PDF record of each log
//   quintara-report --summary LOG...                  one CSV line per log
//   quintara-report --verify RECORD.pdf LOG           whether LOG is the log
//                                                     RECORD was made from
//   quintara-report --review [--from DATE] [--to DATE] [--dir DIR]
//                   [--paper a4|letter] [--quiet] PATH...
//                                                     the periodic review of
//                                                     the runs of a period
//   quintara-report --help | --version
//
// Each option has the one spelling shown, and --help also -h: any other word
// that starts with "-" is a mistake. "--" ends the options, so that a log
// whose name starts with "-" can follow it.
struct ReportOptions
{
    enum class Mode { Report, Pdf, Summary, Verify, Review, Help, Version };

    Mode mode = Mode::Report;
    QSize size{1400, 800};
    PaperSize paper = PaperSize::A4;
    // Absolute and clean, ending in a separator only when it is the root,
    // whatever form was given: the page names its image by this path, so a
    // browser finds it from anywhere. Empty: the temporary folder for the
    // report, the current folder for --pdf.
    QString folder;
    // --verify: the record, as given; its log is the one entry of logs.
    QString record;
    // The logs; for --review, logs and folders.
    QStringList logs;
    // --review: the period, both ends included (none: every run found),
    // and whether its progress is kept off standard error.
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool quiet = false;
};

// The options, or the message for arguments that make no sense (exit
// status 2 with the usage). The words are taken in order: the first one at
// fault, or a call for help or the version before it, decides; only then
// do --verify with any other option or without exactly a record and a log,
// --summary with --size, --dir, --paper or --pdf, --pdf with --size,
// --paper without --pdf or --review, --review with --size, --pdf,
// --summary or --verify, --from, --to or --quiet without --review, a period
// that ends before it begins, no log, and two logs whose PDFs would have one
// name, count as faults. That last is said before anything is written:
//   "<log> and <other log> would both write <name>.pdf"
// where names are compared as the file system does, without regard to case
// on Windows.
struct ParsedOptions
{
    ReportOptions options;
    QString error;
};
ParsedOptions parseReportOptions(const QStringList &arguments);

// The name of log's PDF record: its complete base name (all but the last
// extension) and ".pdf".
QString reportPdfName(const QString &log);

// The usage text, ending in a line end.
QString reportUsage();
