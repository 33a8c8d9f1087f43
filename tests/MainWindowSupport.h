#pragma once

// The program's window as the window suites drive it: made and shown as the
// program block does, waited for until idle, closed the way a person closes it.

#include "ModalWatcher.h"
#include "TestSupport.h"

#include "chart/ProgramFont.h"
#include "ui/CharcoalDarkSlate.h"
#include "ui/LogTableModel.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QtTest>

// What the program block sets up before the window: its name, its
// translation, the chart's fonts and the style. Every window suite's
// initTestCase.
inline bool prepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Quintara"));
    installProgramTranslation();
    installTahomaSubstitutes();
    return trySetStyle(CharcoalDarkSlateStyle::Name, true);
}

inline QString labelText(MainWindow *window, const char *name)
{
    return window->findChild<QLabel *>(QLatin1String(name))->text();
}

inline QPushButton *button(MainWindow *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

inline QTableView *gridView(MainWindow *window)
{
    return window->findChild<QTableView *>(QStringLiteral("grid"));
}

inline LogTableModel *gridModel(MainWindow *window)
{
    return qobject_cast<LogTableModel *>(gridView(window)->model());
}

// Stands in for the desktop's handler of files while it lives, through Qt's
// own hook for file URLs: records the path of each file the window hands
// over (a page, a record) instead of opening it.
class OpenedFiles : public QObject
{
    Q_OBJECT

public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QStringList paths;

public slots:
    void open(const QUrl &url) { paths << url.toLocalFile(); }
};

// A window as the program block makes it: shown, with its timer running.
inline QPointer<MainWindow> startWindow(const QStringList &arguments)
{
    QPointer<MainWindow> window = new MainWindow(arguments);
    window->show();
    return window;
}

// Waits for the deferred start-up and any build it started.
inline bool waitIdle(MainWindow *window)
{
    return QTest::qWaitFor([window] { return button(window, "openButton")->isEnabled() && window->isIdle(); },
                           10000);
}

// Closes the window and waits until it has gone.
inline void closeWindow(QPointer<MainWindow> &window)
{
    if (!window)
        return;
    window->close();
    QTRY_VERIFY(window.isNull());
}
