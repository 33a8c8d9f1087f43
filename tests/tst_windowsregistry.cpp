// The user's registry key that the window puts back as it found it: Qt's
// file dialog writes there when it goes, and the program keeps nothing.

#include "platform/Win32Platform.h"

#include <QCoreApplication>
#include <QtTest>

#include <string>

namespace {

using Values = std::vector<win32::UserKeyKeeper::Value>;

// Builds a REG_SZ value whose data is the string's UTF-16 code units followed by the terminating
// null, so L"C:/logs" with 7 characters gives (7 + 1) * 2 = 16 bytes.
win32::UserKeyKeeper::Value text(const std::wstring &name, const std::wstring &value)
{
    const auto *bytes = reinterpret_cast<const BYTE *>(value.c_str());
    return {name, REG_SZ, std::vector<BYTE>(bytes, bytes + (value.size() + 1) * sizeof(wchar_t))};
}

// REG_DWORD data is simply the four bytes of the number as they lie in memory.
win32::UserKeyKeeper::Value number(const std::wstring &name, DWORD value)
{
    const auto *bytes = reinterpret_cast<const BYTE *>(&value);
    return {name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value)};
}

// RegCreateKeyExW creates the key and any missing parents, so an empty list still leaves an empty
// key behind, which the "empty key" row relies on; a failed create ends the test through QCOMPARE.
void write(const std::wstring &path, const Values &values)
{
    HKEY key = nullptr;
    QCOMPARE(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
             LSTATUS(ERROR_SUCCESS));
    for (const auto &value : values)
        RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(), DWORD(value.data.size()));
    RegCloseKey(key);
}

// Fails the test when the key cannot be opened or the value is not there to delete.
void removeValue(const std::wstring &path, const std::wstring &name)
{
    HKEY key = nullptr;
    QCOMPARE(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key), LSTATUS(ERROR_SUCCESS));
    QCOMPARE(RegDeleteValueW(key, name.c_str()), LSTATUS(ERROR_SUCCESS));
    RegCloseKey(key);
}

// A key counts as present only when it can be opened for reading.
bool exists(const std::wstring &path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

} // namespace

class TestWindowsRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyIsPutBack_data();
    void keyIsPutBack();

private:
    std::wstring m_root;  // a key of this run's own under Software
};

// The tree is deleted before each row as well as after it, so every row starts with no root key at
// all.
void TestWindowsRegistry::init()
{
    m_root = L"Software\\QuintaraTest-" + std::to_wstring(QCoreApplication::applicationPid());
    RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
}

void TestWindowsRegistry::cleanup()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
}

void TestWindowsRegistry::keyIsPutBack_data()
{
    // Each row names the state of the key and its parents just before the keeper is made.
    QTest::addColumn<QString>("before");  // what is there when the program starts
    QTest::newRow("not there, nor its parents") << "nothing";
    QTest::newRow("not there, its parent holds a value") << "parent with a value";
    QTest::newRow("not there, its parent holds another key") << "parent with another key";
    QTest::newRow("there, with values") << "key with values";
    QTest::newRow("there, empty") << "empty key";
}

void TestWindowsRegistry::keyIsPutBack()
{
    QFETCH(QString, before);
    const std::wstring parent = m_root + L"\\QtProject";
    const std::wstring path = parent + L"\\FileDialog";
    const std::wstring sibling = parent + L"\\Another";
    const Values original{text(L"history", L"C:/logs"), number(L"viewMode", 1)};
    if (before == QLatin1String("parent with a value"))
        write(parent, {text(L"kept", L"yes")});
    if (before == QLatin1String("parent with another key"))
        write(sibling, {text(L"kept", L"yes")});
    if (before == QLatin1String("key with values"))
        write(path, original);
    if (before == QLatin1String("empty key"))
        write(path, {});
    // Snapshots are taken before the keeper exists, so they show what the keeper must leave
    // untouched around the key it guards.
    const Values parentBefore = win32::UserKeyKeeper::valuesOf(parent);
    const Values siblingBefore = win32::UserKeyKeeper::valuesOf(sibling);
    const bool existed = exists(path);

    {
        // The keeper lives only until the closing brace, and every change below has to be undone
        // when it goes.
        const win32::UserKeyKeeper keeper(path);
        // What a file dialog does as it goes: values changed, added and
        // removed, and a key of its own below.
        write(path, {text(L"history", L"Z:/elsewhere"), text(L"lastVisited", L"file:///Z:/elsewhere")});
        // Only this row has a viewMode value to remove.
        if (existed && before == QLatin1String("key with values"))
            removeValue(path, L"viewMode");
        // A subkey created under the guarded key must be gone afterwards, whether or not the key
        // existed.
        write(path + L"\\Below", {number(L"deep", 7)});
    }

    QCOMPARE(exists(path), existed);
    QVERIFY(!exists(path + L"\\Below"));
    if (existed) {
        const Values after = win32::UserKeyKeeper::valuesOf(path);
        // An empty key must come back empty, with neither the dialog's values nor the original
        // ones.
        const Values wanted = before == QLatin1String("key with values") ? original : Values{};
        QCOMPARE(after.size(), wanted.size());
        for (const auto &value : wanted)
            QVERIFY2(std::find(after.cbegin(), after.cend(), value) != after.cend(),
                     qPrintable(QString::fromStdWString(value.name)));
    }
    // In the "nothing" row the writes above created the parent and the root, so the keeper must
    // remove those too; in every other row they existed before and must stay.
    const bool parentKept = before != QLatin1String("nothing");
    QCOMPARE(exists(parent), parentKept);
    QCOMPARE(exists(m_root), parentKept);
    QVERIFY(win32::UserKeyKeeper::valuesOf(parent) == parentBefore);
    QVERIFY(win32::UserKeyKeeper::valuesOf(sibling) == siblingBefore);
    QCOMPARE(exists(sibling), before == QLatin1String("parent with another key"));
}

QTEST_GUILESS_MAIN(TestWindowsRegistry)
#include "tst_windowsregistry.moc"
