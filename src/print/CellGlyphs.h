#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>

class QFont;
class QPainter;
class QRectF;
class QStringView;

// Short texts centred in cells, gathered as positioned glyphs of one font
// and drawn as a single glyph run.
//
// A page of records is some two thousand cells. Drawn one drawText() at a
// time, each is laid out and shaped, and the PDF writer wraps each in a
// text object of its own, which is most of the time and size of a long
// record. The cells hold digits, separators and a few words in one font,
// so each character's glyph and advance are looked up once and a whole
// group of rows becomes one text object. Text that this cannot set exactly
// (a character the font lacks, which drawText() would take from another
// font) is refused, and the caller draws it the ordinary way.
class CellGlyphs
{
public:
    // font's size is in the painter's units (one point on the PDF page).
    explicit CellGlyphs(const QFont &font);

    // Adds text centred in cell, as drawText(cell, Qt::AlignCenter, text)
    // places it; false, with nothing added, when the font cannot set it.
    bool addCentred(const QRectF &cell, QStringView text);

    // Draws what was added with the painter's pen, and starts again empty.
    void draw(QPainter &painter);

    bool isEmpty() const { return m_indexes.isEmpty(); }

private:
    struct Glyph
    {
        quint32 index = 0;  // 0: the font has no glyph for the character
        qreal advance = 0;
    };
    const Glyph &glyphFor(char16_t c);

    QRawFont m_font;
    qreal m_ascent = 0;
    qreal m_height = 0;
    QHash<char16_t, Glyph> m_glyphs;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
    QList<Glyph> m_text;  // one text's glyphs, before it is taken
};
