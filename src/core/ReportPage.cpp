#include "core/ReportPage.h"

#include "core/AppError.h"
#include "core/PngEncoder.h"
#include "core/ReportRows.h"
#include "core/uRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUrl>

#include <algorithm>
#include <system_error>
#include <thread>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

namespace {

const QString Eol = QStringLiteral("\r\n");

// Characters that end an unquoted attribute, start an entity or change
// what a URL means.
bool breaksBareSource(QChar c)
{
    return c.unicode() <= 0x20 || c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c == u'=' || c == u'`'
           || c == u'#' || c == u'%' || c == u'&' || c == u'?' || c == u'\x7F';
}

QString cannotWriteText(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

QString htmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString reportImageSource(const QString &imagePath)
{
    QString path = imagePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (std::none_of(path.cbegin(), path.cend(), breaksBareSource))
        return QStringLiteral("file://") + (path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + path;
    return QLatin1Char('"') + QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded))
           + QLatin1Char('"');
}

QStringList reportPageHead(const QString &nomePreparazione, const QString &dataPreparazione,
                           const QString &imagePath)
{
    return {
        QStringLiteral("<html><head><style>h2{font-family: Helvetica, Tahoma, serif;} td{font-family: Helvetica, "
                       "Tahoma, sans-serif;}</style><title>Report preparazione cannabis</title></head>"),
        QStringLiteral("<body bgcolor=#000000 text=#FFFFFF><h2 align=center font-family=verdana>Report lavorazione "
                       "cannabis \"")
            + htmlEscaped(nomePreparazione) + QStringLiteral("\" del ") + htmlEscaped(dataPreparazione)
            + QStringLiteral("</h2>"),
        QStringLiteral("<table width=100%><tr width=100%><td width=100% align=center><img src=")
            + reportImageSource(imagePath) + QStringLiteral("></td></tr><tr><td align=center width=100%>"),
        QStringLiteral("Di seguito le temperature di esercizio della lavorazione"),
        QStringLiteral("</td></tr>"),
    };
}

bool systemCodePageIsUtf8()
{
#ifdef Q_OS_WIN
    return win32::ansiCodePageIsUtf8();
#else
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder.encode(QStringView(u"\u00E9\u20AC"));
    return bytes == QByteArray("\xC3\xA9\xE2\x82\xAC");
#endif
}

QByteArray encodeForPage(QStringView text)
{
#ifdef Q_OS_WIN
    // Not Qt's encoder: on Windows it writes a look-alike ("O" for "Ω").
    const std::string bytes =
        win32::toAnsiCodePage(std::wstring_view(reinterpret_cast<const wchar_t *>(text.utf16()), size_t(text.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
#else
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
#endif
}

void writeReportPage(QIODevice &device, const QStringList &head, const ReportTableLines &table)
{
    const auto *file = qobject_cast<const QFile *>(&device);
    const QString name = file ? QFileInfo(*file).absoluteFilePath() : QString();
    const auto put = [&device, &name](const QByteArray &bytes) {
        if (device.write(bytes) != bytes.size())
            throw AppError(cannotWriteText(name, device.errorString()));
    };

    if (systemCodePageIsUtf8())
        put(QByteArray("\xEF\xBB\xBF"));

    QString chunk;
    for (const QString &line : head)
        chunk += line + Eol;
    put(encodeForPage(chunk));
    chunk.clear();

    // The record table runs to millions of lines: written in slices. With
    // ASCII separators its text is ASCII, the same bytes in every code page,
    // and is written as bytes straight away.
    constexpr qsizetype LinesPerSlice = 32768;
    const qsizetype count = table.count();
    const bool ascii = table.format().hasAsciiSeparators();
    QByteArray bytes;
    for (qsizetype first = 0; first < count; first += LinesPerSlice) {
        const qsizetype n = std::min(LinesPerSlice, count - first);
        if (ascii) {
            bytes.clear();
            table.appendAsciiLines(bytes, first, n, QLatin1String("\r\n"));
            put(bytes);
        } else {
            table.appendLines(chunk, first, n, Eol);
            put(encodeForPage(chunk));
            chunk.clear();
        }
    }
    put(encodeForPage(QStringLiteral("</table></body></html>") + Eol));
}

std::optional<ReportFiles> writeReportFiles(const QString &folder, const ReportChart &chart,
                                            const QString &nomePreparazione, const QString &dataPreparazione,
                                            const ReportTableLines &table)
{
    // A chart squeezed to nothing has no picture to give; say so before any
    // name is taken.
    if (chart.size.isEmpty())
        throw AppError(QStringLiteral("Cannot print: the chart has no area to draw. Make the chart panel larger "
                                      "and print again."));
    ReportFiles files;
    UniqueTempFile image = UniqueTempFileName(QStringLiteral(".png"), folder);
    files.imagePath = image.path;

    // The chart is drawn, encoded and written on a second core while the
    // page is written; the page's name is drawn once the image's file exists.
    QString imageError;
    const auto writeImage = [&chart, &image, &imageError] {
        try {
            const QByteArray png = encodePng(chart.draw());
            if (image.file->write(png) != png.size() || !image.file->flush())
                imageError = cannotWriteText(image.path, image.file->errorString());
        } catch (const AppError &error) {
            imageError = error.text();
        } catch (const std::bad_alloc &) {
            imageError = QStringLiteral("Out of memory");
        } catch (const std::exception &error) {
            imageError = QString::fromLocal8Bit(error.what());
        }
        image.file->close();
    };
    std::thread imageWriter;
    try {
        imageWriter = std::thread(writeImage);
    } catch (const std::system_error &) {
        writeImage();  // no thread to be had: one after the other
    }
    // However the page ends, the image's writer is waited for.
    struct Join
    {
        std::thread &thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } join{imageWriter};

    const QStringList head = reportPageHead(nomePreparazione, dataPreparazione, files.imagePath);
    UniqueTempFile page = UniqueTempFileName(QStringLiteral(".html"), folder);
    files.pagePath = page.path;
    writeReportPage(*page.file, head, table);
    if (!page.file->flush())
        throw AppError(cannotWriteText(page.path, page.file->errorString()));
    page.file->close();

    if (imageWriter.joinable())
        imageWriter.join();
    // A page is only ever left beside its picture.
    if (!imageError.isEmpty()) {
        // The image file is this print's own and holds no picture: it goes.
        image.file->remove();
        page.file->remove();
        throw AppError(imageError);
    }
    if (!QFileInfo::exists(files.imagePath)) {
        page.file->remove();
        return std::nullopt;
    }
    return files;
}
