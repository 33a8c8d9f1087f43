#pragma once

#include "print/PaperSize.h"
#include "print/PdfPages.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

// What becomes of a file already at a document's path.
enum class ExistingFile {
    Kept,      // an error: the document is not written, and the file stays as it was
    Replaced,  // replaced in one step once the document is whole; until then it stays
};

// A PDF/A-1b document to write: where, on which paper, its title and
// creator in the document's information, and its XMP packet, made for the
// time the writer records as the document's creation (PDF/A wants the two to
// agree to the second).
struct PdfFileRequest
{
    QString path;
    ExistingFile existing = ExistingFile::Kept;
    PaperSize paper = PaperSize::A4;
    QString title;
    QString creator;
    std::function<QByteArray(const QDateTime &created)> xmp;
};

// Writes the document that draw draws on pages (it sets their count before
// the first is done), made new at request.path. It is written beside its name
// and takes it only once whole: a failure, a full disk or a kill never
// leaves a cut-off document under the name, and an existing file is left
// as it was until then (or always, with ExistingFile::Kept). Throws AppError
// "The file ... already exists." for a file that must be kept, and the
// system's reason when the file cannot be made or written; an error that
// draw throws (a progress that stops the document) leaves no file either.
void writePdfFile(const PdfFileRequest &request, const std::function<void(PdfPages &pages)> &draw,
                  const PdfProgress &progress = {});
