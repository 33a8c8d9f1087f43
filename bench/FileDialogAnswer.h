#pragma once

// The file dialog answered as a user answers it, for the benches of the
// window: apart from BenchUtil.h, which the benches without Qt Widgets
// include too.

#include "BenchUtil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

namespace bench {

// Each file dialog the window opens gets path typed into its name field and
// is accepted, confirmed being set to that moment: the window's time is
// counted from the user's confirmation, not from the dialog's opening. The
// timer looks for the dialog every millisecond, since the dialog runs an
// event loop of its own.
inline void answerFileDialogs(QTimer &timer, const QString &path, Clock::time_point &confirmed)
{
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [path, &confirmed] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
            view->clearSelection();
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        confirmed = Clock::now();
        static_cast<QDialog *>(dialog)->accept();
    });
    timer.start();
}

} // namespace bench
