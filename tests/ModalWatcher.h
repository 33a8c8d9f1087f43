#pragma once

// Answers the modal boxes and dialogs a window opens during a test, the way a
// person would, and records what they said.

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

class ModalWatcher : public QObject
{
public:
    // What to do with a file dialog: return the path to type in, or an empty
    // string to cancel.
    std::function<QString()> answerFileDialog = [] { return QString(); };

    QList<SeenBox> boxes;
    int fileDialogs = 0;

    ModalWatcher()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    QStringList texts() const
    {
        QStringList list;
        for (const SeenBox &box : boxes)
            list << box.text;
        return list;
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}};
            for (QAbstractButton *button : box->buttons())
                seen.buttons << button->text().remove(QLatin1Char('&'));
            boxes << seen;
            box->done(0);
            return;
        }
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            ++fileDialogs;
            const QString path = answerFileDialog();
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                // Typed into the file name box, as a person would. Typing
                // there drops the earlier selection only while the box has the
                // focus, which the offscreen platform may not give it.
                if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
                        view->clearSelection();
                    edit->setFocus();
                    edit->setText(path);
                } else
                    dialog->selectFile(path);
                static_cast<QDialog *>(dialog)->accept();
            }
        }
    }

    QTimer m_timer;
};
