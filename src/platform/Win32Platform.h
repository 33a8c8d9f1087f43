#pragma once

// Everything the program asks of Windows itself, in one place and without Qt:
// the shell's folders, the ANSI code page, the shared-read open of a log, the SHA-256 of its bytes, the files
// written beside their final name, the user's name and the command line. Plain wide strings in and out,
// so that each call can be tried on its own under a test.
// Built only for Windows.

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// ---- Shell folders --------------------------------------------------------

constexpr int CsidlLocalAppData = 28;  // CSIDL_LOCAL_APPDATA
constexpr int CsidlFonts = 20;         // CSIDL_FONTS

// The shape of SHGetFolderPathW: owner window, folder number, access token,
// flags and a buffer of MAX_PATH + 1 characters.
using FolderPathFunction = std::function<HRESULT(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path)>;

// Puts lookup in the shell's place, so that a test can make the lookup fail
// or answer with a folder of its own. An empty function brings the shell
// back. Returns the lookup that was in place.
FolderPathFunction setFolderPathFunction(FolderPathFunction lookup);

// The folder's path without a trailing backslash, or an empty string when the
// lookup fails (its status has the top bit set; S_FALSE is a success).
std::wstring specialFolderPath(int csidl);

// The local application-data folder followed by "\temp\", or "\temp\" alone
// (a folder temp at the root of the current drive) when the lookup fails.
std::wstring localTempFolder();

// Where the system keeps its fonts: the shell's fonts folder, or the Windows
// folder's Fonts when the shell does not know it.
std::wstring fontsFolder();

// ---- Code page ------------------------------------------------------------

// The system's ANSI code page (GetACP), in which the report page is written.
unsigned ansiCodePage();
bool ansiCodePageIsUtf8();

// text in the ANSI code page. A character the code page lacks becomes the
// code page's default character, normally "?", and never a look-alike (the
// system would otherwise write "O" for "Ω"), so the reader sees what was lost.
std::string toAnsiCodePage(std::wstring_view text);

// ---- Reading a log --------------------------------------------------------

// A log open for reading. Other programs may read it meanwhile but not write
// it, so a log that is being written is refused rather than read half-done.
class SharedReadFile
{
public:
    explicit SharedReadFile(const std::wstring &path);
    ~SharedReadFile();
    SharedReadFile(const SharedReadFile &) = delete;
    SharedReadFile &operator=(const SharedReadFile &) = delete;

    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    // True for a file on a disk; false for a console, a pipe or a device,
    // which are no logs and may never end.
    bool isDiskFile() const;
    // The system's error code of the last failure (GetLastError).
    DWORD error() const { return m_error; }

    // Up to size bytes into buffer: the count read, 0 at the end, or -1 on a
    // failure (error() then says which).
    long long read(char *buffer, DWORD size);

    struct Information
    {
        long long size = 0;
        // The last write, in milliseconds since 1970-01-01 00:00 UTC.
        long long lastWriteMs = 0;
    };
    // The file's size and last write time (GetFileInformationByHandle), or
    // nothing on a failure (error() then says which). No writer can open the
    // file while it is open here, so they hold until it is closed.
    std::optional<Information> information();

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    DWORD m_error = ERROR_SUCCESS;
};

// The system's description of an error code, without its line end.
std::wstring systemErrorText(DWORD code);

// ---- SHA-256 ---------------------------------------------------------------

// The SHA-256 of the bytes added, by the system's cryptography (CNG), which
// uses the processor's SHA instructions where it has them.
class Sha256Hash
{
public:
    static constexpr int Size = 32;

    Sha256Hash();
    ~Sha256Hash();
    Sha256Hash(const Sha256Hash &) = delete;
    Sha256Hash &operator=(const Sha256Hash &) = delete;

    // False when the system gave no hash; add and digest then fail too.
    bool isValid() const { return m_hash != nullptr; }
    bool add(const void *data, size_t size);
    // The digest of what was added so far into out (Size bytes); more may be
    // added after it.
    bool digest(unsigned char *out) const;

private:
    void *m_algorithm = nullptr;  // BCRYPT_ALG_HANDLE
    void *m_hash = nullptr;       // BCRYPT_HASH_HANDLE
};

// ---- Files given their name once whole -----------------------------------

// A file created new for writing, never one that exists (CREATE_NEW).
// Others may read it, and may delete it (FILE_SHARE_DELETE) so that the
// cleanup on an interrupt can remove it while it is open: it goes when its
// handle does, at the latest when the process ends. Writes go straight to
// the system.
class NewFile
{
public:
    explicit NewFile(const std::wstring &path);
    ~NewFile();  // closes, if still open
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    // The system's error code of the last failure (GetLastError).
    DWORD error() const { return m_error; }

    // Up to size bytes from data: the count written, which a full disk may
    // cut short, or -1 on a failure.
    long long write(const char *data, DWORD size);
    // Through to the disk (FlushFileBuffers).
    bool flushToDisk();
    bool close();

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    DWORD m_error = ERROR_SUCCESS;
};

// Gives the file at from the name to (MoveFileExW, written through to the
// disk before it returns). Without replace, a file or folder of that name is
// never replaced: the result is then ERROR_ALREADY_EXISTS or
// ERROR_FILE_EXISTS. With replace, a file of that name is replaced in one
// step. ERROR_SUCCESS, or the system's error code.
DWORD moveFile(const std::wstring &from, const std::wstring &to, bool replace);

// Deletes the file at path; false when it cannot (GetLastError says why).
bool deleteFile(const wchar_t *path);

// Calls cleanup on a console's Ctrl+C or Ctrl+Break, its closing, a log-off
// or a shut-down, then leaves the event to the system, which ends the
// process. cleanup runs on a thread of its own that the system starts.
void onConsoleInterrupt(void (*cleanup)());

// Waits milliseconds (Sleep): what a console's handler may do while another
// thread finishes what it was doing.
void sleepMilliseconds(unsigned milliseconds);

// ---- The user --------------------------------------------------------------

// The name of the account the program runs as (GetUserNameW), or an empty
// string when the system does not give it.
std::wstring userName();

// ---- The user's registry -------------------------------------------------

// A key under HKEY_CURRENT_USER held as it is now, and put back so when this
// goes: values and subkeys written meanwhile are removed, values changed or
// removed are restored, and a key that was not there is removed with
// whatever was written under it, as is each key on its path that was not
// there and holds nothing else. What its own subkeys held is not looked at.
// Qt's file dialog writes its history under HKEY_CURRENT_USER whenever a
// dialog goes, and the program keeps nothing from one run to the next.
class UserKeyKeeper
{
public:
    explicit UserKeyKeeper(std::wstring path);  // "Software\\..."
    ~UserKeyKeeper();
    UserKeyKeeper(const UserKeyKeeper &) = delete;
    UserKeyKeeper &operator=(const UserKeyKeeper &) = delete;

    struct Value
    {
        std::wstring name;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        bool operator==(const Value &) const = default;
    };

    // The values of the key at path, by name; none when it is not there.
    static std::vector<Value> valuesOf(const std::wstring &path);

private:
    std::wstring m_path;
    bool m_existed = false;
    std::vector<Value> m_values;
    std::vector<std::wstring> m_subkeys;
    // The keys on the path that were not there, the deepest first.
    std::vector<std::wstring> m_newAncestors;
};

// ---- Command line ---------------------------------------------------------

// The words of the command line after the program's own path, split by the
// system's rules (quotes, backslashes), in the system's UTF-16.
std::vector<std::wstring> commandLineArguments();

} // namespace win32
