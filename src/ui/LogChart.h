#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

// The chart of a run: a small widget of our own that draws its series with
// QPainter. A series with more points than the plot has pixel columns is
// reduced per column (first, min, max, last), so a redraw costs O(width)
// whatever the record count, and looks the same as drawing every point.

// How a series' range follows its points.
enum class ChartAutoRange {
    Disabled,          // fixed range (MaxY)
    Enabled,           // the series' own range
    EnabledZeroBased,  // the series' own range, including zero
    Common,            // one range for all drawn series with Common/CommonZeroBased
    CommonZeroBased,   // the same, including zero
};

class ChartSeries
{
public:
    enum class Kind { Line, Area };

    // Design data, set once when the chart is laid out.
    QString LegendText;
    Kind ChartType = Kind::Line;
    bool Visible = true;
    bool ShowInLegend = true;
    QColor FillColor;            // invalid: no fill
    qreal FillOpacity = 1.0;
    QColor StrokeColor;          // invalid: no outline
    int StrokeWidth = 1;
    bool ShowYValues = false;    // labels the left Y axis
    int YValuesDecimals = 2;     // digits after the decimal separator ("%.2f")
    bool XGrid = false;          // vertical grid lines
    bool YGrid = false;          // horizontal grid lines
    ChartAutoRange AutoXRange = ChartAutoRange::Disabled;
    ChartAutoRange AutoYRange = ChartAutoRange::CommonZeroBased;
    double MaxX = 10.0;
    double MaxY = 10.0;

    // Points: point k has X value k; only Y values are stored.
    void ClearPoints() { std::vector<double>().swap(m_y); }
    void SetPoints(std::vector<double> y) { m_y = std::move(y); }
    void AddPoint(double y) { m_y.push_back(y); }
    qsizetype PointCount() const { return qsizetype(m_y.size()); }
    double YValue(qsizetype index) const { return m_y[size_t(index)]; }
    const std::vector<double> &YValues() const { return m_y; }

private:
    std::vector<double> m_y;
};

class LogChart : public QWidget
{
    Q_OBJECT

public:
    explicit LogChart(QWidget *parent = nullptr);
    ~LogChart() override;

    // Chart design (background gradient top to bottom, border, legend place).
    QColor FillTop = QColor(0x80, 0x80, 0x80);
    QColor FillBottom = QColor(0x00, 0x00, 0x00);
    QColor StrokeColor = QColor(0x80, 0x80, 0x80);

    // Appends a series to the end of the series list; the chart owns it.
    ChartSeries *AddSeries();
    qsizetype SeriesCount() const;
    ChartSeries *Series(qsizetype index) const;

    // The first series whose legend text equals name exactly (case counts),
    // or nullptr.
    ChartSeries *GetSerieByName(const QString &name) const;

    // Between BeginUpdate and the matching EndUpdate the chart neither
    // recomputes its ranges nor draws the series' points. The last EndUpdate
    // recomputes and redraws once. Brackets nest.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const;

    // The Y range that the drawn series share, as last computed (after
    // EndUpdate or a point change outside an update): min and max of the
    // drawn (Visible) series with a Common range. Empty chart: 0..1.
    double YMin() const;
    double YMax() const;

    // The chart drawn at size into an image, exactly as on screen at that
    // size: a display scaled by devicePixelRatio gets that many pixels per
    // unit of size. An empty size gives a null image.
    QImage RenderToImage(QSize size, qreal devicePixelRatio = 1.0) const;
    // The chart at the widget's current size, in the pixels of its screen.
    QImage RenderToImage() const { return RenderToImage(size(), devicePixelRatioF()); }

    // The texts of the left Y axis, bottom to top, as they are drawn now:
    // the labelling series' values with the user's decimal separator.
    QStringList YAxisLabels() const;

    // Recomputes ranges after points were changed outside an update bracket.
    void PointsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
