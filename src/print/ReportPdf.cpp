/*
 * Builds the PDF batch record of one log: a PdfFileRequest with its title, creator and an XMP
 * callback, then a drawing callback that lays out the first page, the episode pages and the record
 * row pages and draws them in that order. The XMP callback is where the RecordDocument is made,
 * from the creation time it is given. The drawing callback dereferences that record, so
 * writePdfFile must call request.xmp before the drawing callback.
 */
#include "print/ReportPdf.h"

#include "print/RecordDocument.h"
#include "print/RecordEpisodes.h"
#include "print/RecordFirstPage.h"
#include "print/RecordRowPages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

void writeReportPdf(const QString &path, const ReportPdfContent &content, PaperSize paper, ExistingFile existing,
                    const PdfProgress &progress)
{
    const LoadedLog &log = *content.log;
    PdfFileRequest request;
    request.path = path;
    request.existing = existing;
    request.paper = paper;
    request.title = QCoreApplication::translate("ReportPdf", "Cannabis processing report \"%1\" of %2 (%3)")
                     .arg(log.preparationName, log.preparationDate, QFileInfo(log.source.path).fileName());
    request.creator = content.maker.program;
    // The record says when it was made as its file's information does.
    std::optional<RecordDocument> record;
    request.xmp = [&](const QDateTime &created) {
        record.emplace(content, created);
        return recordXmp(record->source, request.title, request.creator, QStringLiteral("Qt ") + QLatin1String(qVersion()),
                         created);
    };
    writePdfFile(
        request,
        [&](PdfPages &pages) {
            QPainter &painter = pages.painter();
            const RecordFirstPage first(*record, painter, pages.size());
            RecordEpisodes episodes(*record, pages.size());
            // The episodes must be placed under the first page's content before asking how many
            // pages of their own they need.
            episodes.placeOnFirstPage(first.episodesTop());
            RecordRowPages rows(*record, pages.size());
            // Every part is measured before anything is drawn so that each footer can give the
            // total: for example 2 episode pages of their own and 10 row pages make 13.
            pages.setPageCount(1 + episodes.pagesOfItsOwn() + rows.pageCount());

            first.draw(painter);
            episodes.drawOnFirstPage(painter);
            record->drawFooter(pages);
            for (int page = 0; page < episodes.pagesOfItsOwn(); ++page) {
                pages.startPage();
                record->drawTitle(pages, RecordEpisodes::continuedTitle());
                episodes.drawPage(painter, page);
                record->drawFooter(pages);
            }
            for (int page = 0; page < rows.pageCount(); ++page) {
                pages.startPage();
                rows.drawNextPage(pages);
                record->drawFooter(pages);
            }
        },
        progress);
}
