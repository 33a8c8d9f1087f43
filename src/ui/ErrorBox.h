#pragma once

#include <QString>

#include <functional>

class QWidget;

// The standard error box: the error text, an error icon and an OK button.
void showErrorBox(QWidget *parent, const QString &text);

// Runs an event handler's body. An error it raises is shown in the error box
// and goes no further: no exception may cross Qt's event loop. The program
// then carries on with the state the body reached.
void runGuarded(QWidget *parent, const std::function<void()> &body);
