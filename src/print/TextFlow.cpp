#include "print/TextFlow.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Room to wrap in: as tall as any text is.
constexpr qreal Unbounded = 10000.0;

} // namespace

TextFlow::TextFlow(QPainter &painter, qreal width) : m_painter(&painter), m_width(width) {}

QRectF TextFlow::bounds(const QFont &font, const QRectF &room, int flags, const QString &text) const
{
    m_painter->setFont(font);
    return QFontMetricsF(m_painter->font()).boundingRect(room, flags, text);
}

qreal TextFlow::lineHeight(const QFont &font) const
{
    m_painter->setFont(font);
    return QFontMetricsF(m_painter->font()).height() + 1;
}

void TextFlow::title(const QString &text, const QFont &font, qreal lineHeight, qreal advance)
{
    m_items.append({QRectF(0, m_height, m_width, lineHeight), font, Qt::AlignLeft | Qt::AlignVCenter, text, {}});
    m_height += advance;
}

void TextFlow::paragraph(const QString &text, const QFont &font, int flags, qreal indent)
{
    const int wrap = Qt::TextWordWrap | flags;
    const qreal width = m_width - indent;
    const qreal height = bounds(font, QRectF(indent, m_height, width, Unbounded), wrap, text).height();
    m_items.append({QRectF(indent, m_height, width, height), font, wrap, text, {}});
    m_height += height;
}

void TextFlow::valueRow(const QString &label, const QString &value, const QFont &font, qreal valueWidth, qreal gap,
                        qreal indent)
{
    const int wrap = Qt::TextWordWrap | Qt::AlignLeft;
    const qreal labelWidth = m_width - valueWidth - gap - indent;
    const qreal height = bounds(font, QRectF(indent, m_height, labelWidth, Unbounded), wrap, label).height();
    const qreal line = lineHeight(font);
    m_items.append({QRectF(indent, m_height, labelWidth, height), font, wrap, label, {}});
    m_items.append({QRectF(m_width - valueWidth, m_height, valueWidth, line), font, Qt::AlignRight | Qt::AlignTop,
                    value, {}});
    m_height += std::max(height, line);
}

void TextFlow::labelledRow(const QString &label, const QFont &labelFont, qreal labelWidth, const QString &value,
                           const QFont &valueFont, int wrap)
{
    m_items.append({QRectF(0, m_height, labelWidth, lineHeight(labelFont)), labelFont, Qt::AlignLeft | Qt::AlignTop,
                    label, {}});
    const qreal valueWidth = m_width - labelWidth;
    const qreal height = bounds(valueFont, QRectF(labelWidth, m_height, valueWidth, Unbounded), wrap, value).height();
    m_items.append({QRectF(labelWidth, m_height, valueWidth, height), valueFont, wrap, value, {}});
    m_height += std::max(height, lineHeight(valueFont));
}

void TextFlow::markedLine(const QString &text, const QFont &font, qreal indent,
                          std::function<void(QPainter &, const QRectF &line)> mark)
{
    const int wrap = Qt::TextWordWrap | Qt::AlignLeft;
    const qreal line = lineHeight(font);
    const qreal width = m_width - indent;
    const qreal height = bounds(font, QRectF(indent, m_height, width, Unbounded), wrap, text).height();
    m_items.append({QRectF(0, m_height, m_width, line), font, 0, QString(), std::move(mark)});
    m_items.append({QRectF(indent, m_height, width, height), font, wrap, text, {}});
    m_height += line;
}

void TextFlow::draw(QPainter &painter, QPointF origin) const
{
    painter.setPen(Qt::black);
    for (const Item &item : m_items) {
        const QRectF rect = item.rect.translated(origin);
        if (item.mark) {
            item.mark(painter, rect);
            painter.setPen(Qt::black);
            continue;
        }
        painter.setFont(item.font);
        painter.drawText(rect, item.flags, item.text);
    }
}
