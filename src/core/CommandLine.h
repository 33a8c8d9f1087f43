#pragma once

#include <QStringList>

// The command line after the program's own path, as the user gave it. Qt
// takes its own options (-style, -platform, ...) out of argv when the
// application object is made; these are read first, so that a log whose
// name looks like one of them is still the log. On Windows the words come
// from the command line itself, so that any name arrives intact.
QStringList commandLineArguments(int argc, char *argv[]);

// Whether standard error is a terminal, where a person watches a long run's
// progress (and not a file or a pipe, which it would only fill).
bool standardErrorIsTerminal();
