/*
 * Keeps each character's glyph index and advance from one unhinted raw font and places whole texts
 * as positioned glyphs. addCentred adds indexes and positions across many calls; draw emits them
 * as a single glyph run and clears them, so a batch is several addCentred calls followed by one
 * draw.
 */
#include "print/CellGlyphs.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRectF>
#include <QStringView>

CellGlyphs::CellGlyphs(const QFont &font)
{
    QFont unhinted(font);
    // Design metrics, as the PDF writer lays text out: hinted advances are
    // rounded to whole pixels of a screen, not points of a page.
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    m_font = QRawFont::fromFont(unhinted);
    // The point size becomes the raw font's pixel size, one painter unit per point; a font sized
    // in pixels reports no point size and keeps the raw font's size.
    if (font.pointSizeF() > 0)
        m_font.setPixelSize(font.pointSizeF());
    m_ascent = m_font.ascent();
    m_height = m_font.ascent() + m_font.descent();
}

const CellGlyphs::Glyph &CellGlyphs::glyphFor(char16_t c)
{
    auto found = m_glyphs.constFind(c);
    if (found != m_glyphs.cend())
        return *found;
    Glyph glyph;
    const QChar ch(c);
    if (m_font.isValid() && !ch.isSurrogate() && m_font.supportsCharacter(ch)) {
        const QList<quint32> indexes = m_font.glyphIndexesForString(QString(ch));
        // A character that maps to several glyphs, or to glyph 0, is cached as missing, so
        // addCentred refuses any text that contains it.
        if (indexes.size() == 1 && indexes[0] != 0) {
            glyph.index = indexes[0];
            glyph.advance = m_font.advancesForGlyphIndexes(indexes, QRawFont::SeparateAdvances).value(0).x();
        }
    }
    return *m_glyphs.insert(c, glyph);
}

bool CellGlyphs::addCentred(const QRectF &cell, QStringView text)
{
    m_text.clear();
    qreal width = 0;
    for (const QChar ch : text) {
        const Glyph &glyph = glyphFor(ch.unicode());
        if (glyph.index == 0)
            return false;
        m_text.append(glyph);
        width += glyph.advance;
    }
    qreal x = cell.left() + (cell.width() - width) / 2;
    const qreal baseline = cell.top() + (cell.height() - m_height) / 2 + m_ascent;
    for (const Glyph &glyph : std::as_const(m_text)) {
        m_indexes.append(glyph.index);
        m_positions.append(QPointF(x, baseline));
        x += glyph.advance;
    }
    return true;
}

void CellGlyphs::draw(QPainter &painter)
{
    if (m_indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_font);
    run.setGlyphIndexes(m_indexes);
    run.setPositions(m_positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
    m_indexes.clear();
    m_positions.clear();
}
