#pragma once

#include "core/OverTemperature.h"

#include <QColor>

class QPainter;
class QPainterPath;

// How paper shows a band of over-temperature: a tint light enough that
// black digits keep a contrast of 4.5:1 and more on it, each band a step
// darker than the one before so that they stay apart on a grey copy too,
// and one, two or three small black triangles, which a grey copy keeps.

QColor paperTint(OverTemperature level);
int markCount(OverTemperature level);
// count triangles, pointing up, from x, centred on the row at y .. y + height.
void addMarks(QPainterPath &path, qreal x, qreal y, qreal height, int count);
// A swatch of the level's tint with its marks, at x on a row at y of height.
void drawSwatch(QPainter &painter, qreal x, qreal y, qreal height, OverTemperature level);
