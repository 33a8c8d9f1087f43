/*
 * Lays blocks out first and draws them later. place records each block's page and top, and
 * m_firstOfPage keeps the index of each page's first block so that drawPage can draw one page's
 * run. A page takes the section that is current when its first block lands. Tables are bracketed
 * by startTable and endTable, and closeWith comes last.
 */
#include "print/PageFlow.h"

#include <QPainter>

#include <algorithm>

PageFlow::PageFlow(qreal top, qreal bottom) : m_top(top), m_bottom(bottom), m_y(top)
{
    m_firstOfPage.push_back(0);
}

void PageFlow::newPage()
{
    // A page with nothing on it yet is new enough.
    if (m_firstOfPage.back() == m_placed.size())
        return;
    ++m_page;
    m_y = m_top;
    m_firstOfPage.push_back(m_placed.size());
}

void PageFlow::place(qreal height, const Draw &draw)
{
    if (m_pageSections.size() <= m_page)
        m_pageSections.resize(m_page + 1);
    // Only a page's first block sets its section, so a later setSection on the same page applies
    // from the next page on.
    if (m_firstOfPage[size_t(m_page)] == m_placed.size())
        m_pageSections[m_page] = m_section;
    m_placed.push_back({m_page, m_y, draw});
    m_y += height;
}

void PageFlow::add(qreal height, Draw draw)
{
    // A block at a page's top is placed even when it is taller than the page, running past
    // m_bottom instead of starting page after page.
    if (!fits(height) && m_y > m_top) {
        newPage();
        if (m_inTable)
            place(m_headingHeight, m_headings);
    }
    place(height, draw);
}

void PageFlow::space(qreal height)
{
    if (m_y > m_top)
        m_y = std::min(m_y + height, m_bottom);
}

void PageFlow::startTable(qreal headingHeight, Draw headings)
{
    // The headings and at least one row of room, or a new page.
    if (!fits(headingHeight * 2) && m_y > m_top)
        newPage();
    m_inTable = true;
    m_headingHeight = headingHeight;
    m_headings = std::move(headings);
    place(m_headingHeight, m_headings);
}

void PageFlow::endTable()
{
    m_inTable = false;
    m_headings = nullptr;
}

void PageFlow::closeWith(qreal height, Draw draw)
{
    if (!fits(height) && m_y > m_top)
        newPage();
    // The block's foot meets m_bottom: with a bottom of 800 and a height of 60 it starts at 740,
    // and the gap above it stays empty.
    const qreal y = m_bottom - height;
    m_y = y;
    place(height, draw);
}

void PageFlow::drawPage(QPainter &painter, int page) const
{
    const std::size_t from = m_firstOfPage[size_t(page)];
    const std::size_t to = size_t(page) + 1 < m_firstOfPage.size() ? m_firstOfPage[size_t(page) + 1] : m_placed.size();
    for (std::size_t i = from; i < to; ++i) {
        // Saved and restored so that one block's pen, font or transform cannot reach the next.
        painter.save();
        m_placed[i].draw(painter, QPointF(0, m_placed[i].y));
        painter.restore();
    }
}
