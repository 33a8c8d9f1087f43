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
    LogFileParser parser(*m_table, {[this, &tell](const QString &value) {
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
    m_table = std::make_shared<LogTable>();
    m_table->Open();
    parseFile(path);
}
