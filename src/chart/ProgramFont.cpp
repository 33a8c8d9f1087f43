#include "chart/ProgramFont.h"

#include <QFont>
#include <QStringList>

void installTahomaSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed"),
                                QStringLiteral("DejaVu Sans")});
}

QFont chartFont()
{
    QFont font(QStringLiteral("Tahoma"));
    // Pixel size rather than point size keeps the height the same at any screen resolution.
    font.setPixelSize(11);
    return font;
}
