#pragma once

#include "print/CellGlyphs.h"
#include "print/RecordDocument.h"

#include <QCoreApplication>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPainterPath>

#include <memory>

class QPainter;

constexpr int RecordColumnGroups = 4;

// The pages that list every record of a batch record, RecordColumnGroups
// groups of rows side by side, each group headed by the columns' names; a
// date row before the first record of each new day; each page headed by the
// dates of its records; a coloured temperature cell also marked in black so
// that a grey copy keeps it. "End of record" follows the last record, and
// the last page closes the document with its sign-off, at its foot: it
// always holds the last records with them (RecordPlan).
class RecordRowPages
{
    Q_DECLARE_TR_FUNCTIONS(ReportPdf)

public:
    RecordRowPages(const RecordDocument &record, QSizeF size);

    int pageCount() const;
    // Draws the next page of records, its heading included.
    void drawNextPage(PdfPages &pages);

private:
    template<typename Cell, typename Put>
    void drawRow(QPainter &painter, const LogRecord &record, qreal y, const Cell &cell, const Put &put);
    qreal groupWidth() const;
    static QString columnHeading(int column);

    const RecordDocument &m_record;
    QSizeF m_size;
    struct Plan;
    std::shared_ptr<const Plan> m_plan;
    int m_page = 0;
    qsizetype m_next = 0;  // the next record to draw
    bool m_dateRowDue = false;
    // Kept from page to page: the record pages are most of the work.
    QFont m_rowFont;
    QFont m_headingFont;
    CellGlyphs m_cells;
    QList<std::pair<QRectF, QString>> m_otherTexts;
    QList<QLineF> m_rules;
    QPainterPath m_marks;
    QString m_text;
};
