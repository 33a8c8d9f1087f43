#include "core/LogDocument.h"

#include "core/LogFileParser.h"

template<typename Read>
void LogDocument::read(Read readInto)
{
    m_nomePreparazione.clear();
    m_dataPreparazione.clear();
    m_source = LogSource();
    m_skipped = SkippedDataLines();
    const auto tell = [](const std::function<void(const QString &)> &observer, const QString &value) {
        if (observer)
            observer(value);
    };
    LogFileParser parser(*m_table, {[this, &tell](const QString &value) {
                                       m_nomePreparazione = value;
                                       tell(m_observer.nomePreparazione, value);
                                   },
                                   [this, &tell](const QString &value) {
                                       m_dataPreparazione = value;
                                       tell(m_observer.dataPreparazione, value);
                                   }});
    m_source = readInto(parser);
    m_skipped = parser.skippedDataLines();
}

void LogDocument::parseFile(const QString &path, SourceDigest digest)
{
    read([&path, digest](LogFileParser &parser) { return parser.parseFile(path, digest); });
}

void LogDocument::parseBytes(QByteArrayView bytes, SourceDigest digest)
{
    read([bytes, digest](LogFileParser &parser) { return parser.parseBytes(bytes, digest); });
}

void LogDocument::load(const QString &path, SourceDigest digest)
{
    m_table = std::make_shared<LogTable>();
    m_table->Open();
    parseFile(path, digest);
}
