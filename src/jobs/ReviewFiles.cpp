/*
 * Writes a periodic review's PDF and CSV, each whole or not at all. reviewRuns reads the runs
 * first. The names then come from the chosen PDF path or from the period, and are checked before
 * any writing. The CSV goes to a part file, the PDF is written next, and the CSV is named last; if
 * that naming fails, the PDF is removed. startReview runs the same work as a job whose future
 * reports files read and honours cancellation.
 */
#include "jobs/ReviewFiles.h"

#include "core/AppError.h"
#include "core/PartFile.h"
#include "core/StartJob.h"
#include "core/WrittenFiles.h"
#include "jobs/ReviewCsv.h"
#include "jobs/ReviewJob.h"
#include "print/ReviewPdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>

namespace {

QString alreadyExistsText(const QString &path)
{
    return QCoreApplication::translate("PdfFile", "The file \"%1\" already exists.").arg(QDir::toNativeSeparators(path));
}

} // namespace

QString reviewBaseName(const Review &review)
{
    // A given end wins. An open end takes its side's run date, first run for the start and last
    // run for the end, since runs are in time order.
    QDate first = review.from.value_or(QDate());
    QDate last = review.to.value_or(QDate());
    if (!review.runs.empty()) {
        if (!first.isValid())
            first = review.runs.front().start.date();
        if (!last.isValid())
            last = review.runs.back().start.date();
    }
    // An open end with no run to close it takes the other end, so that the
    // name never runs backwards; with neither, the review is today's.
    if (!first.isValid())
        first = last.isValid() ? last : QDate::currentDate();
    if (!last.isValid())
        last = first;
    return QStringLiteral("review_%1_%2").arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
}

ReviewFiles writeReviewFiles(const ReviewFilesRequest &request,
                             const std::function<void(qint64 read, qint64 of)> &progress,
                             const std::function<bool()> &canceled)
{
    const Review review = reviewRuns(request.review, progress, canceled);
    if (canceled && canceled())
        throw ReviewCanceled();

    ReviewFiles files;
    if (request.pdfPath.isEmpty()) {
        // Without a chosen PDF path, both names come from the period inside request.folder. With
        // one, the CSV takes the PDF's name up to its last dot, so "a.b.pdf" gives "a.b.csv".
        const QString base = QDir(request.folder).filePath(reviewBaseName(review));
        files.pdfPath = base + QStringLiteral(".pdf");
        files.csvPath = base + QStringLiteral(".csv");
    } else {
        files.pdfPath = request.pdfPath;
        const QFileInfo pdf(request.pdfPath);
        files.csvPath = pdf.dir().filePath(pdf.completeBaseName() + QStringLiteral(".csv"));
    }
    // Both names free, or neither file is written: said before the work.
    if (request.existing == ExistingFile::Kept) {
        for (const QString &path : {files.pdfPath, files.csvPath})
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                throw AppError(alreadyExistsText(path));
    }

    // The CSV is written whole beside its name first, and named once the PDF
    // has its own: a failure of either leaves neither.
    PartFile csv(files.csvPath);
    writeAll(csv.device(), reviewCsv(review), files.csvPath);
    csv.finish();

    ReviewPdfContent content;
    content.review = &review;
    content.format = request.format;
    content.maker = request.maker;
    content.fileName = QFileInfo(files.pdfPath).fileName();
    // Page progress is not reported here; the callback only lets a cancel stop the PDF between
    // pages.
    writeReviewPdf(files.pdfPath, content, request.paper, request.existing, [&canceled](int, int) {
        if (canceled && canceled())
            throw ReviewCanceled();
    });
    try {
        if (request.existing == ExistingFile::Replaced)
            csv.commitReplacing(files.csvPath);
        else if (!csv.commitAs(files.csvPath))
            throw AppError(alreadyExistsText(files.csvPath));
    } catch (...) {
        // The PDF is already in place when the CSV's naming fails, so it is deleted before
        // rethrowing. Otherwise a lone PDF would be left behind.
        QFile::remove(files.pdfPath);
        throw;
    }
    return files;
}

QFuture<ReviewFiles> startReview(ReviewFilesRequest request)
{
    return startJob<ReviewFiles>(nullptr, [request = std::move(request)](QPromise<ReviewFiles> &promise) {
        promise.addResult(writeReviewFiles(
            request,
            [&promise](qint64 read, qint64 of) {
                // QPromise progress takes int, so counts above INT_MAX are clamped.
                promise.setProgressRange(0, int(std::min<qint64>(of, INT_MAX)));
                promise.setProgressValue(int(std::min<qint64>(read, INT_MAX)));
            },
            [&promise] { return promise.isCanceled(); }));
    });
}
