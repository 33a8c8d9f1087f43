#pragma once

#include "print/RecordDocument.h"
#include "print/TextFlow.h"

#include <QCoreApplication>

#include <optional>

class QPainter;

// Page 1 of a batch record, laid out as it is made: the heading; the source
// (the log's path, size, modification time and SHA-256, who made the
// record, with which program and when, and the run's first and last
// record); the chart with its time axis and key; the run summary beside the
// limits and the set points each phase ran at; the data not used; then the
// over-temperature episodes begin (RecordEpisodes). Each block is measured
// before anything is drawn, so the pages that follow can be counted first.
class RecordFirstPage
{
    Q_DECLARE_TR_FUNCTIONS(ReportPdf)

public:
    // painter: the one that will draw it, which measures it.
    RecordFirstPage(const RecordDocument &record, QPainter &painter, QSizeF size);

    // Where the episodes' table begins.
    qreal episodesTop() const { return m_episodesTop; }

    // Draws all but the episodes.
    void draw(QPainter &painter) const;

private:
    TextFlow sourceFlow() const;
    TextFlow summaryFlow(qreal width) const;
    TextFlow limitsFlow(qreal width) const;
    TextFlow dataNotUsedFlow() const;
    QString lineNumbers(const UnusedLines::Group &group, UnusedLines::Kind kind) const;
    QString unusedKindText(UnusedLines::Kind kind) const;
    QString textCutText(const TextCut &cut) const;
    // Draws the chart at top; returns its plot's rectangle on the page.
    QRectF drawChart(QPainter &painter, qreal top) const;
    void drawTimeAxis(QPainter &painter, const QRectF &plot, qreal top) const;
    void drawChartKey(QPainter &painter, qreal x, qreal y) const;

    const RecordDocument &m_record;
    QPainter &m_painter;
    QSizeF m_size;
    TextFlow m_heading;
    TextFlow m_source;
    TextFlow m_summary;
    TextFlow m_limits;
    TextFlow m_dataNotUsed;
    qreal m_sourceTop = 0;
    qreal m_chartTop = 0;
    qreal m_columnsTop = 0;
    qreal m_dataNotUsedTop = 0;
    qreal m_episodesTop = 0;
};
