#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// "Revisione periodica": what a periodic review reads (a folder, searched
// with its subfolders for logs) and for which period (two dates with a
// calendar, both days included). OK takes them only when the folder is one
// and the period does not end before it begins.
class ReviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReviewDialog(QWidget *parent = nullptr);

    QString folder() const;
    void setFolder(const QString &folder);
    QDate from() const;
    QDate to() const;
    void setPeriod(const QDate &from, const QDate &to);

private:
    void browse();
    void check();

    QLineEdit *m_folder = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_problem = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
