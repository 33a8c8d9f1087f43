/*
 * Wraps the Windows calls the program needs behind plain wide-string functions and small classes
 * that each own their handles. Folder lookups go through a replaceable function, so a test can
 * stand in for SHGetFolderPathW. SharedReadFile and NewFile each own one file handle and keep the
 * last system error in m_error, which the caller reads after a failed call. Sha256Hash owns a CNG
 * algorithm and hash handle pair. UserKeyKeeper takes a snapshot of a key under HKEY_CURRENT_USER
 * in its constructor and restores it in its destructor, so it must outlive whatever writes to that
 * key.
 */
#include "platform/Win32Platform.h"

#include <bcrypt.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <iterator>
#include <utility>

namespace win32 {

namespace {

// A function-local static, so the lookup exists before its first use whatever the order of static
// initialisation; it stays empty until setFolderPathFunction fills it.
FolderPathFunction &folderPathFunction()
{
    static FolderPathFunction lookup;
    return lookup;
}

} // namespace

// ---- Shell folders --------------------------------------------------------

FolderPathFunction setFolderPathFunction(FolderPathFunction lookup)
{
    // std::exchange stores the new lookup and hands back the old one, so a test can put it back
    // afterwards.
    return std::exchange(folderPathFunction(), std::move(lookup));
}

std::wstring specialFolderPath(int csidl)
{
    // The buffer is zeroed, so a lookup that writes nothing still leaves an empty, terminated
    // string.
    wchar_t buffer[MAX_PATH + 1] = {};
    const FolderPathFunction &lookup = folderPathFunction();
    // An empty std::function tests false, so with no lookup installed the shell answers.
    const HRESULT status = lookup ? lookup(nullptr, csidl, nullptr, 0, buffer)
                                  : SHGetFolderPathW(nullptr, csidl, nullptr, 0, buffer);
    if (FAILED(status))
        return std::wstring();
    // A lookup that fills the whole buffer leaves no NUL: stop at its end.
    return std::wstring(buffer, wcsnlen(buffer, MAX_PATH + 1));
}

std::wstring localTempFolder()
{
    return specialFolderPath(CsidlLocalAppData) + L"\\temp\\";
}

std::wstring fontsFolder()
{
    std::wstring folder = specialFolderPath(CsidlFonts);
    if (!folder.empty())
        return folder;
    wchar_t windows[MAX_PATH + 1] = {};
    // GetSystemWindowsDirectoryW returns the length without its NUL on success, the size it needs
    // when the buffer is too small (more than MAX_PATH here), or 0 on failure; both failures give
    // an empty string.
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return std::wstring();
    folder.assign(windows, length);
    // A separator is added only when missing, so "C:\Windows" becomes "C:\Windows\Fonts" and a
    // root "C:\" becomes "C:\Fonts".
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder + L"Fonts";
}

// ---- Code page ------------------------------------------------------------

unsigned ansiCodePage()
{
    return GetACP();
}

bool ansiCodePageIsUtf8()
{
    return ansiCodePage() == CP_UTF8;
}

std::string toAnsiCodePage(std::wstring_view text)
{
    if (text.empty())
        return std::string();
    // CP_ACP converts to the current ANSI code page, the same one that ansiCodePage reports.
    const UINT codePage = CP_ACP;
    // UTF-8 has no best fit to turn off, and takes no flags at all.
    const DWORD flags = ansiCodePageIsUtf8() ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = int(text.size());
    // The first call has no output buffer and only measures: it returns the number of bytes
    // needed, or 0 on failure, in which case an empty string comes back.
    const int size = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, flags, text.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// ---- Reading a log --------------------------------------------------------

SharedReadFile::SharedReadFile(const std::wstring &path)
{
    // FILE_SHARE_READ alone: readers are welcome, writers are not, and a log
    // that a writer holds open fails with a sharing violation. A folder fails
    // too (access denied), since no backup semantics are asked for.
    m_handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // On failure the handle stays INVALID_HANDLE_VALUE, which isOpen tests, and the code is kept
    // for error().
    if (m_handle == INVALID_HANDLE_VALUE)
        m_error = GetLastError();
}

SharedReadFile::~SharedReadFile()
{
    // A handle that never opened is not closed.
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
}

bool SharedReadFile::isDiskFile() const
{
    // isOpen is checked first, so GetFileType is never handed the invalid handle.
    return isOpen() && GetFileType(m_handle) == FILE_TYPE_DISK;
}

long long SharedReadFile::read(char *buffer, DWORD size)
{
    DWORD count = 0;
    // At the end of the file ReadFile still succeeds, with a count of 0, which read passes on.
    if (!ReadFile(m_handle, buffer, size, &count, nullptr)) {
        m_error = GetLastError();
        return -1;
    }
    return count;
}

std::optional<SharedReadFile::Information> SharedReadFile::information()
{
    BY_HANDLE_FILE_INFORMATION facts = {};
    if (!GetFileInformationByHandle(m_handle, &facts)) {
        m_error = GetLastError();
        return std::nullopt;
    }
    // A FILETIME counts 100-nanosecond intervals from 1601-01-01 UTC.
    constexpr long long TicksPerMs = 10'000;
    // The span from 1601 to 1970 in 100-nanosecond ticks; taking it off makes the count start at
    // 1970.
    constexpr long long TicksFrom1601To1970 = 116'444'736'000'000'000;
    const long long ticks = static_cast<long long>((ULONGLONG(facts.ftLastWriteTime.dwHighDateTime) << 32)
                                                   | facts.ftLastWriteTime.dwLowDateTime)
                            - TicksFrom1601To1970;
    // Rounded down, also before 1970.
    const long long ms = ticks / TicksPerMs - (ticks % TicksPerMs < 0 ? 1 : 0);
    // For ticks = -15000, C++ division truncates to -1 with a remainder of -5000, so the line
    // above gives -2, the floor of -1.5 ms.
    Information information;
    // The size is joined from its two 32-bit halves, as the time is.
    information.size = static_cast<long long>((ULONGLONG(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow);
    information.lastWriteMs = ms;
    return information;
}

std::wstring systemErrorText(DWORD code)
{
    wchar_t *text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER has the system allocate text, so the address of the pointer
    // is passed and the block is later freed with LocalFree; IGNORE_INSERTS leaves placeholders
    // unexpanded, since no arguments are given.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0,
                       nullptr);
    std::wstring message;
    if (length != 0 && text)
        message.assign(text, length);
    if (text)
        LocalFree(text);
    // System messages end with a line break; trailing CR, LF and spaces are trimmed.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    // A code the system has no text for still gives a message, for example "System error 1234".
    if (message.empty())
        message = L"System error " + std::to_wstring(code);
    return message;
}

// ---- Files given their name once whole -----------------------------------

NewFile::NewFile(const std::wstring &path)
{
    m_handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_NEW fails when the file already exists, so an existing file is never overwritten; the
    // reason is kept in m_error.
    if (m_handle == INVALID_HANDLE_VALUE)
        m_error = GetLastError();
}

NewFile::~NewFile()
{
    // close resets the handle, so after an explicit close this call does nothing.
    close();
}

long long NewFile::write(const char *data, DWORD size)
{
    DWORD count = 0;
    if (!WriteFile(m_handle, data, size, &count, nullptr)) {
        m_error = GetLastError();
        return -1;
    }
    return count;
}

bool NewFile::flushToDisk()
{
    if (FlushFileBuffers(m_handle))
        return true;
    m_error = GetLastError();
    return false;
}

bool NewFile::close()
{
    // An already closed file counts as success, so the destructor's call after an explicit close
    // reports no failure.
    if (m_handle == INVALID_HANDLE_VALUE)
        return true;
    const BOOL closed = CloseHandle(m_handle);
    // The handle is cleared before the result is checked, so a failed close is never tried again
    // on the same handle.
    m_handle = INVALID_HANDLE_VALUE;
    if (!closed)
        m_error = GetLastError();
    return closed;
}

DWORD moveFile(const std::wstring &from, const std::wstring &to, bool replace)
{
    // MOVEFILE_WRITE_THROUGH makes MoveFileExW return only once the move has reached the disk.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(from.c_str(), to.c_str(), flags) ? ERROR_SUCCESS : GetLastError();
}

bool deleteFile(const wchar_t *path)
{
    return DeleteFileW(path);
}

namespace {

// Atomic because the console handler reads it on a thread the system starts, while
// onConsoleInterrupt may set it on another thread.
std::atomic<void (*)()> consoleCleanup{nullptr};

BOOL WINAPI cleanUpOnConsoleEvent(DWORD)
{
    if (void (*cleanup)() = consoleCleanup.load())
        cleanup();
    return FALSE;  // the next handler, in the end the system's, ends the process
}

} // namespace

void onConsoleInterrupt(void (*cleanup)())
{
    // exchange installs the new cleanup and returns the old one; the handler is registered only
    // when none was set before, so later calls replace the cleanup without registering the handler
    // again.
    if (!consoleCleanup.exchange(cleanup))
        SetConsoleCtrlHandler(cleanUpOnConsoleEvent, TRUE);
}

// ---- SHA-256 ---------------------------------------------------------------

Sha256Hash::Sha256Hash()
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // On failure both handles stay null, so isValid reports false and add and digest refuse.
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return;
    // Stored before the hash is created, so the destructor closes the provider even when creating
    // the hash fails.
    m_algorithm = algorithm;
    // No object buffer of ours: the system keeps the hash's state itself.
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)))
        m_hash = hash;
}

Sha256Hash::~Sha256Hash()
{
    if (m_hash)
        BCryptDestroyHash(m_hash);
    if (m_algorithm)
        BCryptCloseAlgorithmProvider(m_algorithm, 0);
}

bool Sha256Hash::add(const void *data, size_t size)
{
    if (!m_hash)
        return false;
    // The system takes at most a ULONG's worth at a time.
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    while (size > 0) {
        // Parts of 1 << 30 bytes keep each count within a ULONG; 3 GiB goes in three calls.
        const ULONG part = ULONG(std::min<size_t>(size, 1u << 30));
        // The parameter type is a non-const PUCHAR, hence the cast.
        if (!BCRYPT_SUCCESS(BCryptHashData(m_hash, const_cast<PUCHAR>(bytes), part, 0)))
            return false;
        bytes += part;
        size -= part;
    }
    return true;
}

bool Sha256Hash::digest(unsigned char *out) const
{
    if (!m_hash)
        return false;
    // Finishing a hash ends it: a copy is finished instead, so that adding
    // may go on.
    BCRYPT_HASH_HANDLE copy = nullptr;
    if (!BCRYPT_SUCCESS(BCryptDuplicateHash(m_hash, &copy, nullptr, 0, 0)))
        return false;
    // Size is SHA-256's 32-byte digest length; the copy is destroyed whether or not finishing
    // worked.
    const bool finished = BCRYPT_SUCCESS(BCryptFinishHash(copy, out, Size, 0));
    BCryptDestroyHash(copy);
    return finished;
}

// ---- The user --------------------------------------------------------------

std::wstring userName()
{
    // UNLEN + 1 characters hold any account's name; a longer one is asked
    // for again at the size the system says.
    std::wstring name(257, L'\0');
    // Two attempts: the first with 257 characters, the second with the size the failed call
    // reported.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD size = DWORD(name.size());
        if (GetUserNameW(name.data(), &size)) {
            // On success size counts the NUL too, so a five-letter name gives size 6 and is cut to
            // 5.
            name.resize(size > 0 ? size - 1 : 0);  // without its NUL
            return name;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        // On ERROR_INSUFFICIENT_BUFFER, size holds the length needed, including the NUL.
        name.assign(size, L'\0');
    }
    return std::wstring();
}

// ---- The user's registry -------------------------------------------------

namespace {

// Opening the key for reading is the test of whether it exists; the handle is closed at once.
bool userKeyExists(const std::wstring &path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// True when the key at path has neither values nor subkeys.
bool userKeyIsEmpty(const std::wstring &path)
{
    // A key that cannot be opened counts as not empty, so the destructor's walk stops there
    // instead of deleting it.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD subkeys = 0;
    DWORD values = 0;
    const LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                            nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

std::vector<std::wstring> subkeysOf(const std::wstring &path)
{
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];  // the longest a key's name may be, with its NUL
    for (DWORD index = 0;; ++index) {
        DWORD length = DWORD(std::size(name));
        // The loop ends at the first failure, which is normally ERROR_NO_MORE_ITEMS after the last
        // subkey.
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // length comes back without the NUL, so the name is copied at its exact length.
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

} // namespace

UserKeyKeeper::UserKeyKeeper(std::wstring path)
    : m_path(std::move(path))
{
    m_existed = userKeyExists(m_path);
    if (m_existed) {
        m_values = valuesOf(m_path);
        m_subkeys = subkeysOf(m_path);
        return;
    }
    // The key is missing, so its path is walked upward one backslash at a time, recording each
    // missing ancestor until one exists or no backslash is left; for "A\B\C" with only "A"
    // present, m_newAncestors becomes {"A\B"}.
    for (std::wstring ancestor = m_path;;) {
        const size_t cut = ancestor.rfind(L'\\');
        if (cut == std::wstring::npos)
            break;
        ancestor.resize(cut);
        if (userKeyExists(ancestor))
            break;
        m_newAncestors.push_back(ancestor);
    }
}

UserKeyKeeper::~UserKeyKeeper()
{
    if (!m_existed) {
        // RegDeleteTreeW removes the key with everything written under it; when the key is still
        // missing the call fails and its result is ignored.
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
        // The ancestors come deepest first, so each one has already lost its only new child when
        // it is tested; the first one that holds something else ends the walk.
        for (const std::wstring &ancestor : m_newAncestors) {
            if (!userKeyIsEmpty(ancestor))
                break;
            RegDeleteKeyW(HKEY_CURRENT_USER, ancestor.c_str());
        }
        return;
    }
    HKEY key = nullptr;
    // KEY_SET_VALUE is needed to delete and rewrite values; when the key can no longer be opened,
    // nothing is restored.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    // Values present now but absent from the snapshot are deleted, matched by name alone.
    for (const Value &now : valuesOf(m_path)) {
        const bool kept = std::any_of(m_values.cbegin(), m_values.cend(),
                                      [&now](const Value &before) { return before.name == now.name; });
        if (!kept)
            RegDeleteValueW(key, now.name.c_str());
    }
    // Every value in the snapshot is written back, changed or not, with both its type and its
    // data.
    for (const Value &before : m_values)
        RegSetValueExW(key, before.name.c_str(), 0, before.type, before.data.data(), DWORD(before.data.size()));
    // Subkeys added since the snapshot are removed with their contents; subkeys that were there
    // are left as they now are.
    for (const std::wstring &now : subkeysOf(m_path)) {
        if (std::find(m_subkeys.cbegin(), m_subkeys.cend(), now) == m_subkeys.cend())
            RegDeleteTreeW(key, now.c_str());
    }
    RegCloseKey(key);
}

std::vector<UserKeyKeeper::Value> UserKeyKeeper::valuesOf(const std::wstring &path)
{
    std::vector<Value> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                         &longestData, nullptr, nullptr)
        == ERROR_SUCCESS) {
        // longestName counts characters without the NUL, hence the + 1.
        std::vector<wchar_t> name(longestName + 1);
        for (DWORD index = 0; index < count; ++index) {
            Value value;
            // Each value gets a buffer of the longest data size; RegEnumValueW reports the bytes
            // it wrote in dataSize, and the buffer is cut to that.
            value.data.resize(longestData);
            DWORD nameLength = DWORD(name.size());
            DWORD dataSize = DWORD(value.data.size());
            // A value that fails to enumerate is skipped, and the rest are still read.
            if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &value.type, value.data.data(), &dataSize)
                != ERROR_SUCCESS)
                continue;
            value.name.assign(name.data(), nameLength);
            value.data.resize(dataSize);
            values.push_back(std::move(value));
        }
    }
    RegCloseKey(key);
    return values;
}

// ---- Command line ---------------------------------------------------------

std::vector<std::wstring> commandLineArguments()
{
    std::vector<std::wstring> arguments;
    int count = 0;
    // The result is one block that the caller frees with LocalFree, done here after copying; index
    // 0, the program's own path, is skipped.
    if (LPWSTR *words = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.emplace_back(words[i]);
        LocalFree(words);
    }
    return arguments;
}

void sleepMilliseconds(unsigned milliseconds)
{
    Sleep(milliseconds);
}

} // namespace win32
