#include "ui/ErrorBox.h"

#include "core/AppError.h"

#include <QApplication>
#include <QMessageBox>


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
    } catch (...) {
        showErrorBox(parent, errorText(std::current_exception()));
    }
}
