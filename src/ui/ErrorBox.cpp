#include "ui/ErrorBox.h"

#include "core/AppError.h"

#include <QApplication>
#include <QMessageBox>

#include <new>

void showErrorBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    // Error texts carry paths and fields from outside: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void runGuarded(QWidget *parent, const std::function<void()> &body)
{
    try {
        body();
    } catch (const AppError &error) {
        showErrorBox(parent, error.text());
    } catch (const std::bad_alloc &) {
        showErrorBox(parent, QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        showErrorBox(parent, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showErrorBox(parent, QStringLiteral("Unexpected error"));
    }
}
