/*
 * Registers fallback families for Tahoma, so text that asks for Tahoma is drawn with the first
 * listed family the system has.
 */
#include "ui/ProgramFont.h"

#include <QFont>
#include <QStringList>

void InstallTahomaSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed"),
                                QStringLiteral("DejaVu Sans")});
}
