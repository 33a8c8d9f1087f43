#pragma once

#include "core/DisplayFormat.h"
#include "core/Review.h"
#include "print/PageFlow.h"
#include "print/PaperSize.h"
#include "print/PdfFile.h"
#include "print/RecordMetadata.h"
#include "print/ReviewText.h"
#include "print/TextFlow.h"

#include <QDateTime>
#include <QSizeF>
#include <QStringList>

#include <vector>

class QPainter;

// What a periodic review shows: the review of a period and who makes it.
struct ReviewPdfContent
{
    const Review *review = nullptr;
    RegionalFormat format;
    RecordMaker maker;
    QString fileName;  // the review's own, for its footers
};

// What the sections of a review's PDF share while they lay themselves out.
struct ReviewDocument
{
    ReviewDocument(const ReviewPdfContent &content, const QDateTime &madeAt, QPainter &painter, QSizeF size);

    const Review &review;
    ReviewText text;
    const ReviewPdfContent &content;
    QDateTime madeAt;
    QPainter *painter;  // the one that draws the pages; flows measure with it
    QSizeF size;
    std::vector<QStringList> flags;  // each run's flag codes (runFlags)

    TextFlow flow() const { return TextFlow(*painter, size.width()); }
};

// A measured flow as one block of the pages.
void addFlow(PageFlow &pages, const TextFlow &flow);
// A section's title, kept with what follows it on one page.
TextFlow sectionTitleFlow(const ReviewDocument &document, const QString &title);

// The sections, in their order: what was read and made (page 1), each
// recipe with its control charts, the table of runs, the flagged runs, and
// the end with the sign-off.
void addReviewAccount(PageFlow &pages, const ReviewDocument &document);
void addReviewRecipes(PageFlow &pages, const ReviewDocument &document);
void addReviewRuns(PageFlow &pages, const ReviewDocument &document);
