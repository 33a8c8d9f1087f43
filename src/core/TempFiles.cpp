#include "core/TempFiles.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <vector>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

QString specialFolderPath(int csidl)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(win32::specialFolderPath(csidl));
#else
    if (csidl == 28)
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QString();
#endif
}

QString localTempFolder()
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(win32::localTempFolder());
#else
    // Not QDir::tempPath(): it resolves the folder and gives an empty path
    // (the root folder, once a separator is added) when it does not exist.
    QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    folder = QDir::cleanPath(folder);
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
#endif
}

namespace {

constexpr int NameCount = 10000;
// Draws before the folder is searched for the numbers still free. With 9,000
// of 10,000 names taken, 60 draws all miss one time in 550.
constexpr int BlindDraws = 60;

QString tempName(const QString &folder, int number, const QString &extension)
{
    return folder + QLatin1Char('~') + QString::number(number) + extension;
}

bool nameIsFree(const QString &path)
{
    const QFileInfo info(path);  // follows links: a broken one is no file, but is a name
    return !info.exists() && !info.isSymLink();
}

std::vector<int> freeNumbers(const QString &folder, const QString &extension)
{
    std::vector<bool> taken(NameCount, false);
    const QStringList names = QDir(folder).entryList({QStringLiteral("~*") + extension},
                                                     QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QStringView digits = QStringView(name).sliced(1, name.size() - 1 - extension.size());
        bool ok = false;
        const int number = digits.toInt(&ok);
        if (ok && number >= 0 && number < NameCount && QString::number(number) == digits)
            taken[size_t(number)] = true;
    }
    std::vector<int> free;
    for (int number = 0; number < NameCount; ++number) {
        if (!taken[size_t(number)])
            free.push_back(number);
    }
    return free;
}

} // namespace

QString freeTempFileName(const QString &extension, const QString &folder)
{
    QRandomGenerator *random = QRandomGenerator::global();
    for (int draw = 0; draw < BlindDraws; ++draw) {
        const QString path = tempName(folder, int(random->bounded(NameCount)), extension);
        if (nameIsFree(path))
            return path;
    }
    // Most names are taken: pick among the free ones. Another program may
    // take one meanwhile, so look again a few times before giving up.
    for (int search = 0; search < 5; ++search) {
        std::vector<int> free = freeNumbers(folder, extension);
        while (!free.empty()) {
            const size_t pick = size_t(random->bounded(quint32(free.size())));
            const QString path = tempName(folder, free[pick], extension);
            if (nameIsFree(path))
                return path;
            free.erase(free.begin() + qsizetype(pick));
        }
    }
    throw AppError(QCoreApplication::translate("TempFiles", "Cannot create a new \"%1\" file in \"%2\": all %3 names "
                                                           "from ~0%1 to ~%4%1 are taken.")
                       .arg(extension, QDir::toNativeSeparators(folder), QString::number(NameCount),
                            QString::number(NameCount - 1)));
}
