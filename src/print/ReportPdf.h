#pragma once

#include "core/DisplayFormat.h"
#include "core/LogSource.h"
#include "core/LogTable.h"
#include "print/PaperSize.h"
#include "print/RecordMetadata.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

// One entry of the key drawn under the chart: a line, or a filled band.
struct ChartKeyEntry
{
    QString text;
    QColor colour;
    bool band = false;
};

// What the batch record shows of one log.
struct ReportPdfContent
{
    QString logFileName;  // without its folder
    QString preparationName;
    QString preparationDate;  // dd/mm/yyyy as the log's header has it
    const LogTable *table = nullptr;
    RegionalFormat format;
    // Where the log came from; writeReportPdf sets madeAt itself.
    RecordSource source;
    // The lines of the log that gave no record, and the NUL that ended its
    // text before the file's end, if one did.
    UnusedLines unused;
    std::optional<TextCut> cut;
    // Draws the chart filling rect and returns its plot's rect, where record
    // i sits at i / chartXMax of the width.
    std::function<QRect(QPainter &, const QRect &)> drawChart;
    double chartXMax = 1.0;
    QList<ChartKeyEntry> chartKey;
};

// The batch record of a log as a PDF/A-1b file, made new at path, in the
// language of the translations installed, every number with the format's
// separators.
//
// Page 1: the heading; the source (the log's path, size, modification time
// and SHA-256, the program and its version, when the record was made); the
// chart with a time axis and a key; the run summary; the limits with the
// marks and colours they give, and the set points each phase ran at; the
// data not used (every line that gave no record, a NUL that ended the text,
// a start date that is no calendar date, and how record times follow the
// count of records); then every over-temperature episode, continued on
// the following pages as needed, those that follow a lowered set point
// said so. Then every record, RecordColumnGroups groups of rows side by
// side, the column headings on every group, the date of the page's records
// in its heading and a date row where the run passes midnight, a coloured
// temperature cell also marked in black so that a grey copy keeps it; then
// "End of record" and lines for the sign-off. Every page's footer names the
// file, the start of its SHA-256 and "page n of m". The source's facts are
// also in the file's XMP metadata, for readRecordSource().
//
// What becomes of a file already at the record's path.
enum class ExistingFile {
    Kept,      // an error: the record is not written, and the file stays as it was
    Replaced,  // replaced in one step once the record is whole; until then it stays
};

// Told after each page is drawn: the pages written, of all the record's. It
// may throw to stop the record, which then leaves no file.
using ReportPdfProgress = std::function<void(int written, int pages)>;

// Throws AppError when the file cannot be made or written; a failed or
// stopped record leaves no file, and an existing one as it was.
void writeReportPdf(const QString &path, const ReportPdfContent &content, PaperSize paper,
                    ExistingFile existing = ExistingFile::Kept, const ReportPdfProgress &progress = {});

constexpr int RecordColumnGroups = 4;
