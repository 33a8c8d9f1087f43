#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QTextLayout;

// A column of text laid out top to bottom, measured as it is made and drawn
// afterwards: how tall a section of a page is never depends on drawing it.
// The font engine breaks the lines; how far apart they stand is the
// flow's own, the same on every system.
class TextFlow
{
public:
    // width: the column's; the flow starts at its own top left. painter:
    // the one that will draw it, which measuring leaves with another font.
    TextFlow(QPainter &painter, qreal width);

    qreal width() const { return m_width; }
    qreal height() const { return m_height; }

    // A section's title: one line in 14 points' room, 15 down.
    void title(const QString &text, const QFont &font, qreal lineHeight, qreal advance);
    // Text wrapped at words (or as flags say) in the column's width from
    // indent; the flow goes down by its height.
    void paragraph(const QString &text, const QFont &font, int flags = Qt::AlignLeft, qreal indent = 0);
    // A label wrapped on the left and its value on the right, aligned to the
    // column's right edge in valueWidth; the flow goes down by the taller of
    // the label and one line.
    void valueRow(const QString &label, const QString &value, const QFont &font, qreal valueWidth, qreal gap,
                  qreal indent = 0);
    // A label on the left in labelWidth and its value wrapped (as wrap says)
    // in the rest of the width.
    void labelledRow(const QString &label, const QFont &labelFont, qreal labelWidth, const QString &value,
                     const QFont &valueFont, int wrap);
    // A line of words that a drawing starts, such as a swatch: the words
    // from indent, the drawing in the line's rectangle; the flow goes down
    // by one line.
    void markedLine(const QString &text, const QFont &font, qreal indent,
                    std::function<void(QPainter &, const QRectF &line)> mark);
    void space(qreal height) { m_height += height; }

    // One line's height in font: what a row takes at least.
    qreal lineHeight(const QFont &font) const;
    // The height of lines lines of text in font.
    static qreal textHeight(const QFont &font, int lines);

    void draw(QPainter &painter, QPointF origin) const;

private:
    struct Item
    {
        QRectF rect;
        std::shared_ptr<QTextLayout> layout;
        int flags = 0;
        std::function<void(QPainter &, const QRectF &)> mark;
    };
    std::shared_ptr<QTextLayout> layOut(const QFont &font, qreal width, int flags, const QString &text) const;
    // Text in rect, on as many lines as it takes.
    void add(const QRectF &rect, const QFont &font, int flags, const QString &text);
    // Text from room's top left in its width; returns the height it takes.
    qreal addWrapped(const QRectF &room, const QFont &font, int flags, const QString &text);

    QPainter *m_painter;
    qreal m_width;
    qreal m_height = 0.0;
    QList<Item> m_items;
};
