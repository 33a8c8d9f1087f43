/*
 * Gives each over-temperature level its paper tint and its count of marks, and builds the marks as
 * filled triangles in one path. drawSwatch paints a rectangle in the level's tint and fills that
 * level's triangles in black over it.
 */
#include "print/OverTemperatureMarks.h"

#include "print/RecordLayout.h"

#include <QPainter>
#include <QPainterPath>

using namespace RecordLayout;

QColor paperTint(OverTemperature level)
{
    switch (level) {
    case OverTemperature::Orange:
        return QColor(0xFF, 0xE0, 0xA6);
    case OverTemperature::OrangeRed:
        return QColor(0xFF, 0xB3, 0x8A);
    case OverTemperature::Red:
        return QColor(0xFF, 0x8A, 0x8A);
    case OverTemperature::None:
        break;
    }
    // None, or any value not listed, gets a default-constructed, invalid colour.
    return QColor();
}

int markCount(OverTemperature level)
{
    // The level's distance from None in the enum's order; None gives 0, so no triangles.
    return int(level) - int(OverTemperature::None);
}

void addMarks(QPainterPath &path, qreal x, qreal y, qreal height, int count)
{
    // Each triangle is 1.2 MarkWidth tall and centred on the row: a row at y 10 of height 20
    // centres them on 20.
    const qreal top = y + height / 2 - MarkWidth * 0.6;
    const qreal bottom = y + height / 2 + MarkWidth * 0.6;
    for (int i = 0; i < count; ++i) {
        const qreal left = x + i * (MarkWidth + MarkGap);
        path.moveTo(left, bottom);
        path.lineTo(left + MarkWidth / 2, top);
        path.lineTo(left + MarkWidth, bottom);
        path.closeSubpath();
    }
}

void drawSwatch(QPainter &painter, qreal x, qreal y, qreal height, OverTemperature level)
{
    const QRectF swatch(x, y + 1, MarkRoom + 2, height - 2);
    painter.fillRect(swatch, paperTint(level));
    QPainterPath marks;
    addMarks(marks, x + MarkInset, y, height, markCount(level));
    painter.fillPath(marks, Qt::black);
}
