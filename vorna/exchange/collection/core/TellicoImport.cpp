#include "vorna/exchange/collection/core/TellicoImport.h"

#include "vorna/exchange/collection/core/TellicoFields.h"

#include <QXmlStreamReader>

namespace vorna::import {

namespace {

// Tellico's number for a video collection.
const QString VideoType = QStringLiteral("3");

// The most of a title that names a film in a message.
constexpr qsizetype NameShown = 60;

// One value of a field with several, xml on its start element, read to its end: its text, or
// the <column>s of a table row.
QString readValue(QXmlStreamReader &xml)
{
    QString text;
    QStringList columns;
    while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("column"))
            columns << xml.readElementText(QXmlStreamReader::SkipChildElements);
        else if (xml.isStartElement())
            xml.skipCurrentElement();
    }
    return columns.isEmpty() ? text : tellico::tableRow(columns);
}

// A field of an entry, xml on its start element, read to its end: its name and its values. A
// field that takes several is a parent named by the field plus "s" holding one element a value; a
// date is one value, from its <year>, <month> and <day>.
std::pair<QString, QStringList> readField(QXmlStreamReader &xml)
{
    QString name = xml.name().toString();
    QString text;
    QStringList values;
    QHash<QString, QString> parts; // of a date
    bool several = false;
    while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            const QString child = xml.name().toString();
            if (!several && child + QLatin1Char('s') != name
                && (child == QLatin1String("year") || child == QLatin1String("month")
                    || child == QLatin1String("day"))) {
                parts[child] = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                continue;
            }
            if (!several && parts.isEmpty())
                name = child;
            several = true;
            values << readValue(xml);
        }
    }
    if (!parts.isEmpty())
        return { name,
            { tellico::dateText(parts.value(QStringLiteral("year")), parts.value(QStringLiteral("month")),
                parts.value(QStringLiteral("day"))) } };
    if (!several)
        values << text;
    return { name, values };
}

// How messages name an entry: its title, shortened, or its number.
QString entryName(const QString &title, const QString &number)
{
    QString name = title.simplified();
    if (name.isEmpty())
        return QStringLiteral("Entrada %1").arg(number);
    if (name.size() > NameShown) {
        qsizetype keep = NameShown - 1;
        if (name[keep - 1].isHighSurrogate())
            --keep;
        name = name.left(keep) + QStringLiteral("…");
    }
    return QStringLiteral("«%1»").arg(name);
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
    return names.value(type, QStringLiteral("desconocido"));
}

TellicoFilmSource::TellicoFilmSource(const QString &path)
    : m_archive(path)
{
    m_refusal = m_archive.refusal();
    if (m_refusal == tellico::Refusal::None && !readXml()) {
        m_entries.clear();
        m_embedded.clear();
        m_placed.clear();
        if (m_refusal == tellico::Refusal::None)
            m_refusal = tellico::Refusal::NotTellico;
    }
}

QString TellicoFilmSource::summary() const
{
    return tellico::placedText(m_placed.values());
}

bool TellicoFilmSource::readXml()
{
    QXmlStreamReader xml(m_archive.xml());
    tellico::Fields fields;
    QHash<QString, Loan> loans; // by entry id
    bool isTellico = false;
    bool inCollection = false;
    std::optional<QString> borrower;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.tokenType() == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty()) {
            m_refusal = tellico::Refusal::Entities;
            return false;
        }
        if (xml.tokenType() == QXmlStreamReader::EndElement && xml.name() == QLatin1String("borrower"))
            borrower.reset();
        if (xml.tokenType() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (!isTellico) {
            if (name != QLatin1String("tellico"))
                return false;
            isTellico = true;
        } else if (name == QLatin1String("collection")) {
            m_type = attributes.value(QLatin1String("type")).toString();
            if (m_type != VideoType) {
                m_refusal = tellico::Refusal::OtherType;
                return false;
            }
            inCollection = true;
        } else if (!inCollection) {
            continue;
        } else if (name == QLatin1String("field")) {
            fields.define(attributes.value(QLatin1String("name")).toString(),
                attributes.value(QLatin1String("title")).toString(), attributes.value(QLatin1String("type")).toString(),
                attributes.value(QLatin1String("format")).toString());
        } else if (name == QLatin1String("entry")) {
            m_entries << readEntry(xml, fields);
        } else if (name == QLatin1String("image")) {
            const QString id = attributes.value(QLatin1String("id")).toString();
            const QByteArray bytes = QByteArray::fromBase64(xml.readElementText().toLatin1());
            if (!bytes.isEmpty())
                m_embedded.insert(id, bytes);
        } else if (name == QLatin1String("borrower")) {
            borrower = attributes.value(QLatin1String("name")).toString().trimmed();
        } else if (name == QLatin1String("loan") && borrower) {
            // A loan still listed is open: Tellico drops a loan when the film comes back.
            loans.insert(attributes.value(QLatin1String("entryRef")).toString(),
                Loan { *borrower, tellico::dateText(attributes.value(QLatin1String("loanDate")).toString()),
                    xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed() });
        }
    }
    if (xml.hasError() || !inCollection)
        return false;
    for (Entry &entry : m_entries)
        finishEntry(entry, loans);
    return true;
}

void TellicoFilmSource::finishEntry(Entry &entry, const QHash<QString, Loan> &loans)
{
    const auto found = loans.constFind(entry.id);
    if (found != loans.cend() && !found->borrower.isEmpty())
        entry.film.Prestamo = found->borrower;
    else if (found != loans.cend() || entry.loaned)
        entry.film.Prestamo = LentText;
    // The loan and Tellico's own record of the entry end the notes.
    QStringList last;
    if (found != loans.cend() && !found->date.isEmpty()) {
        last << QStringLiteral("Prestada el: ") + found->date;
        m_placed.insert(tellico::LoanDateOrder, QStringLiteral("la fecha del préstamo"));
    }
    if (found != loans.cend() && !found->note.isEmpty()) {
        last << QStringLiteral("Nota del préstamo: ") + found->note;
        m_placed.insert(tellico::LoanNoteOrder, QStringLiteral("la nota del préstamo"));
    }
    last << entry.bookkeeping;
    QByteArray &notes = entry.film.Observaciones;
    if (!last.isEmpty())
        notes += (notes.isEmpty() ? QByteArray() : QByteArray("\n\n")) + last.join(QLatin1Char('\n')).toUtf8();
}

TellicoFilmSource::Entry TellicoFilmSource::readEntry(QXmlStreamReader &xml, tellico::Fields &fields)
{
    Entry entry;
    entry.film.line = int(xml.lineNumber());
    entry.id = xml.attributes().value(QLatin1String("id")).toString();
    tellico::EntryNotes notes;
    while (xml.readNextStartElement()) {
        const auto [name, values] = readField(xml);
        const tellico::Field field = fields[name];
        const QString &value = values.first();
        switch (field.use) {
        case tellico::FieldUse::Title:
            entry.film.titulo = value;
            break;
        case tellico::FieldUse::Loan:
            entry.loaned = tellico::isYes(value);
            break;
        case tellico::FieldUse::Seen:
            entry.film.Vista = tellico::isYes(value);
            break;
        case tellico::FieldUse::Cover:
            entry.cover = value.trimmed();
            break;
        case tellico::FieldUse::Back:
            entry.back = value.trimmed();
            break;
        case tellico::FieldUse::Skip:
            break;
        default:
            if (notes.add(field, values) && field.use != tellico::FieldUse::Plot)
                m_placed.insert(field.order, field.named);
        }
    }
    entry.film.Observaciones = notes.text().toUtf8();
    entry.bookkeeping = notes.bookkeeping();
    entry.film.name
        = entryName(entry.film.titulo, entry.id.isEmpty() ? QString::number(m_entries.size() + 1) : entry.id);
    return entry;
}

bool TellicoFilmSource::next(FilmCandidate &film, CoverRead read)
{
    if (m_at >= m_entries.size())
        return false;
    const Entry &entry = m_entries[m_at++];
    film = entry.film;
    readCover(entry.cover, QStringLiteral("portada"), film.Front, read);
    readCover(entry.back, QStringLiteral("contraportada"), film.back, read);
    return true;
}

void TellicoFilmSource::readCover(const QString &id, const QString &side, CoverSource &cover, CoverRead read) const
{
    if (id.isEmpty() || read == CoverRead::None)
        return;
    cover.name = id;
    const qint64 upTo = read == CoverRead::Whole ? tellico::MaxEntryBytes : CoverHeadBytes;
    switch (m_archive.image(id, cover.size, cover.bytes, upTo)) {
    case tellico::Archive::Entry::Read:
        break;
    case tellico::Archive::Entry::Missing:
        cover.bytes = m_embedded.value(id);
        cover.size = cover.bytes.size();
        // Pictures Tellico keeps outside the file are not there to take: the film comes without.
        cover.missing = cover.bytes.isEmpty();
        break;
    case tellico::Archive::Entry::Unreadable:
        cover.unreadable = QStringLiteral("no se puede leer la %1 %2").arg(side, id);
        break;
    }
}

} // namespace vorna::import
