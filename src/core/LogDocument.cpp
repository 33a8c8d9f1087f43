#include "core/LogDocument.h"

#include "core/LogFileParser.h"

template<typename Read>
void LogDocument::read(Read readInto)
{
    m_nomePreparazione.clear();
    m_dataPreparazione.clear();
    const auto tell = [](const std::function<void(const QString &)> &observer, const QString &value) {
        if (observer)
            observer(value);
    };
    LogFileParser parser(m_table, {[this, &tell](const QString &value) {
                                       m_nomePreparazione = value;
                                       tell(m_observer.nomePreparazione, value);
                                   },
                                   [this, &tell](const QString &value) {
                                       m_dataPreparazione = value;
                                       tell(m_observer.dataPreparazione, value);
                                   }});
    readInto(parser);
}

void LogDocument::parseFile(const QString &path)
{
    read([&path](LogFileParser &parser) { parser.parseFile(path); });
}

void LogDocument::parseBytes(QByteArrayView bytes)
{
    read([bytes](LogFileParser &parser) { parser.parseBytes(bytes); });
}

void LogDocument::load(const QString &path)
{
    if (m_table.Active())
        m_table.Close();
    m_table.Open();
    parseFile(path);
}

ReportBuild LogDocument::buildFrom(const LogTable &table, const RegionalFormat &format)
{
    ReportBuild build;
    walkLogTable(table, format, build);
    return build;
}

void LogDocument::buildReportRows(const RegionalFormat &format)
{
    m_build.points = ChartPoints();
    walkReportRows(m_table, format, m_build.lines);
}

ChartPoints LogDocument::chartPointsFrom(const LogTable &table)
{
    ChartPoints points;
    walkChartPoints(table, points);
    return points;
}

void LogDocument::adoptBuild(ReportBuild build)
{
    m_build = std::move(build);
}

std::optional<ReportFiles> LogDocument::writeReport(const QString &folder, const ReportChart &chart) const
{
    return writeReportFiles(folder, chart, m_nomePreparazione, m_dataPreparazione, m_build.lines);
}
