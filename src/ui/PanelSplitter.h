#pragma once

#include <QPointer>
#include <QWidget>

// A vertical splitter bar that sets the width of the panel on its right.
// Dragging shows a hatched line at the new position; the panel changes size
// when the button is released, and Escape cancels the drag. The panel can
// grow only as far as leaves MinimumLeft pixels on the left side, and a
// panel made ClosingWidth pixels wide or narrower closes (width 0).
class PanelSplitter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BarWidth = 3;
    static constexpr int MinimumLeft = 30;
    static constexpr int ClosingWidth = 30;

    PanelSplitter(QWidget *resized, QWidget *parent);

    // The width the panel gets for a requested width when at most maximum
    // fits.
    static int resolveWidth(int requested, int maximum);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int rightEdge() const;
    int maximumWidth() const;
    int requestedWidth(int globalX) const;
    void moveLine(int globalX);
    void endDrag();

    QPointer<QWidget> m_resized;
    QWidget *m_line = nullptr;
    bool m_dragging = false;
    int m_pressOffset = 0;
};
