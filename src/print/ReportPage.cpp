#include "print/ReportPage.h"

#include "core/AppError.h"
#include "core/FutureResult.h"
#include "core/PartFile.h"
#include "core/StartJob.h"
#include "core/TempFiles.h"
#include "core/WrittenFiles.h"
#include "print/PngEncoder.h"
#include "print/ReportRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUrl>

#include <algorithm>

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

} // namespace

QString nothingToPrintText()
{
    return QStringLiteral("Nessun dato da stampare!");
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

QStringList reportPageHead(const QString &preparationName, const QString &preparationDate,
                           const QString &imagePath)
{
    // The print rules change nothing on screen. On paper: browsers leave out
    // background colours unless asked, which lost the warning colours and
    // left the white text as light grey on white, so the text is black on
    // white and only the coloured cells (those with a bgcolor) ask for their
    // colours. The 1400-pixel chart is wider than a sheet and was cut off;
    // fitted to the width it no longer makes the browser shrink the whole
    // page, so the table's text gets a compact size of its own to stay on as
    // few sheets as before. A fixed table layout takes the column widths
    // from the heading row instead of measuring every cell of a long table.
    return {
        QStringLiteral("<html><head><style>h2{font-family: Helvetica, Tahoma, serif;} td{font-family: Helvetica, "
                       "Tahoma, sans-serif;} @media print{body{background: #FFFFFF; color: #000000;} "
                       "img{max-width: 100%; height: auto;} table{table-layout: fixed;} td{font-size: 7pt;} "
                       "td[bgcolor]{print-color-adjust: exact; -webkit-print-color-adjust: exact;}}</style>"
                       "<title>Report preparazione cannabis</title></head>"),
        QStringLiteral("<body bgcolor=#000000 text=#FFFFFF><h2 align=center font-family=verdana>Report lavorazione "
                       "cannabis \"")
            + preparationName.toHtmlEscaped() + QStringLiteral("\" del ") + preparationDate.toHtmlEscaped()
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

void writeReportPage(QIODevice &device, const QStringList &head, const ReportTableLines &table, const QString &path)
{
    const auto *file = qobject_cast<const QFile *>(&device);
    const QString name = !path.isEmpty() ? path : file ? QFileInfo(*file).absoluteFilePath() : QString();
    const auto put = [&device, &name](const QByteArray &bytes) { writeAll(device, bytes, name); };

    if (systemCodePageIsUtf8())
        put(QByteArray("\xEF\xBB\xBF"));

    QString chunk;
    for (const QString &line : head)
        chunk += line + Eol;
    put(encodeForPage(chunk));
    chunk.resize(0);

    // The record table runs to millions of lines: written in slices through
    // one buffer, which keeps its room from slice to slice (resize(0), not
    // clear(), which would give it back). With ASCII separators its text is
    // ASCII, the same bytes in every code page, and is written as bytes
    // straight away.
    constexpr qsizetype LinesPerSlice = 32768;
    const qsizetype count = table.count();
    const bool ascii = table.format().hasAsciiSeparators();
    QByteArray bytes;
    for (qsizetype first = 0; first < count; first += LinesPerSlice) {
        const qsizetype n = std::min(LinesPerSlice, count - first);
        if (ascii) {
            bytes.resize(0);
            table.appendAsciiLines(bytes, first, n, QLatin1String("\r\n"));
            put(bytes);
        } else {
            table.appendLines(chunk, first, n, Eol);
            put(encodeForPage(chunk));
            chunk.resize(0);
        }
    }
    put(encodeForPage(QStringLiteral("</table></body></html>") + Eol));
}

namespace {

// Gives part the name path, or, when another program has taken that
// meanwhile, the first free "~N" name of extension in folder it gets.
void commitUnderFreeName(PartFile &part, QString &path, const QString &extension, const QString &folder)
{
    while (!part.commitAs(path))
        path = freeTempFileName(extension, folder);
}

// The whole page, naming imagePath, into page, on the disk.
void writePage(PartFile &page, const QString &pagePath, const QString &imagePath, const QString &preparationName,
               const QString &preparationDate, const ReportTableLines &table)
{
    writeReportPage(page.device(), reportPageHead(preparationName, preparationDate, imagePath), table, pagePath);
    page.finish();
}

} // namespace

std::optional<ReportFiles> writeReportFiles(const QString &folder, const ReportChart &chart,
                                            const QString &preparationName, const QString &preparationDate,
                                            const ReportTableLines &table)
{
    // A chart squeezed to nothing has no picture to give; say so before any
    // file is made.
    if (chart.size.isEmpty())
        throw AppError(QCoreApplication::translate("ReportPage", "Cannot print: the chart has no area to draw. "
                                                                 "Make the chart panel larger and print again."));
    const QString png = QStringLiteral(".png");
    const QString html = QStringLiteral(".html");
    // Each file is written beside its name and gets it only once whole, so
    // that a failure or a kill never leaves a cut-off file under a report's
    // name; the image first, since the page names it.
    ReportFiles files;
    files.imagePath = freeTempFileName(png, folder);
    PartFile image(files.imagePath);

    // The chart is drawn, encoded and written by a job of its own while the
    // page is written here.
    QFuture<void> imageJob = startJob<void>(nullptr, [&chart, &image, path = files.imagePath] {
        const QImage picture = chart.draw();
        if (picture.isNull())
            throw AppError(QCoreApplication::translate("ReportPage", "Cannot draw the chart image (%1x%2): out of memory")
                               .arg(chart.size.width())
                               .arg(chart.size.height()));
        writeAll(image.device(), encodePng(picture), path);
        image.finish();
    });
    // Whatever becomes of the page, the image's job is waited for before
    // this frame goes (it uses what the frame holds), and neither failure
    // hides the other.
    std::unique_ptr<PartFile> page;
    std::exception_ptr pageError;
    try {
        files.pagePath = freeTempFileName(html, folder);
        page = std::make_unique<PartFile>(files.pagePath);
        writePage(*page, files.pagePath, files.imagePath, preparationName, preparationDate, table);
    } catch (...) {
        pageError = std::current_exception();
    }
    std::exception_ptr imageError;
    try {
        futureResult(imageJob);
    } catch (...) {
        imageError = std::current_exception();
    }

    // What failed is left unnamed, and its part file goes with this frame.
    if (pageError && imageError)
        throw AppError(errorText(pageError) + QLatin1Char('\n') + errorText(imageError));
    if (imageError)
        std::rethrow_exception(imageError);
    if (pageError) {
        // A whole image whose page could not be created stays, as it would
        // without a page; one whose page failed later goes with it.
        // An image that cannot be named either is said so beside the page's
        // error, and its part file goes with this frame.
        if (!page) {
            try {
                commitUnderFreeName(image, files.imagePath, png, folder);
            } catch (...) {
                throw AppError(errorText(pageError) + QLatin1Char('\n') + errorText(std::current_exception()));
            }
        }
        std::rethrow_exception(pageError);
    }

    // The page only ever beside its picture: the image is named first. A
    // name taken meanwhile by another program (or another job) means
    // another name, and the page that names it is written again.
    while (!image.commitAs(files.imagePath)) {
        files.imagePath = freeTempFileName(png, folder);
        page.reset();
        page = std::make_unique<PartFile>(files.pagePath);
        writePage(*page, files.pagePath, files.imagePath, preparationName, preparationDate, table);
    }
    try {
        commitUnderFreeName(*page, files.pagePath, html, folder);
    } catch (...) {
        QFile::remove(files.imagePath);
        throw;
    }
    if (!QFileInfo::exists(files.imagePath)) {
        QFile::remove(files.pagePath);
        return std::nullopt;
    }
    return files;
}
