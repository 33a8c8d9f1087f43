#pragma once

#include "core/DisplayFormat.h"
#include "core/LoadedLog.h"
#include "print/PaperSize.h"
#include "print/PdfFile.h"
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
    const LoadedLog *log = nullptr;  // read with its SHA-256
    RegionalFormat format;
    RecordMaker maker;
    // Draws the chart filling rect and returns its plot's rect, where record
    // i sits at i / chartXMax of the width.
    std::function<QRect(QPainter &, const QRect &)> drawChart;
    double chartXMax = 1.0;
    QList<ChartKeyEntry> chartKey;
};

// The batch record of a log as a PDF/A-1b file, made new at path (see
// writePdfFile for how it is written and what becomes of a file there), in
// the language of the translations installed, every number with the
// format's separators.
//
// Page 1 (RecordFirstPage): the heading; the source (the log's path, size,
// modification time and SHA-256, who made the record, with which program
// and when); the chart with a time axis and a key; the run summary; the
// limits with the marks and colours they give, and the set points each
// phase ran at; the data not used; then every over-temperature episode
// (RecordEpisodes), continued on the following pages as needed. Then every
// record (RecordRowPages), RecordColumnGroups groups of rows side by side,
// ending with "End of record" and the sign-off (SignOff). Every page's
// footer names the file, the start of its SHA-256 and "page n of m". The
// source's facts are also in the file's XMP metadata, for
// readRecordSource().
//
// Throws AppError when the file cannot be made or written; a failed or
// stopped record leaves no file, and an existing one as it was.
void writeReportPdf(const QString &path, const ReportPdfContent &content, PaperSize paper,
                    ExistingFile existing = ExistingFile::Kept, const PdfProgress &progress = {});
