/*
 * Collects a logs folder and an inclusive date range, and enables OK only while the folder exists
 * and the range does not run backwards. The constructor lays out the widgets, connects every field
 * edit to check, then sets the default period and calls check once. check rereads the fields each
 * time, so the widgets hold all the state. browse fills the folder field, and that change reruns
 * check.
 */
#include "ui/ReviewDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both date fields are made here, so they pop up a calendar and show dates the same way.
QDateEdit *createDateEdit(QWidget *parent, const char *name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    // As the logs and the records write a date.
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return edit;
}

} // namespace

ReviewDialog::ReviewDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("reviewDialog"));
    setWindowTitle(QStringLiteral("Revisione periodica"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    auto *folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("reviewFolder"));
    m_folder->setMinimumWidth(360);
    auto *browse = new QPushButton(tr("Browse…"), this);
    browse->setObjectName(QStringLiteral("reviewBrowse"));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    form->addRow(tr("Folder of the logs"), folderRow);

    m_from = createDateEdit(this, "reviewFrom");
    m_to = createDateEdit(this, "reviewTo");
    form->addRow(tr("From"), m_from);
    form->addRow(tr("To"), m_to);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("reviewProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    layout->addWidget(m_problem);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &ReviewDialog::browse);
    connect(m_folder, &QLineEdit::textChanged, this, &ReviewDialog::check);
    connect(m_from, &QDateEdit::dateChanged, this, &ReviewDialog::check);
    connect(m_to, &QDateEdit::dateChanged, this, &ReviewDialog::check);

    // The twelve months up to today.
    const QDate today = QDate::currentDate();
    // On the 15th of a month, the period starts on the 16th of that month a year earlier.
    setPeriod(today.addYears(-1).addDays(1), today);
    // Called directly so that the message and OK state match the opening fields even if no signal
    // fired.
    check();
}

QString ReviewDialog::folder() const
{
    // Trimmed, so stray spaces around a typed path do not fail the isDir test in check.
    return m_folder->text().trimmed();
}

void ReviewDialog::setFolder(const QString &folder)
{
    m_folder->setText(QDir::toNativeSeparators(folder));
}

QDate ReviewDialog::from() const
{
    return m_from->date();
}

QDate ReviewDialog::to() const
{
    return m_to->date();
}

void ReviewDialog::setPeriod(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void ReviewDialog::browse()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("reviewFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setDirectory(folder());
    // Only an accepted, non-empty choice replaces the field; the new text reruns check through
    // textChanged.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        setFolder(dialog.selectedFiles().constFirst());
}

void ReviewDialog::check()
{
    QString problem;
    // The folder is tested first, so only its message shows when both fail; equal dates pass.
    if (!QFileInfo(folder()).isDir())
        problem = tr("Choose the folder that holds the logs.");
    else if (to() < from())
        problem = tr("The period ends before it begins.");
    m_problem->setText(problem);
    // OK is enabled exactly when no message is shown.
    m_problem->setVisible(!problem.isEmpty());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}
