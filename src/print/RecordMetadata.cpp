/*
 * Builds and reads the XMP packets of the PDFs. xmpPacket writes one RDF description for each
 * namespace: the title, the creator tool and dates, the producer and the PDF/A identification. For
 * a record it adds one more description that holds each Property as an attribute, followed by the
 * extension schema that describes those properties. recordXmp and documentXmp differ only in
 * whether a source is passed. Reading runs the other way: readRecordSource scans a file's bytes
 * for packet markers, readSourceValues collects our namespace's values from each packet, and
 * sourceFrom turns them back into a RecordSource or rejects them.
 */
#include "print/RecordMetadata.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdlib>

namespace {

const QString RdfNs = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString SourceNs = QStringLiteral("http://ns.quintara.com/batch-record/1.0/");
const QString SourcePrefix = QStringLiteral("quintara");
const QString ExtensionNs = QStringLiteral("http://www.aiim.org/pdfa/ns/extension/");
const QString SchemaNs = QStringLiteral("http://www.aiim.org/pdfa/ns/schema#");
const QString PropertyNs = QStringLiteral("http://www.aiim.org/pdfa/ns/property#");

// The facts in our namespace, as XMP value types that PDF/A knows. Every
// record has the required ones; the others came later, and a record made
// before them is still a record.
struct Property
{
    const char *name;
    const char *type;
    const char *description;
    bool required;
};
// The order here is the order of the written attributes and schema entries. Each name must match a
// key of sourceValues and a key read in sourceFrom. A name that sourceValues lacks is written as
// an empty attribute.
const Property Properties[] = {
    {"logPath", "Text", "Absolute path of the log the record was made from", true},
    {"logSize", "Integer", "Size of the log in bytes", true},
    {"logModified", "Date", "Last modification of the log", true},
    {"logSha256", "Text", "SHA-256 of the log's bytes, in hexadecimal", true},
    {"program", "Text", "Program that made the record", true},
    {"programVersion", "Text", "Version of that program", true},
    {"recordMade", "Date", "When the record was made", true},
    {"madeByUser", "Text", "User account that made the record", false},
    {"madeOnComputer", "Text", "Name of the computer the record was made on", false},
};

// Each fact as the text it is stored as: the size in decimal, both dates through xmpDateTime, and
// the hash as lowercase hexadecimal. An unknown user or computer stays an empty string and is
// still written.
QHash<QString, QString> sourceValues(const RecordSource &source)
{
    return {
        {QStringLiteral("logPath"), source.log.path},
        {QStringLiteral("logSize"), QString::number(source.log.size)},
        {QStringLiteral("logModified"), xmpDateTime(source.log.modified)},
        {QStringLiteral("logSha256"), QString::fromLatin1(source.log.sha256.toHex())},
        {QStringLiteral("program"), source.maker.program},
        {QStringLiteral("programVersion"), source.maker.version},
        {QStringLiteral("recordMade"), xmpDateTime(source.madeAt)},
        {QStringLiteral("madeByUser"), source.maker.user},
        {QStringLiteral("madeOnComputer"), source.maker.computer},
    };
}

// Must be called inside an open RDF element; it closes everything it opens, so the writer ends at
// the depth it started at. Each Property becomes one resource entry with its name, value type,
// category and description.
void writeExtensionSchema(QXmlStreamWriter &xml)
{
    xml.writeStartElement(RdfNs, QStringLiteral("Description"));
    xml.writeNamespace(ExtensionNs, QStringLiteral("pdfaExtension"));
    xml.writeNamespace(SchemaNs, QStringLiteral("pdfaSchema"));
    xml.writeNamespace(PropertyNs, QStringLiteral("pdfaProperty"));
    // The empty about makes this description speak of the same resource as the packet's other
    // descriptions.
    xml.writeAttribute(RdfNs, QStringLiteral("about"), QString());
    xml.writeStartElement(ExtensionNs, QStringLiteral("schemas"));
    xml.writeStartElement(RdfNs, QStringLiteral("Bag"));
    xml.writeStartElement(RdfNs, QStringLiteral("li"));
    xml.writeAttribute(RdfNs, QStringLiteral("parseType"), QStringLiteral("Resource"));
    xml.writeTextElement(SchemaNs, QStringLiteral("schema"), QStringLiteral("Quintara batch record source"));
    xml.writeTextElement(SchemaNs, QStringLiteral("namespaceURI"), SourceNs);
    xml.writeTextElement(SchemaNs, QStringLiteral("prefix"), SourcePrefix);
    xml.writeStartElement(SchemaNs, QStringLiteral("property"));
    xml.writeStartElement(RdfNs, QStringLiteral("Seq"));
    for (const Property &property : Properties) {
        xml.writeStartElement(RdfNs, QStringLiteral("li"));
        xml.writeAttribute(RdfNs, QStringLiteral("parseType"), QStringLiteral("Resource"));
        xml.writeTextElement(PropertyNs, QStringLiteral("name"), QLatin1String(property.name));
        xml.writeTextElement(PropertyNs, QStringLiteral("valueType"), QLatin1String(property.type));
        xml.writeTextElement(PropertyNs, QStringLiteral("category"), QStringLiteral("external"));
        xml.writeTextElement(PropertyNs, QStringLiteral("description"), QLatin1String(property.description));
        xml.writeEndElement();
    }
    xml.writeEndElement();  // Seq
    xml.writeEndElement();  // property
    xml.writeEndElement();  // li
    xml.writeEndElement();  // Bag
    xml.writeEndElement();  // schemas
    xml.writeEndElement();  // Description
}

// The values of our namespace in one packet, as attributes of a
// description (as written above) or as elements (as another XMP tool may
// rewrite them).
QHash<QString, QString> readSourceValues(QByteArrayView packet)
{
    QHash<QString, QString> values;
    QXmlStreamReader xml(packet.toByteArray());
    while (!xml.atEnd()) {
        // Start elements at any depth are looked at. A name seen twice keeps its last value, since
        // insert replaces the earlier one.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (attribute.namespaceUri() == SourceNs)
                values.insert(attribute.name().toString(), attribute.value().toString());
        }
        if (xml.namespaceUri() == SourceNs) {
            const QString name = xml.name().toString();
            // A structured value keeps only its direct text; its child elements are skipped. The
            // reader then stands on the element's end, so the loop goes on after it.
            values.insert(name, xml.readElementText(QXmlStreamReader::SkipChildElements));
        }
    }
    // A malformed packet gives no values at all, so sourceFrom rejects it instead of using what
    // was read before the error.
    if (xml.hasError())
        return {};
    return values;
}

std::optional<RecordSource> sourceFrom(const QHash<QString, QString> &values)
{
    // Only presence is checked: an empty attribute counts as present.
    for (const Property &property : Properties) {
        if (property.required && !values.contains(QLatin1String(property.name)))
            return std::nullopt;
    }
    RecordSource source;
    bool sizeRead = false;
    source.log.path = values.value(QStringLiteral("logPath"));
    // sizeRead stays false for empty text, non-digits or a number beyond qint64.
    source.log.size = values.value(QStringLiteral("logSize")).toLongLong(&sizeRead);
    // An unparsable date gives an invalid QDateTime, which does not reject the record.
    source.log.modified = QDateTime::fromString(values.value(QStringLiteral("logModified")), Qt::ISODate);
    source.log.sha256 = QByteArray::fromHex(values.value(QStringLiteral("logSha256")).toLatin1());
    source.maker.program = values.value(QStringLiteral("program"));
    source.maker.version = values.value(QStringLiteral("programVersion"));
    source.madeAt = QDateTime::fromString(values.value(QStringLiteral("recordMade")), Qt::ISODate);
    source.maker.user = values.value(QStringLiteral("madeByUser"));
    source.maker.computer = values.value(QStringLiteral("madeOnComputer"));
    // A SHA-256 digest is 32 bytes: a full 64-digit hexadecimal text passes, and a shorter one
    // fails here.
    if (!sizeRead || source.log.sha256.size() != 32)
        return std::nullopt;
    return source;
}

} // namespace

// offsetFromUtc is in seconds. For example, 3600 gives 60 minutes and "+01:00", and -19800 gives
// 330 minutes and "-05:30". Seconds of an offset below a whole minute are dropped. toString uses
// the time's own zone, so the digits agree with the offset.
QString xmpDateTime(const QDateTime &time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
           + QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

namespace {

// The packet with the PDF/A identification and the document's information,
// and the source's facts when there is a source.
QByteArray xmpPacket(const RecordSource *source, const QString &title, const QString &creator,
                     const QString &producer, const QDateTime &created)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    // The packet's header processing instruction comes before the root element.
    xml.writeProcessingInstruction(QStringLiteral("xpacket"),
                                   QStringLiteral("begin='' id='W5M0MpCehiHzreSzNTczkc9d'"));
    // A namespace declared before an element is declared on it; one declared
    // after it was started, on it too: each description declares its own,
    // as XMP readers expect.
    xml.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    xml.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    xml.writeNamespace(RdfNs, QStringLiteral("rdf"));
    xml.writeStartElement(RdfNs, QStringLiteral("RDF"));

    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    xml.writeStartElement(RdfNs, QStringLiteral("Description"));
    xml.writeNamespace(dc, QStringLiteral("dc"));
    xml.writeAttribute(RdfNs, QStringLiteral("about"), QString());
    xml.writeStartElement(dc, QStringLiteral("title"));
    xml.writeStartElement(RdfNs, QStringLiteral("Alt"));
    xml.writeStartElement(RdfNs, QStringLiteral("li"));
    // The xml prefix is predefined, so the attribute needs no namespace declaration.
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    xml.writeCharacters(title);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();

    const QString basic = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    // An empty element stays open for attributes and namespaces until the next element starts, so
    // the lines below land on it.
    xml.writeEmptyElement(RdfNs, QStringLiteral("Description"));
    xml.writeNamespace(basic, QStringLiteral("xmp"));
    xml.writeAttribute(RdfNs, QStringLiteral("about"), QString());
    xml.writeAttribute(basic, QStringLiteral("CreatorTool"), creator);
    xml.writeAttribute(basic, QStringLiteral("CreateDate"), xmpDateTime(created));
    xml.writeAttribute(basic, QStringLiteral("ModifyDate"), xmpDateTime(created));

    const QString pdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");
    xml.writeEmptyElement(RdfNs, QStringLiteral("Description"));
    xml.writeNamespace(pdf, QStringLiteral("pdf"));
    xml.writeAttribute(RdfNs, QStringLiteral("about"), QString());
    xml.writeAttribute(pdf, QStringLiteral("Producer"), producer);

    const QString pdfaid = QStringLiteral("http://www.aiim.org/pdfa/ns/id/");
    xml.writeEmptyElement(RdfNs, QStringLiteral("Description"));
    xml.writeNamespace(pdfaid, QStringLiteral("pdfaid"));
    xml.writeAttribute(RdfNs, QStringLiteral("about"), QString());
    // Part 1 with conformance B: the PDF/A-1b that the header promises.
    xml.writeAttribute(pdfaid, QStringLiteral("part"), QStringLiteral("1"));
    xml.writeAttribute(pdfaid, QStringLiteral("conformance"), QStringLiteral("B"));

    if (source) {
        xml.writeEmptyElement(RdfNs, QStringLiteral("Description"));
        xml.writeNamespace(SourceNs, SourcePrefix);
        xml.writeAttribute(RdfNs, QStringLiteral("about"), QString());
        const QHash<QString, QString> values = sourceValues(*source);
        // Values are written in Properties order, and any name without a value becomes an empty
        // attribute.
        for (const Property &property : Properties)
            xml.writeAttribute(SourceNs, QLatin1String(property.name), values.value(QLatin1String(property.name)));
        // The schema follows as a sibling description, and starting it closes the empty
        // description above.
        writeExtensionSchema(xml);
    }

    xml.writeEndElement();  // RDF
    xml.writeEndElement();  // xmpmeta
    // The end marker "w" marks the packet as writable in place.
    xml.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end='w'"));
    // The writer's formatting starts with a line end; the packet's header
    // must come first.
    return bytes.trimmed();
}

} // namespace

QByteArray recordXmp(const RecordSource &source, const QString &title, const QString &creator,
                     const QString &producer, const QDateTime &created)
{
    return xmpPacket(&source, title, creator, producer, created);
}

QByteArray documentXmp(const QString &title, const QString &creator, const QString &producer,
                       const QDateTime &created)
{
    return xmpPacket(nullptr, title, creator, producer, created);
}

// Markers are searched for as plain bytes, so only packets stored uncompressed are found. A packet
// that parses but lacks the required facts is passed over, and the search resumes after its
// closing "?>". A file whose document packet comes before a record packet still yields the record.
// Any marker that is missing ends the search with nothing.
std::optional<RecordSource> readRecordSource(QByteArrayView file)
{
    static const QByteArray Begin = QByteArrayLiteral("<?xpacket begin=");
    static const QByteArray End = QByteArrayLiteral("<?xpacket end=");
    qsizetype from = 0;
    for (;;) {
        const qsizetype begin = file.indexOf(Begin, from);
        if (begin < 0)
            return std::nullopt;
        const qsizetype end = file.indexOf(End, begin);
        if (end < 0)
            return std::nullopt;
        const qsizetype close = file.indexOf(QByteArrayView("?>"), end);
        if (close < 0)
            return std::nullopt;
        // The slice runs from the begin marker through the end marker's closing "?>".
        if (std::optional<RecordSource> source = sourceFrom(readSourceValues(file.sliced(begin, close + 2 - begin))))
            return source;
        from = close + 2;
    }
}
