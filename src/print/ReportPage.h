#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;
class ReportTableLines;

// The printable report: the chart as a PNG image and an HTML page around it,
// two new files in a folder. The page's lines, each ending in CR LF:
//   1    <html><head><style>...</style><title>Report preparazione cannabis</title></head>
//        (the style block holds the fonts and the rules for printing)
//   2    <body ...><h2 ...>Report lavorazione cannabis "<name>" del <date></h2>
//   3    <table ...><img src=file:///<image path>></td></tr><tr><td ...>
//   4    Di seguito le temperature di esercizio della lavorazione
//   5    </td></tr>
//   6..  the record table's lines, unchanged
//   last </table></body></html>
// It is written in the system's code page, with a UTF-8 byte-order mark when
// that code page is UTF-8.

// The message for a print of a log without records: "Nessun dato da
// stampare!", the program's own words, untranslated.
QString nothingToPrintText();

// Lines 1 to 5. The name and the date come from the log file, so "&", "<",
// ">" and the double quote in them are written as entities.
QStringList reportPageHead(const QString &preparationName, const QString &preparationDate,
                           const QString &imagePath);

// The image's src attribute as line 3 writes it: file:/// and the path with
// forward slashes; quoted and percent-encoded when the path holds a
// character that would break an unquoted attribute or a URL.
QString reportImageSource(const QString &imagePath);

// True when the system's code page is UTF-8.
bool systemCodePageIsUtf8();

// text in the system's code page, as the page holds it. A character the code
// page lacks becomes its default character, normally "?".
QByteArray encodeForPage(QStringView text);

// Writes the whole page to device. Throws AppError "Cannot write file
// "<path>" ..." when it cannot be written; path defaults to the device's own
// when it is a file.
void writeReportPage(QIODevice &device, const QStringList &head, const ReportTableLines &table,
                     const QString &path = QString());

struct ReportFiles
{
    QString imagePath;
    QString pagePath;
};

// The chart as the report shows it: its size, and how to draw it at that
// size. It is drawn once, by a job of its own while the page is written, so
// draw must not touch anything the caller's thread changes meanwhile. A null
// image means the picture could not be made: an error, never an empty file.
struct ReportChart
{
    QSize size;
    std::function<QImage()> draw;

    // A picture already drawn.
    static ReportChart of(const QImage &image)
    {
        return {image.size(), [image] { return image; }};
    }
};

// Writes the chart image and the page, each under a new name "~N.png",
// "~M.html" drawn in folder (N, M in 0..9999), never replacing a file. Each
// is written beside its name (PartFile) and gets it only once it is whole,
// the image first, since the page names it; so a failure or an interrupt
// never leaves a cut-off file under a report's name. Throws AppError
// "Cannot create file ..." when either cannot be created, and the error of
// a drawing or a write that fails; when both the page and the image fail,
// the error says both, the page's first. A failure leaves neither file
// behind, except a whole image whose page could not be created. A chart
// with no area throws before anything is written. Returns nothing, and
// leaves no page, when the image is gone once it was written.
std::optional<ReportFiles> writeReportFiles(const QString &folder, const ReportChart &chart,
                                            const QString &preparationName, const QString &preparationDate,
                                            const ReportTableLines &table);
