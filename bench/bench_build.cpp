// The load's walk (the series' values and ranges), the report's lines made
// at Print, and the grid's attach.
//   bench_build LOG [runs]
#include "BenchUtil.h"

#include "chart/LogChartDesign.h"
#include "print/ReportRows.h"
#include "core/LoadedLog.h"
#include "ui/LogTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

// Reads the log named on the command line once, then prints the median time over runs repeats
// (five by default; a zero or unreadable count still gives one run, as medianMs takes at least
// one) of four steps on that one table: the chart's walk over its values, building the report's
// lines in the locale's regional format, attaching the grid with its first paint, and a sort round
// trip. Each attach first sets the model's table to nullptr, so every run attaches it afresh
// rather than setting the same table again. Each sort run ends by sorting on RecId ascending after
// sorting on Temperature descending, so the next run starts from that order again.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_build LOG [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::shared_ptr<const LogTable> table = readLog(QString::fromLocal8Bit(argv[1])).table;
    const long long records = table->recordCount();

    const RegionalFormat format = RegionalFormat::fromLocale(QLocale());
    const double walk = bench::medianMs(runs, [&] { logChartValues(table); });
    std::printf("walk %s: %lld records, median %.1f ms\n", argv[1], records, walk);
    const double lines = bench::medianMs(runs, [&] { ReportTableLines(table, format); });
    std::printf("report lines %s: %lld records, median %.1f ms\n", argv[1], records, lines);

    // The grid as the window sets it up, attached to the loaded table.
    QTableView view;
    LogTableModel model;
    view.setModel(&model);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(20);
    view.verticalHeader()->hide();
    view.resize(422, 700);
    view.show();
    const double attach = bench::medianMs(runs, [&] {
        model.setTable(nullptr);
        model.setTable(table);
        view.setCurrentIndex(model.index(0, LogTableModel::Time));
        view.viewport()->repaint();
    });
    std::printf("grid attach and first paint %s: %lld rows, median %.1f ms\n", argv[1], records, attach);
    const double sort = bench::medianMs(runs, [&] {
        model.sort(LogTableModel::Temperature, Qt::DescendingOrder);
        model.sort(LogTableModel::RecId, Qt::AscendingOrder);
    });
    std::printf("grid sort by temperature and back %s: median %.1f ms\n", argv[1], sort);
    return 0;
}
