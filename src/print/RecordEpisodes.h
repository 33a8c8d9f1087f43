#pragma once

#include "print/RecordDocument.h"

#include <QCoreApplication>

class QPainter;

// The table of a record's over-temperature episodes, from one moment to
// another with their seconds, highest excess and note. It begins on page 1,
// under its title, and goes on over as many pages of its own as it needs,
// each with its headings.
class RecordEpisodes
{
    Q_DECLARE_TR_FUNCTIONS(ReportPdf)

public:
    RecordEpisodes(const RecordDocument &record, QSizeF size);

    // Where page 1's part of the table begins: its title and headings at
    // top. Decides how many pages of its own follow.
    void placeOnFirstPage(qreal top);
    int pagesOfItsOwn() const { return m_pages; }

    // Page 1's part: the title, the headings and the rows that fit.
    void drawOnFirstPage(QPainter &painter) const;
    // One of its own pages (from 0), with its heading and footer drawn by
    // the caller.
    void drawPage(QPainter &painter, int page) const;
    // Those pages' heading line.
    static QString continuedTitle();

private:
    struct Columns
    {
        qreal from, to, seconds, excess, note;
    };
    Columns columns() const;
    QString title() const;
    // Draws the headings at y, under the title on page 1; returns where the
    // rows begin.
    qreal drawHeadings(QPainter &painter, qreal y, bool withTitle) const;
    void drawRows(QPainter &painter, qreal y, qsizetype from, qsizetype to) const;
    qsizetype rowsBetween(qreal top) const;

    const RecordDocument &m_record;
    QSizeF m_size;
    qreal m_firstTop = 0;
    qsizetype m_onFirst = 0;
    qsizetype m_perPage = 1;
    int m_pages = 0;
};
