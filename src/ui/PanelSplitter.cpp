/*
 * Lets the user drag a bar to set the fixed width of the panel to its right. A left press starts a
 * drag and shows a hatched line where the bar is. Moves slide only that line, kept within range. A
 * release sets the panel's width from the pointer, while Escape ends the drag and changes nothing.
 * Both ends go through endDrag, which gives back the keyboard grabbed at the press.
 */
#include "ui/PanelSplitter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The hatched line shown while dragging.
class HatchedLine : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

} // namespace

PanelSplitter::PanelSplitter(QWidget *resized, QWidget *parent) : QWidget(parent), m_resized(resized)
{
    setFixedWidth(BarWidth);
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
}

// The width is cut to the maximum first; one at or below ClosingWidth then closes the panel to 0.
int PanelSplitter::resolveWidth(int requested, int maximum)
{
    const int width = std::min(requested, maximum);
    return width <= ClosingWidth ? 0 : width;
}

// With no resized panel, the parent's full width is used as the right edge.
int PanelSplitter::rightEdge() const
{
    return m_resized ? m_resized->geometry().right() + 1 : parentWidget()->width();
}

int PanelSplitter::maximumWidth() const
{
    // Everything right of MinimumLeft pixels, less the bar itself.
    return rightEdge() - MinimumLeft - BarWidth;
}

int PanelSplitter::requestedWidth(int globalX) const
{
    // Subtracting m_pressOffset keeps the pressed point of the bar under the pointer. A press 2 px
    // into the bar, with the pointer at parent x 600, gives a bar left of 598.
    const int barLeft = parentWidget()->mapFromGlobal(QPoint(globalX, 0)).x() - m_pressOffset;
    return rightEdge() - (barLeft + BarWidth);
}

void PanelSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_resized)
        return;
    m_dragging = true;
    m_pressOffset = event->position().toPoint().x();
    if (!m_line)
        m_line = new HatchedLine(parentWidget());
    m_line->setGeometry(geometry());
    m_line->raise();
    m_line->show();
    grabKeyboard();
}

void PanelSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        moveLine(event->globalPosition().toPoint().x());
}

void PanelSplitter::moveLine(int globalX)
{
    // max(0, …) keeps the upper bound from falling below 0 in a narrow parent, which std::clamp
    // does not allow.
    const int width = std::clamp(requestedWidth(globalX), 0, std::max(0, maximumWidth()));
    m_line->move(rightEdge() - width - BarWidth, y());
}

void PanelSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    const int width = resolveWidth(std::max(0, requestedWidth(event->globalPosition().toPoint().x())),
                                   std::max(0, maximumWidth()));
    endDrag();
    m_resized->setFixedWidth(width);
}

void PanelSplitter::keyPressEvent(QKeyEvent *event)
{
    if (m_dragging && event->key() == Qt::Key_Escape) {
        endDrag();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelSplitter::endDrag()
{
    m_dragging = false;
    releaseKeyboard();
    if (m_line)
        m_line->hide();
}
