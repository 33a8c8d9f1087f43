#pragma once

#include <QString>

// Who runs the program, and on which computer: what a batch record says of
// who made it, so that an auditor can ask that person about it.

// The name of the account the program runs as. On Unix the account of the
// effective user id (a program run under sudo names root, whose rights it
// has), or, when the user database does not know that id (a container, a
// broken NSS set-up), $USER or $LOGNAME; on Windows the account's name as
// GetUserNameW gives it. Empty when nothing tells.
QString currentUserName();

// The computer's name on the network (its host name). Empty when unknown.
QString computerName();
