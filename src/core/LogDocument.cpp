#include "core/LogDocument.h"

#include "core/LogFileParser.h"

template<typename Read>
void LogDocument::read(Read readInto)
{
    m_preparationName.clear();
    m_preparationDate.clear();
    m_source = LogSource();
    m_skipped = SkippedDataLines();
    const auto tell = [](const std::function<void(const QString &)> &observer, const QString &value) {
        if (observer)
            observer(value);
    };
    LogFileParser parser(*m_table, {[this, &tell](const QString &value) {
                                       m_preparationName = value;
                                       tell(m_observer.preparationName, value);
                                   },
                                   [this, &tell](const QString &value) {
                                       m_preparationDate = value;
                                       tell(m_observer.preparationDate, value);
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
    m_table->open();
    parseFile(path, digest);
}
