#pragma once

#include "core/DisplayFormat.h"
#include "core/Review.h"
#include "jobs/ReviewJob.h"
#include "print/PaperSize.h"
#include "print/PdfFile.h"
#include "print/RecordMetadata.h"

#include <QFuture>
#include <QString>

#include <functional>

// A periodic review as quintara-report --review and the window's Revisione
// both make it: the runs of a period read (reviewRuns), then the review's
// PDF and its CSV written into a folder, review_<first>_<last>.pdf and .csv,
// each whole or not at all.
struct ReviewFilesRequest
{
    ReviewRequest review;
    QString folder;                   // absolute
    QString pdfPath;                  // when set, the PDF's path (the window's save dialog), the CSV beside it
    ExistingFile existing = ExistingFile::Kept;
    PaperSize paper = PaperSize::A4;
    RegionalFormat format;
    RecordMaker maker;
};

struct ReviewFiles
{
    QString pdfPath;
    QString csvPath;
};

// The review's name for a period: review_<first>_<last>, the dates as
// YYYY-MM-DD: the period's ends where it has them, else its runs' first and
// last start dates, else today.
QString reviewBaseName(const Review &review);

// progress: the logs read, of those found, and then nothing more; asked
// whether to stop between files and between pages. Throws AppError when a
// file is in the way (kept) or cannot be written; nothing is left behind.
ReviewFiles writeReviewFiles(const ReviewFilesRequest &request,
                             const std::function<void(qint64 read, qint64 of)> &progress = {},
                             const std::function<bool()> &canceled = {});

// The window's review, off the main thread: the future reports the logs
// read as its progress (range: the logs found), and stops at the next file
// or page once cancelled, leaving nothing. It carries the files' paths, or
// the error.
QFuture<ReviewFiles> startReview(ReviewFilesRequest request);
