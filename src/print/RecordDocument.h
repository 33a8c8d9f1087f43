#pragma once

#include "core/RunFigures.h"
#include "print/PdfPages.h"
#include "print/RecordMetadata.h"
#include "print/RecordText.h"
#include "print/ReportPdf.h"

#include <QString>

// What the pages of a batch record share: its log and the run's figures,
// its words, the source it names, and the heading and footer of its pages.
struct RecordDocument
{
    RecordDocument(const ReportPdfContent &content, const QDateTime &madeAt);

    const ReportPdfContent &content;
    const LoadedLog &log;
    RunFigures figures;
    RecordText text;
    RecordSource source;
    QString fileName;  // the log's, without its folder
    QString hash;      // the log's SHA-256 in hexadecimal

    // A page's heading line, with the page's own words on the right.
    void drawTitle(PdfPages &pages, const QString &right) const;
    // A page's footer: the log's file name and the start of its SHA-256.
    void drawFooter(PdfPages &pages) const;
};
