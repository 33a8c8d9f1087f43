#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <exception>
#include <new>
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

// The text the user is shown for an error, wherever it is caught: an
// AppError's own text, "Out of memory" for a failed allocation, another
// exception's own description.
inline QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &appError) {
        return appError.text();
    } catch (const std::bad_alloc &) {
        return QCoreApplication::translate("AppError", "Out of memory");
    } catch (const std::exception &other) {
        return QString::fromLocal8Bit(other.what());
    } catch (...) {
        return QCoreApplication::translate("AppError", "Unexpected error");
    }
}
