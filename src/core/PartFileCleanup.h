#pragma once

#include <QString>

#include <utility>

// A part file's entry in the table of the files this process is writing,
// which an interrupt removes (installPartFileCleanup). The entry is made,
// since making it may fail for want of memory, and put in the table before
// its file is created (see Creation); a file leaves the table once it is
// removed or given its name, or when it could not be created. Commits are
// counted, for what an interrupt says.
class LivePartFile
{
public:
#ifdef Q_OS_WIN
    using NativeChar = wchar_t;
#else
    using NativeChar = char;
#endif

    explicit LivePartFile(const QString &path);
    ~LivePartFile();
    LivePartFile(const LivePartFile &) = delete;
    LivePartFile &operator=(const LivePartFile &) = delete;

    // Puts the entry in the table, which owns it from then on. Returns its
    // slot, or -1 when the table is full: that file is then written as
    // well, but not removed on an interrupt.
    int add();
    // Takes slot's file out of the table (nothing for -1).
    static void remove(int slot);

    // A commit has begun, and one has given a file its name.
    static void commitBegun();
    static void fileNamed();

    // A part file coming into being, from before its file is created (its
    // entry already in the table) until the file is there or has failed: an
    // interrupt waits for it before it clears the table. Throws AppError
    // once an interrupt has begun, when no file may be created any more.
    class Creation
    {
    public:
        Creation();
        ~Creation();
        Creation(const Creation &) = delete;
        Creation &operator=(const Creation &) = delete;
    };

private:
    NativeChar *m_path;
};

// On SIGINT, SIGTERM and SIGHUP (on Windows: a console's Ctrl+C, Ctrl+Break
// or close), removes every part file that is still open or unnamed, then
// lets the signal end the process as it would have, so that the exit status
// still says which signal it was. A signal that was ignored when the
// program started (nohup) stays ignored. Call it once, early, in a program
// that writes files; a second call changes nothing.
//
// Before it ends, the process says so on standard error, in one line that
// starts with the application's name: "interrupted; no file was written."
// when no file was given its name since this call, "interrupted; the files
// finished before it stay, and no unfinished file was left." when one was,
// and "interrupted; no unfinished file was left." when a file was being
// given its name at that moment. The lines are made here, in the language
// of the translation installed by then.
void installPartFileCleanup();
