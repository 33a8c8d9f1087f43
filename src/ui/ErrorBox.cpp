#include "ui/ErrorBox.h"

#include "core/AppError.h"

#include <QApplication>
#include <QMessageBox>

#include <new>

void ShowErrorBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    // Error texts carry paths and fields from outside: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void RunGuarded(QWidget *parent, const std::function<void()> &body)
{
    try {
        body();
    } catch (const AppError &error) {
        ShowErrorBox(parent, error.text());
    } catch (const std::bad_alloc &) {
        ShowErrorBox(parent, QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        ShowErrorBox(parent, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowErrorBox(parent, QStringLiteral("Unexpected error"));
    }
}
