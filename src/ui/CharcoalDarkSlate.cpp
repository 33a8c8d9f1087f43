/*
 * Gives the program a dark look by wrapping Qt's Fusion style in a QProxyStyle. The proxy supplies
 * its own palette and draws its own check boxes, and leaves every other element to Fusion.
 * trySetStyle is the only way in: it installs a new instance by name, sets its palette on the
 * whole application and returns true. For any other name it can show an error box, and it returns
 * false without changing anything.
 */
#include "ui/CharcoalDarkSlate.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QStyleOption>
#include <QStyleFactory>

const QString CharcoalDarkSlateStyle::Name = QStringLiteral("Charcoal Dark Slate");

CharcoalDarkSlateStyle::CharcoalDarkSlateStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    // The object name carries the same text that trySetStyle matches against.
    setObjectName(Name);
}

// Builds a new palette on each call. The single-role setColor calls give the Active, Inactive and
// Disabled groups the same colour; the loop below then overrides only the Disabled group.
QPalette CharcoalDarkSlateStyle::standardPalette() const
{
    const QColor charcoal(0x2B, 0x2F, 0x33);      // window and panels
    const QColor charcoalDeep(0x1E, 0x21, 0x24);  // grid and edit backgrounds
    const QColor slate(0x3A, 0x42, 0x4B);         // buttons
    const QColor slateLight(0x55, 0x60, 0x6C);
    const QColor text(0xE4, 0xE8, 0xEC);
    const QColor muted(0x80, 0x88, 0x90);
    const QColor highlight(0x4A, 0x6F, 0x94);     // slate blue

    QPalette palette;
    palette.setColor(QPalette::Window, charcoal);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, charcoalDeep);
    palette.setColor(QPalette::AlternateBase, QColor(0x25, 0x29, 0x2D));
    palette.setColor(QPalette::ToolTipBase, slate);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, slate);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(0xFF, 0xFF, 0xFF));
    palette.setColor(QPalette::Light, slateLight);
    palette.setColor(QPalette::Midlight, QColor(0x46, 0x4F, 0x58));
    palette.setColor(QPalette::Mid, QColor(0x30, 0x36, 0x3C));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x1B, 0x1E));
    palette.setColor(QPalette::Shadow, QColor(0x0C, 0x0D, 0x0F));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    palette.setColor(QPalette::Link, QColor(0x7F, 0xB2, 0xE5));
    palette.setColor(QPalette::LinkVisited, QColor(0xA9, 0x8F, 0xD6));
    // This must come after the general setColor calls above. Those set every group, so running
    // them later would overwrite the muted disabled colours.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    palette.setColor(QPalette::Disabled, QPalette::Button, charcoal);
    return palette;
}

void CharcoalDarkSlateStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                           const QWidget *widget) const
{
    // Fusion draws check boxes with a border darker than the window, which
    // vanishes on a dark grid; a light frame keeps them readable.
    if (element == PE_IndicatorItemViewItemCheck || element == PE_IndicatorCheckBox) {
        // Insets one pixel on each side, so a 16x16 indicator rect gives a 14x14 box.
        const QRect box = option->rect.adjusted(1, 1, -1, -1);
        const QPalette &palette = option->palette;
        const bool enabled = option->state & State_Enabled;
        // Saving and restoring around the drawing keeps the pen, brush and antialiasing hint from
        // leaking into whatever the caller draws next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(enabled ? QColor(0x9A, 0xA6, 0xB2) : QColor(0x5A, 0x62, 0x6A), 1));
        painter->setBrush(palette.color(QPalette::Base));
        // The half-pixel inset puts the one-pixel antialiased border on pixel centres, so the line
        // stays sharp.
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        // State_On is checked and State_NoChange is partly checked; an unchecked box gets only its
        // frame.
        if (option->state & (State_On | State_NoChange)) {
            // The stroke grows with the box but never drops below 1.5. A 14-pixel box gives 14/7 =
            // 2.0; a 7-pixel box gives 1.0, which is raised to 1.5.
            QPen tick(enabled ? QColor(0xE4, 0xE8, 0xEC) : QColor(0x80, 0x88, 0x90), std::max(1.5, box.width() / 7.0));
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            painter->setPen(tick);
            painter->setBrush(Qt::NoBrush);
            // Keeps the mark 22% in from each edge. For a 14-pixel box that is about 3.1 pixels,
            // leaving an inner square about 7.8 pixels wide.
            const QRectF r = QRectF(box).adjusted(box.width() * 0.22, box.height() * 0.22, -box.width() * 0.22,
                                                  -box.height() * 0.22);
            // The partly checked state draws a horizontal dash across the middle.
            if (option->state & State_NoChange) {
                painter->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            } else {
                // The tick runs from the middle of the left edge, down to the bottom at 38% of the
                // width, then up to the top right corner.
                const QPointF points[] = {QPointF(r.left(), r.center().y()),
                                          QPointF(r.left() + r.width() * 0.38, r.bottom()),
                                          QPointF(r.right(), r.top())};
                painter->drawPolyline(points, 3);
            }
        }
        painter->restore();
        // Returning here keeps Fusion from drawing its own indicator on top of this one.
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool trySetStyle(const QString &name, bool showErrorDialog)
{
    if (name == CharcoalDarkSlateStyle::Name) {
        // Each successful call creates a new style instance.
        auto *style = new CharcoalDarkSlateStyle;
        QApplication::setStyle(style);  // the application takes ownership
        QApplication::setPalette(style->standardPalette());
        return true;
    }
    if (showErrorDialog) {
        // The box has no parent widget and takes its title from the application name.
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                        QStringLiteral("Style '%1' not found").arg(name), QMessageBox::Close);
        box.exec();
    }
    return false;
}
