// Lines are laid out by hand with QTextLayout rather than drawn with
// QPainter::drawText, which spaces them as the font engine says: engines
// round a small font's metrics each their own way (Windows' own to whole
// dots at the writer's 72 per inch), and the same record's page 1 would be
// taller on one system than on another, and its pages break at other rows.
// Here the engine only breaks the lines; how far apart they stand is the
// record's own, a share of the font's size.
#include "print/TextFlow.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// Of the font's size: one line's height (ascent and descent), its baseline
// from its top, and the step from one line to the next; those the typeface's
// metric-compatible stand-in was given on Linux, where records were first
// made, so that their pages stay as they were.
constexpr qreal TextHeightRatio = 1.119;
constexpr qreal AscentRatio = 0.906;
constexpr qreal LineStepRatio = 1.25;

qreal fontSize(const QFont &font)
{
    return font.pointSizeF();
}

QTextOption::WrapMode wrapMode(int flags)
{
    if (flags & Qt::TextWrapAnywhere)
        return QTextOption::WrapAnywhere;
    if (flags & Qt::TextWordWrap)
        return QTextOption::WordWrap;
    return QTextOption::NoWrap;
}

} // namespace

TextFlow::TextFlow(QPainter &painter, qreal width) : m_painter(&painter), m_width(width) {}

qreal TextFlow::textHeight(const QFont &font, int lines)
{
    return (lines - 1) * fontSize(font) * LineStepRatio + fontSize(font) * TextHeightRatio;
}

qreal TextFlow::lineHeight(const QFont &font) const
{
    return textHeight(font, 1) + 1;
}

std::shared_ptr<QTextLayout> TextFlow::layOut(const QFont &font, qreal width, int flags, const QString &text) const
{
    // Broken into lines with the font as the painter that draws them sets it:
    // at the device's resolution, as the PDF engine lays text out.
    m_painter->setFont(font);
    auto layout = std::make_shared<QTextLayout>(text, m_painter->font(), m_painter->device());
    QTextOption option(Qt::Alignment(flags & Qt::AlignHorizontal_Mask));
    option.setWrapMode(wrapMode(flags));
    layout->setTextOption(option);
    const qreal step = fontSize(font) * LineStepRatio;
    const qreal ascent = fontSize(font) * AscentRatio;
    layout->beginLayout();
    for (int n = 0;; ++n) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Each baseline where the record puts it, whatever ascent the
        // engine gives the font.
        line.setPosition(QPointF(0, n * step + ascent - line.ascent()));
    }
    layout->endLayout();
    return layout;
}

void TextFlow::add(const QRectF &rect, const QFont &font, int flags, const QString &text)
{
    m_items.append({rect, layOut(font, rect.width(), flags, text), flags, {}});
}

qreal TextFlow::addWrapped(const QRectF &room, const QFont &font, int flags, const QString &text)
{
    auto layout = layOut(font, room.width(), flags, text);
    const qreal height = textHeight(font, std::max(1, layout->lineCount()));
    m_items.append({QRectF(room.topLeft(), QSizeF(room.width(), height)), std::move(layout), flags, {}});
    return height;
}

void TextFlow::title(const QString &text, const QFont &font, qreal lineHeight, qreal advance)
{
    add(QRectF(0, m_height, m_width, lineHeight), font, Qt::AlignLeft | Qt::AlignVCenter, text);
    m_height += advance;
}

void TextFlow::paragraph(const QString &text, const QFont &font, int flags, qreal indent)
{
    m_height += addWrapped(QRectF(indent, m_height, m_width - indent, 0), font, Qt::TextWordWrap | flags, text);
}

void TextFlow::valueRow(const QString &label, const QString &value, const QFont &font, qreal valueWidth, qreal gap,
                        qreal indent)
{
    const qreal labelWidth = m_width - valueWidth - gap - indent;
    const qreal height = addWrapped(QRectF(indent, m_height, labelWidth, 0), font, Qt::TextWordWrap | Qt::AlignLeft,
                                    label);
    const qreal line = lineHeight(font);
    add(QRectF(m_width - valueWidth, m_height, valueWidth, line), font, Qt::AlignRight | Qt::AlignTop, value);
    m_height += std::max(height, line);
}

void TextFlow::labelledRow(const QString &label, const QFont &labelFont, qreal labelWidth, const QString &value,
                           const QFont &valueFont, int wrap)
{
    add(QRectF(0, m_height, labelWidth, lineHeight(labelFont)), labelFont, Qt::AlignLeft | Qt::AlignTop, label);
    const qreal height = addWrapped(QRectF(labelWidth, m_height, m_width - labelWidth, 0), valueFont, wrap, value);
    m_height += std::max(height, lineHeight(valueFont));
}

void TextFlow::markedLine(const QString &text, const QFont &font, qreal indent,
                          std::function<void(QPainter &, const QRectF &line)> mark)
{
    const qreal line = lineHeight(font);
    m_items.append({QRectF(0, m_height, m_width, line), {}, 0, std::move(mark)});
    addWrapped(QRectF(indent, m_height, m_width - indent, 0), font, Qt::TextWordWrap | Qt::AlignLeft, text);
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
        QPointF position = rect.topLeft();
        if (item.flags & Qt::AlignVCenter)
            position.ry() += (rect.height() - textHeight(item.layout->font(), item.layout->lineCount())) / 2;
        item.layout->draw(&painter, position);
    }
}
