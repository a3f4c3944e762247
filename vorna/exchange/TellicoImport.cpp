/*
 * Reads a whole Tellico collection into memory on construction, then hands out its films one at a
 * time. The constructor takes the XML from the archive and parses it in a single pass into
 * entries, embedded pictures and loans. A refusal leaves the list of entries empty, so next() then
 * yields nothing. next() walks the entries by a position that rewind() sets back to the start, and
 * looks up each cover only when the caller asks for it.
 */
#include "vorna/exchange/TellicoImport.h"

#include <QXmlStreamReader>

namespace vorna::import {

namespace {

// Tellico's number for a video collection.
const QString VideoType = QStringLiteral("3");

// Spaces around the word and its case do not matter, so " TRUE " is a yes; any other text, an
// empty element included, is a no.
bool isYes(const QString &text)
{
    const QString plain = text.trimmed().toLower();
    return plain == QLatin1String("true") || plain == QLatin1String("1") || plain == QLatin1String("yes");
}

} // namespace

QString TellicoFilmSource::typeName(const QString &type)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("1"), QStringLiteral("genérica") },
        { QStringLiteral("2"), QStringLiteral("libros") },
        { QStringLiteral("3"), QStringLiteral("películas") },
        { QStringLiteral("4"), QStringLiteral("música") },
        { QStringLiteral("5"), QStringLiteral("bibliografía") },
        { QStringLiteral("6"), QStringLiteral("cómics") },
        { QStringLiteral("7"), QStringLiteral("vinos") },
        { QStringLiteral("8"), QStringLiteral("monedas") },
        { QStringLiteral("9"), QStringLiteral("sellos") },
        { QStringLiteral("10"), QStringLiteral("cromos") },
        { QStringLiteral("11"), QStringLiteral("videojuegos") },
        { QStringLiteral("12"), QStringLiteral("ficheros") },
        { QStringLiteral("13"), QStringLiteral("juegos de mesa") },
    };
    // A number outside the table, or the empty text of a missing type attribute, gets this name.
    return names.value(type, QStringLiteral("desconocido"));
}

TellicoFilmSource::TellicoFilmSource(const QString &path)
    : m_archive(path)
{
    m_refusal = m_archive.refusal();
    // readXml() sets the refusal itself only where it knows a precise reason; any other false
    // becomes NotTellico here. The failure may come after some entries were read, so both
    // containers are emptied.
    if (m_refusal == tellico::Refusal::None && !readXml()) {
        m_entries.clear();
        m_embedded.clear();
        if (m_refusal == tellico::Refusal::None)
            m_refusal = tellico::Refusal::NotTellico;
    }
}

bool TellicoFilmSource::readXml()
{
    QXmlStreamReader xml(m_archive.xml());
    // Loans are gathered apart and joined to the entries after the loop, so it does not matter
    // whether a loan comes before or after the entry it refers to.
    QHash<QString, QString> borrowers; // entry id, borrower
    bool isTellico = false;
    bool inCollection = false;
    QString borrower;
    while (!xml.atEnd()) {
        xml.readNext();
        // The DTD comes before the root element, so a file that declares entities is refused
        // before any of its content is read.
        if (xml.tokenType() == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty()) {
            m_refusal = tellico::Refusal::Entities;
            return false;
        }
        // This has to stand before the filter below, which drops end tags. Without it a later loan
        // outside any borrower would go to the last one read.
        if (xml.tokenType() == QXmlStreamReader::EndElement && xml.name() == QLatin1String("borrower"))
            borrower.clear();
        if (xml.tokenType() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (!isTellico) {
            // The first element must be the root tellico; anything else ends the reading at once.
            if (name != QLatin1String("tellico"))
                return false;
            isTellico = true;
        } else if (name == QLatin1String("collection")) {
            m_type = attributes.value(QLatin1String("type")).toString();
            if (m_type != VideoType) {
                m_refusal = tellico::Refusal::OtherType;
                return false;
            }
            // Never reset: images and borrowers written after the collection's end tag still
            // count.
            inCollection = true;
        } else if (!inCollection) {
            continue;
        } else if (name == QLatin1String("entry")) {
            Entry entry;
            entry.film.line = int(xml.lineNumber());
            entry.id = attributes.value(QLatin1String("id")).toString();
            QString plot;
            QString comments;
            // Each child must be read or skipped to its end, or the loop would step into it and
            // stop early at its end tag. A child element inside one of the text fields is a reader
            // error, which refuses the whole file.
            while (xml.readNextStartElement()) {
                const auto field = xml.name();
                if (field == QLatin1String("title"))
                    entry.film.titulo = xml.readElementText();
                else if (field == QLatin1String("plot"))
                    plot = xml.readElementText();
                else if (field == QLatin1String("comments"))
                    comments = xml.readElementText();
                else if (field == QLatin1String("seen"))
                    entry.film.Vista = isYes(xml.readElementText());
                else if (field == QLatin1String("cover"))
                    entry.cover = xml.readElementText().trimmed();
                else
                    xml.skipCurrentElement();
            }
            entry.film.Observaciones = plot.isEmpty() ? comments : plot;
            m_entries << entry;
        } else if (name == QLatin1String("image")) {
            const QString id = attributes.value(QLatin1String("id")).toString();
            // The decoder passes over line breaks in the text. An id that occurs twice keeps its
            // last picture.
            const QByteArray bytes = QByteArray::fromBase64(xml.readElementText().toLatin1());
            if (!bytes.isEmpty())
                m_embedded.insert(id, bytes);
        } else if (name == QLatin1String("borrower")) {
            borrower = attributes.value(QLatin1String("name")).toString();
        } else if (name == QLatin1String("loan") && !borrower.isEmpty()) {
            // A loan still listed is open: Tellico drops a loan when the film comes back.
            borrowers.insert(attributes.value(QLatin1String("entryRef")).toString(), borrower);
        }
    }
    // A file cut short shows up here as a reader error, even when entries were read before the
    // cut.
    if (xml.hasError() || !inCollection)
        return false;
    for (Entry &entry : m_entries)
        entry.film.Prestamo = borrowers.value(entry.id);
    return true;
}

bool TellicoFilmSource::next(FilmCandidate &film, CoverRead read)
{
    if (m_at >= m_entries.size())
        return false;
    // The position moves on before the cover is looked at, so a bad cover cannot hold up the walk.
    const Entry &entry = m_entries[m_at++];
    film = entry.film;
    if (entry.cover.isEmpty() || read == CoverRead::None)
        return true;
    CoverSource &cover = film.Front;
    cover.name = entry.cover;
    const qint64 upTo = read == CoverRead::Whole ? tellico::MaxEntryBytes : CoverHeadBytes;
    switch (m_archive.image(entry.cover, cover.size, cover.bytes, upTo)) {
    case tellico::Archive::Entry::Read:
        break;
    case tellico::Archive::Entry::Missing:
        // Pictures Tellico keeps outside the file are not there to take: the film comes without.
        cover.bytes = m_embedded.value(entry.cover);
        // Embedded bytes are given whole even when only the head was asked for.
        cover.size = cover.bytes.size();
        // Resetting clears the name too, so the film counts as one without a cover.
        if (cover.bytes.isEmpty())
            cover = CoverSource();
        break;
    case tellico::Archive::Entry::Unreadable:
        // The film is still returned, with the reason kept beside its cover.
        cover.unreadable = QStringLiteral("no se puede leer la portada %1").arg(entry.cover);
        break;
    }
    return true;
}

} // namespace vorna::import
