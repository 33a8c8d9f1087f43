#pragma once

// Answers the modal boxes and dialogs a window opens during a test, the way a
// person would, and records what they said.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat textFormat = Qt::AutoText;
};

class ModalWatcher : public QObject
{
public:
    // What to do with a file dialog: return the path to type in, or an empty
    // string to cancel.
    std::function<QString()> answerFileDialog = [] { return QString(); };
    // Which button of a message box to press; NoButton closes it as Escape
    // would.
    std::function<QMessageBox::StandardButton(const SeenBox &)> answerBox = [](const SeenBox &) {
        return QMessageBox::NoButton;
    };
    // Type the answer key by key and confirm it with Return while the
    // dialog's completion list is open, instead of setting it at once.
    bool typeAnswer = false;
    // Whether the completion list was open when the typed name was confirmed.
    bool completionListShown = false;

    // What to do with another dialog the window opens (the periodic
    // review's, say): fill it in and accept it, or leave it to be rejected.
    std::function<bool(QDialog *dialog)> answerDialog = [](QDialog *) { return false; };

    QList<SeenBox> boxes;
    int fileDialogs = 0;
    int otherDialogs = 0;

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
            SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}, box->textFormat()};
            for (QAbstractButton *button : box->buttons())
                seen.buttons << button->text().remove(QLatin1Char('&'));
            boxes << seen;
            if (QAbstractButton *answer = box->button(answerBox(seen)))
                answer->click();
            else
                box->done(0);
            return;
        }
        if (qobject_cast<QDialog *>(modal) && !qobject_cast<QFileDialog *>(modal)
            && !qobject_cast<QProgressDialog *>(modal)) {
            auto *dialog = static_cast<QDialog *>(modal);
            if (dialog == m_accepting)
                return;
            ++otherDialogs;
            if (!answerDialog(dialog)) {
                dialog->reject();
                return;
            }
            m_accepting = dialog;
            QTimer::singleShot(0, dialog, [this, dialog] {
                dialog->accept();
                m_accepting = nullptr;
            });
            return;
        }
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (static_cast<QDialog *>(dialog) == m_accepting)
                return;
            ++fileDialogs;
            const QString path = answerFileDialog();
            if (path.isEmpty()) {
                dialog->reject();
            } else if (typeAnswer) {
                typeInto(dialog, path);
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
                // Accepted from the event loop, not from here: a save dialog
                // asks before it replaces a file, and its question can only be
                // answered by this watcher's next look, which Qt holds back
                // while this one has not returned.
                m_accepting = dialog;
                QTimer::singleShot(0, dialog, [this, dialog] {
                    static_cast<QDialog *>(dialog)->accept();
                    m_accepting = nullptr;
                });
            }
        }
    }

    void typeInto(QFileDialog *dialog, const QString &path)
    {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return dialog->reject();
        m_timer.stop();  // typing runs the event loop: no second answer meanwhile
        // In the file's folder, as after browsing there; then its name.
        const QFileInfo file(path);
        dialog->setDirectory(file.absolutePath());
        if (auto *files = dialog->findChild<QFileSystemModel *>()) {
            const QModelIndex folder = files->index(file.absolutePath());
            if (!QTest::qWaitFor([&] { return files->rowCount(folder) > 0; }, 2000))
                qWarning("ModalWatcher: the dialog did not list %s", qPrintable(file.absolutePath()));
        }
        // The name without its extension, which the dialog adds: as the
        // dialog picks the one file that matches, it may fill the name in.
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, file.completeBaseName());
        QCompleter *completer = edit->completer();
        // Return straight into the name box, the list still open: the way
        // a quick typist confirms the name before choosing from the list.
        completionListShown =
            QTest::qWaitFor([completer] { return completer && completer->popup()->isVisible(); }, 2000);
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();  // the name was not taken: do not leave the dialog open
        m_timer.start();
    }

    QTimer m_timer;
    QPointer<QDialog> m_accepting;  // answered, and about to be accepted
};
