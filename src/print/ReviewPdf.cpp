/*
 * Writes the periodic review PDF: the request's XMP callback records the creation time, then the
 * drawing callback builds a ReviewDocument, lays every section out on a PageFlow to learn the page
 * count, and draws each page with its title line and footer. The drawing callback reads madeAt, so
 * it depends on request.xmp being called first.
 */
#include "print/ReviewPdf.h"

#include "print/RecordLayout.h"

#include <QPainter>

#include <optional>

using namespace RecordLayout;

ReviewDocument::ReviewDocument(const ReviewPdfContent &content, const QDateTime &madeAt, QPainter &painter,
                               QSizeF size)
    : review(*content.review), text(content.format), content(content), madeAt(madeAt), painter(&painter), size(size)
{
    // Each run's flags are worked out once here, indexed like review.runs, for the sections to
    // share.
    flags.reserve(review.runs.size());
    for (int run = 0; run < int(review.runs.size()); ++run)
        flags.push_back(runFlags(review, run));
}

void addFlow(PageFlow &pages, const TextFlow &flow)
{
    // The flow is copied into the callback, so it can be drawn after the caller's flow is gone.
    pages.add(flow.height(), [flow](QPainter &painter, QPointF at) { flow.draw(painter, at); });
}

TextFlow sectionTitleFlow(const ReviewDocument &document, const QString &title)
{
    TextFlow flow = document.flow();
    flow.title(title, textFont(SectionTitleFontPoints, true), 14, SectionTitleHeight);
    return flow;
}

void writeReviewPdf(const QString &path, const ReviewPdfContent &content, PaperSize paper, ExistingFile existing,
                    const PdfProgress &progress)
{
    const ReviewText words(content.format);
    PdfFileRequest request;
    request.path = path;
    request.existing = existing;
    request.paper = paper;
    request.title = words.heading(*content.review);
    request.creator = content.maker.program;
    QDateTime madeAt;
    request.xmp = [&](const QDateTime &created) {
        madeAt = created;
        return documentXmp(request.title, request.creator, QStringLiteral("Qt ") + QLatin1String(qVersion()), created);
    };
    writePdfFile(
        request,
        [&](PdfPages &pages) {
            QPainter &painter = pages.painter();
            const ReviewDocument document(content, madeAt, painter, pages.size());
            // Blocks go between the title band and the footer band of each page.
            PageFlow flow(TitleHeight, pages.size().height() - FooterHeight);
            addReviewAccount(flow, document);
            addReviewRecipes(flow, document);
            addReviewRuns(flow, document);
            // Set before the first footer is drawn, so every footer knows the total.
            pages.setPageCount(flow.pageCount());
            for (int page = 0; page < flow.pageCount(); ++page) {
                if (page > 0)
                    pages.startPage();
                // Page 1 has its title in large letters; the others a
                // heading line.
                if (page > 0)
                    pages.drawTitle(request.title, flow.sectionOf(page));
                flow.drawPage(painter, page);
                pages.drawFooter(content.fileName, document.text.period(*content.review), document.text.format());
            }
        },
        progress);
}
