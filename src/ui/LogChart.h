#pragma once

#include "chart/Chart.h"

#include <QImage>
#include <QWidget>

// The chart of a run on screen: a widget that shows a Chart and redraws it
// whenever its ranges change. The chart's operations that the window uses
// are offered here under their own names; everything else is on model().
class LogChart : public QWidget
{
    Q_OBJECT

public:
    explicit LogChart(QWidget *parent = nullptr);
    ~LogChart() override;

    Chart &model() { return m_chart; }
    const Chart &model() const { return m_chart; }

    qsizetype SeriesCount() const { return m_chart.SeriesCount(); }
    ChartSeries *Series(qsizetype index) const { return m_chart.Series(index); }
    ChartSeries *GetSerieByName(const QString &name) const { return m_chart.GetSerieByName(name); }

    // The last EndUpdate of a bracket also schedules a repaint.
    void BeginUpdate() { m_chart.BeginUpdate(); }
    void EndUpdate() { m_chart.EndUpdate(); }
    bool IsUpdating() const { return m_chart.IsUpdating(); }

    double YMin() const { return m_chart.YMin(); }
    double YMax() const { return m_chart.YMax(); }
    QStringList YAxisLabels() const { return m_chart.YAxisLabels(); }

    // The chart at the widget's current size, in the pixels of its screen.
    QImage RenderToImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Chart m_chart;
};
