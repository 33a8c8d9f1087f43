#include "print/PdfFile.h"

#include "core/AppError.h"
#include "core/PartFile.h"
#include "core/WrittenFiles.h"
#include "print/RecordLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QThread>

using namespace RecordLayout;

namespace {

// The texts' translation context.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(PdfFile)
};

// The time the PDF writer will put in the document's information when the
// painter begins, which PDF/A wants the XMP metadata to repeat to the
// second: taken at the start of a second, so that the writer's own clock
// reading, a moment later, falls in the same one.
QDateTime creationTime()
{
    QDateTime now = QDateTime::currentDateTime();
    const int left = 1000 - now.time().msec();
    if (left < 200) {
        QThread::msleep(ulong(left));
        now = QDateTime::currentDateTime();
    }
    return now.addMSecs(-now.time().msec());
}

} // namespace

void writePdfFile(const PdfFileRequest &request, const std::function<void(PdfPages &pages)> &draw,
                  const PdfProgress &progress)
{
    const QString &path = request.path;
    const auto alreadyExists = [&path] {
        return AppError(Texts::tr("The file \"%1\" already exists.").arg(QDir::toNativeSeparators(path)));
    };
    // Said at once rather than after the whole document is drawn. Only the
    // commit below is sure never to overwrite: a file may appear meanwhile.
    if (request.existing == ExistingFile::Kept && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        throw alreadyExists();
    PartFile part(path);
    int pages = 0;
    {
        QPdfWriter writer(&part.device());
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(pageSizeOf(request.paper), QPageLayout::Portrait,
                                         QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point));
        writer.setTitle(request.title);
        writer.setCreator(request.creator);
        writer.setDocumentXmpMetadata(request.xmp(creationTime()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            part.throwIfWriteFailed();
            throw AppError(cannotWriteText(path, Texts::tr("The PDF writer could not start.")));
        }
        auto endPainter = qScopeGuard([&painter] { painter.end(); });
        // QPdfWriter says nothing of a device that fails: a full disk shows
        // only as a page that could not start, or not at all. The device's
        // own reason, when it has one, is the error.
        try {
            PdfPages document(writer, painter, paintSize(request.paper), [&part] { part.throwIfWriteFailed(); },
                              progress);
            draw(document);
            pages = document.pageCount();
        } catch (...) {
            part.throwIfWriteFailed();
            throw;
        }
        endPainter.dismiss();
        painter.end();
        part.throwIfWriteFailed();
    }
    if (request.existing == ExistingFile::Replaced)
        part.commitReplacing(path);
    else if (!part.commitAs(path))
        throw alreadyExists();
    if (progress)
        progress(pages, pages);
}
