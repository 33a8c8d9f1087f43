/*
 * Fills an uninitialized copy through the pointer overload of dotToComma.
 */
#include "core/LogDecimals.h"

QString dotToComma(const QString &text)
{
    QString copy(text.size(), Qt::Uninitialized);
    dotToComma(text, reinterpret_cast<char16_t *>(copy.data()));
    return copy;
}
