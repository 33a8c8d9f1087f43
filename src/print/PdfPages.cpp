/*
 * Keeps what every page of a PDF shares: the page number, which starts at 1 because the painter
 * opens the first page, the page count, and the turn to the next page with its heading and footer.
 * startPage checks the device, tells progress and asks the writer for a page. The footer reads the
 * count, so setPageCount must come before it.
 */
#include "print/PdfPages.h"

#include "core/AppError.h"
#include "core/DisplayFormat.h"
#include "print/RecordLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

using namespace RecordLayout;

PdfPages::PdfPages(QPdfWriter &writer, QPainter &painter, QSizeF size, std::function<void()> checkWritten,
                   PdfProgress progress)
    : m_writer(writer), m_painter(painter), m_size(size), m_checkWritten(std::move(checkWritten)),
      m_progress(std::move(progress))
{
}

void PdfPages::startPage()
{
    m_checkWritten();
    // Told with the page just finished: after page 3 of 10, progress(3, 10).
    if (m_progress)
        m_progress(m_page, m_pageCount);
    if (!m_writer.newPage()) {
        // The device's own reason, when it has one, is thrown before the generic error.
        m_checkWritten();
        throw AppError(tr("The PDF writer could not start page %1.").arg(m_page + 1));
    }
    ++m_page;
}

void PdfPages::drawTitle(const QString &heading, const QString &right)
{
    QPainter &p = m_painter;
    p.setPen(Qt::black);
    p.setFont(textFont(TitleFontPoints, true));
    const QRectF line(0, 0, m_size.width(), TitleHeight - 4);
    const QFontMetricsF metrics(p.font());
    // Room left for the heading: with a width of 500, a right text of 120 and a gap of 10, the
    // heading is cut to 370.
    const qreal room = line.width() - metrics.horizontalAdvance(right) - TitleGap;
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(heading, Qt::ElideRight, room));
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, right);
}

void PdfPages::drawFooter(const QString &left, const QString &centre, const RegionalFormat &format)
{
    QPainter &p = m_painter;
    p.setPen(Qt::black);
    p.setFont(textFont(FooterFontPoints));
    const QRectF footer(0, m_size.height() - FooterHeight + 4, m_size.width(), FooterHeight - 4);
    p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, left);
    p.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, centre);
    p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
               tr("page %1 of %2").arg(formatCount(m_page, format), formatCount(m_pageCount, format)));
}
