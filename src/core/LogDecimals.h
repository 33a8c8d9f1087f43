#pragma once

#include <QString>
#include <QStringView>

// The log's decimals as the parser reads them: the machine writes "." and
// some write ",", so every "." is read as ",".

// A copy of text with every "." replaced by ",".
QString dotToComma(const QString &text);
// The same copy written to out, which has room for text.size() characters:
// for a caller that converts millions of short fields and wants no string
// for each.
inline void dotToComma(QStringView text, char16_t *out)
{
    for (const QChar c : text)
        *out++ = c == u'.' ? u',' : c.unicode();
}
