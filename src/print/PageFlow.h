#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;

// Blocks of known height laid down the pages one after another, a new page
// begun where the next block does not fit, and drawn afterwards: a
// document of any length (a review of ten thousand runs) is paginated, its
// pages counted, before a page is written. A table's rows repeat its
// headings at the top of each page they go on to; what must close the
// document (its sign-off) is kept at the foot of the last page.
class PageFlow
{
public:
    using Draw = std::function<void(QPainter &painter, QPointF topLeft)>;

    // top and bottom: where a page's blocks may go (below its heading line,
    // above its footer).
    PageFlow(qreal top, qreal bottom);

    // A block, on a new page when it does not fit on this one.
    void add(qreal height, Draw draw);
    // Room above the next block, dropped at the top of a page.
    void space(qreal height);
    // The rows added until endTable() follow these headings, which each page
    // they go on to repeats; a table never starts with its headings alone at
    // a page's foot.
    void startTable(qreal headingHeight, Draw headings);
    void endTable();
    void newPage();
    // A block at the foot of the last page: on a page of its own when what
    // comes before it leaves no room. Call once, last.
    void closeWith(qreal height, Draw draw);

    // What the blocks from here on belong to: a page's heading names the
    // section of its first block.
    void setSection(const QString &section) { m_section = section; }
    QString sectionOf(int page) const { return m_pageSections.value(page); }

    int pageCount() const { return m_page + 1; }
    // Draws page (from 0) with painter; the caller draws its heading and
    // footer.
    void drawPage(QPainter &painter, int page) const;

private:
    struct Placed
    {
        int page;
        qreal y;
        Draw draw;
    };
    bool fits(qreal height) const { return m_y + height <= m_bottom; }
    void place(qreal height, const Draw &draw);

    qreal m_top;
    qreal m_bottom;
    int m_page = 0;
    qreal m_y;
    bool m_inTable = false;
    qreal m_headingHeight = 0;
    Draw m_headings;
    std::vector<Placed> m_placed;
    std::vector<std::size_t> m_firstOfPage;  // index into m_placed of each page's first block
    QString m_section;
    QStringList m_pageSections;
};
