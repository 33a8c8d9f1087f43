#pragma once

#include <QCoreApplication>
#include <QSizeF>
#include <QString>

#include <functional>

struct RegionalFormat;

class QPainter;
class QPdfWriter;

// Told after each page is drawn: the pages written, of all the document's.
// It may throw to stop the document, which then leaves no file.
using PdfProgress = std::function<void(int written, int pages)>;

// The pages of a PDF document as they are written, one after the other:
// what every page has (a heading line, and a footer with "page n of m"), the
// count of pages, which a document works out before it draws its first, and
// the turn from one page to the next, where the file's writing is checked
// and the progress told. The document draws each page's own content with
// painter(), in points from the top left of the paper inside its margins.
class PdfPages
{
    Q_DECLARE_TR_FUNCTIONS(PdfPages)

public:
    // checkWritten throws when the file can no longer be written (a full
    // disk); the writer says nothing of that itself.
    PdfPages(QPdfWriter &writer, QPainter &painter, QSizeF size, std::function<void()> checkWritten,
             PdfProgress progress);

    QPainter &painter() { return m_painter; }
    // Where a page may be drawn.
    QSizeF size() const { return m_size; }
    // The page being drawn, from 1.
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    void setPageCount(int pages) { m_pageCount = pages; }

    // Ends the page being drawn and starts the next. The first page is
    // started with the painter.
    void startPage();

    // The heading line: heading on the left, cut short with "…" where it
    // would meet right, the page's own words on the right.
    void drawTitle(const QString &heading, const QString &right);
    // The footer: left, centre and "page n of m" on the right, its numbers
    // written as format writes counts.
    void drawFooter(const QString &left, const QString &centre, const RegionalFormat &format);

private:
    QPdfWriter &m_writer;
    QPainter &m_painter;
    QSizeF m_size;
    std::function<void()> m_checkWritten;
    PdfProgress m_progress;
    int m_page = 1;
    int m_pageCount = 1;
};
