#pragma once

#include <QString>

#include <memory>

class QIODevice;

// A file written beside its final name and given that name only once it is
// whole: a failure, a full disk or an interrupted run never leaves a cut-off
// file under a name that a reader would take for a record.
//
// The bytes go to ".<final file name>.<random>.part" in the final file's
// folder, a file created new (never over anything) and written unbuffered
// underneath, through a large buffer of its own: QPdfWriter writes a great
// many tiny pieces. The name is hidden on Unix and plainly no record
// anywhere. It is random, so that one left behind by a kill that cannot be
// caught (SIGKILL, a power cut) never stands in the way of a rerun.
//
// Giving the name: what is buffered is written, the file is flushed to the
// disk (fsync; FlushFileBuffers on Windows) and closed, and only then
// renamed. commitAs never replaces a file: renameat2() with
// RENAME_NOREPLACE on Linux, or link() and unlink() where the file system
// lacks it (never a plain rename()); MoveFileExW without
// MOVEFILE_REPLACE_EXISTING on Windows. Not QFile::rename: in Qt 6.4, when
// the file engine's rename fails, it falls back to copying into the target
// opened with WriteOnly | Truncate, which overwrites a file that appeared
// between its check for the target and its rename.
//
// Errors name the final path, as the user knows the file:
//   "Cannot create file "<final path>". <system's reason>"  making the part
//                                                           file, or naming it
//   "Cannot write file "<final path>". <system's reason>"   writing, flushing,
//                                                           closing, replacing
class PartFile
{
public:
    // Creates the part file in finalPath's folder; finalPath is absolute.
    // Throws AppError "Cannot create file ..." when it cannot be made: a
    // folder that is missing, not a folder, or not writable.
    explicit PartFile(const QString &finalPath);
    // Removes the part file unless it was given its name.
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    // Where the bytes go, open for writing until finish() or a commit. A
    // write cut short underneath (a full disk, a size limit) is tried again
    // for the rest, so that it fails with the system's reason, which
    // errorString() then gives; that first failure is kept, and every later
    // write fails with it.
    QIODevice &device();

    // The part file's path while it has no final name.
    QString partPath() const;

    // The system's reason for the first write that failed; empty while none
    // has. Writes into the buffer fail only once it is written out, so a
    // failure shows here a buffer's worth late at most, and at finish() at
    // the latest.
    QString writeError() const;
    // Throws AppError "Cannot write file ..." once a write has failed: for a
    // writer that would stop early, as the PDF after each page.
    void throwIfWriteFailed() const;

    // Writes what is buffered, flushes the file to the disk and closes it.
    // Throws AppError "Cannot write file ..." when any of it fails. A commit
    // does this first; called earlier, as by a job of its own, the waiting
    // for the disk happens there.
    void finish();

    // Either commit ends this object's part: the file is the final name's
    // from then on, and is committed once.
    //
    // finish(), then gives the file the name finalPath (in the same folder)
    // unless a file, folder or link of that name exists: then it returns
    // false and the part file stays, so that the caller may try another
    // name. Throws AppError "Cannot create file "<finalPath>" ..." for any
    // other failure.
    bool commitAs(const QString &finalPath);

    // finish(), then gives the file the name finalPath in one step,
    // replacing a file of that name: the old file stays whole until the new
    // one is. Throws AppError "Cannot write file "<finalPath>" ..." on
    // failure.
    void commitReplacing(const QString &finalPath);

private:
    class Writer;
    void removePart() noexcept;

    QString m_finalPath;
    QString m_partPath;
    std::unique_ptr<Writer> m_writer;
    int m_slot = -1;  // in the table of live part files, -1 when none
    bool m_committed = false;
};
