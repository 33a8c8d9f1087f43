#pragma once

#include <QProxyStyle>
#include <QString>

// The program's dark look: Qt's Fusion style with a charcoal and slate
// palette.
class CharcoalDarkSlateStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static const QString Name;  // "Charcoal Dark Slate"

    CharcoalDarkSlateStyle();
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

// Applies the named visual style to the whole program. An unknown name shows
// "Style '<name>' not found" (error icon, Close button) when showErrorDialog
// is set, and returns false; the program keeps its current look.
bool trySetStyle(const QString &name, bool showErrorDialog);
