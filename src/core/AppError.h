#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

// The one error type the program raises. Event handlers catch it at their
// boundary and show its text in the error box; nothing lets it reach Qt's
// event loop.
class AppError : public std::exception
{
public:
    explicit AppError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
