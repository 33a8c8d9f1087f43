/*
 * Builds once what every page of a record shares, and draws the heading line and footer each page
 * repeats.
 */
#include "print/RecordDocument.h"

#include <QFileInfo>

// Each initialiser reads members declared above it: figures needs log, and text needs log and
// figures.
RecordDocument::RecordDocument(const ReportPdfContent &content, const QDateTime &madeAt)
    : content(content), log(*content.log), figures(runFigures(*log.table)), text(log, figures, content.format),
      source{log.source, content.maker, madeAt}, fileName(QFileInfo(log.source.path).fileName()),
      hash(QString::fromLatin1(log.source.sha256.toHex()))
{
}

void RecordDocument::drawTitle(PdfPages &pages, const QString &right) const
{
    pages.drawTitle(text.heading(), right);
}

void RecordDocument::drawFooter(PdfPages &pages) const
{
    pages.drawFooter(fileName, QStringLiteral("SHA-256 ") + hash.left(12), text.format());
}
