#pragma once

#include "core/DisplayFormat.h"
#include "core/LogTable.h"

#include <QRect>
#include <QString>

#include <functional>

class QPainter;

enum class PaperSize { A4, Letter };

// What the batch record shows of one log.
struct ReportPdfContent
{
    QString logFileName;  // without its folder
    QString nomePreparazione;
    QString dataPreparazione;  // dd/mm/yyyy as the log's header has it
    const LogTable *table = nullptr;
    RegionalFormat format;
    // Draws the chart filling rect and returns its plot's rect, where record
    // i sits at i / chartXMax of the width.
    std::function<QRect(QPainter &, const QRect &)> drawChart;
    double chartXMax = 1.0;
};

// The batch record of a log as a PDF/A-1b file, made new at path: page 1
// with the heading, the run's times, the chart with a time axis, the run
// summary (the numbers of --summary) and the over-temperature episodes; then
// every record, RecordColumnGroups groups of rows side by side on a page,
// the column headings on every page, a date row where the run passes
// midnight, the temperature cell coloured as in the page's table, and
// "page n of m" with the file name in the footer. Pages are drawn one after
// another from the table.
//
// An existing file at path is an error and is left alone. Throws AppError
// when the file cannot be made or written; a failed record leaves no file.
void writeReportPdf(const QString &path, const ReportPdfContent &content, PaperSize paper);

// Records on one page of rows, for the paper: 304 on A4, 284 on Letter.
int reportPdfRecordsPerPage(PaperSize paper);

constexpr int RecordColumnGroups = 4;
