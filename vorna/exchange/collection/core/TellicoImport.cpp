#include "vorna/exchange/collection/core/TellicoImport.h"

#include "vorna/exchange/collection/core/TellicoFields.h"

#include "common/core/LongWork.h"

#include <QBuffer>
#include <QSet>
#include <QXmlStreamReader>

#include <optional>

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

TellicoFilmSource::TellicoFilmSource(const QString &path, LongWork *work)
    : m_archive(path)
{
    m_refusal = m_archive.refusal();
    if (m_refusal == tellico::Refusal::None && !survey(work)) {
        m_loans.clear();
        m_embedded.clear();
        if (m_refusal == tellico::Refusal::None)
            m_refusal = tellico::Refusal::NotTellico;
    }
}

TellicoFilmSource::~TellicoFilmSource() = default;

QString TellicoFilmSource::summary() const
{
    return tellico::placedText(m_placed.values());
}

bool TellicoFilmSource::survey(LongWork *work)
{
    // One element at a time, never a whole subtree: nesting is counted before it can grow. Read
    // through a device, the document is decoded a block at a time instead of whole.
    QBuffer document;
    document.setData(m_archive.xml());
    document.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&document);
    bool inCollection = false;
    int depth = 0;
    int entryDepth = 0; // of the entry being looked over, or 0
    QStringList entryFields; // the names of entries' fields, in the order first met
    QSet<QString> seen;
    std::optional<QString> borrower;
    int defined = 0; // fields the collection defines
    // The element whose text is gathered, at its depth: an embedded picture or an open loan.
    int textDepth = 0;
    QByteArray text; // UTF-8
    QString imageId, loanEntry, loanDate;
    bool isImage = false;
    while (!xml.atEnd()) {
        xml.readNext();
        switch (xml.tokenType()) {
        case QXmlStreamReader::DTD:
            if (!xml.entityDeclarations().isEmpty()) {
                m_refusal = tellico::Refusal::Entities;
                return false;
            }
            continue;
        case QXmlStreamReader::Characters:
            if (depth == textDepth)
                text += xml.text().toUtf8();
            continue;
        case QXmlStreamReader::EndElement:
            if (depth == textDepth && isImage) {
                const QByteArray bytes = QByteArray::fromBase64(text);
                if (!bytes.isEmpty())
                    m_embedded.insert(imageId, bytes);
            } else if (depth == textDepth && borrower) {
                // A loan still listed is open: Tellico drops a loan when the film comes back.
                m_loans.insert(loanEntry, Loan { *borrower, loanDate, QString::fromUtf8(text).trimmed() });
            } else if (xml.name() == QLatin1String("borrower")) {
                borrower.reset();
            }
            if (depth == textDepth)
                textDepth = 0;
            if (depth == entryDepth)
                entryDepth = 0;
            --depth;
            continue;
        case QXmlStreamReader::StartElement:
            break;
        default:
            continue;
        }
        if (work)
            work->step();
        ++depth;
        if (depth > MaxDepth) {
            m_refusal = tellico::Refusal::TooDeep;
            m_deepEntry = m_entries + (entryDepth > 0 ? 0 : 1);
            return false;
        }
        const auto name = xml.name();
        // Read only for the elements that have attributes to read: most are an entry's fields.
        auto attribute = [&xml](const char *which) { return xml.attributes().value(QLatin1String(which)).toString(); };
        if (depth == 1) {
            if (name != QLatin1String("tellico"))
                return false;
        } else if (name == QLatin1String("collection") && depth == 2) {
            m_type = attribute("type");
            if (m_type != VideoType) {
                m_refusal = tellico::Refusal::OtherType;
                return false;
            }
            inCollection = true;
        } else if (!inCollection) {
            continue;
        } else if (entryDepth > 0) {
            if (depth == entryDepth + 1 && !seen.contains(name.toString())) {
                seen.insert(name.toString());
                entryFields << name.toString();
                if (seen.size() > MaxFields) {
                    m_refusal = tellico::Refusal::TooManyFields;
                    return false;
                }
            }
        } else if (name == QLatin1String("field")) {
            if (++defined > MaxFields) {
                m_refusal = tellico::Refusal::TooManyFields;
                return false;
            }
            m_fields.define(attribute("name"), attribute("title"), attribute("type"), attribute("format"));
        } else if (name == QLatin1String("entry")) {
            entryDepth = depth;
            ++m_entries;
        } else if (name == QLatin1String("image")) {
            imageId = attribute("id");
            isImage = true;
            textDepth = depth;
            text.clear();
        } else if (name == QLatin1String("borrower")) {
            borrower = attribute("name").trimmed();
        } else if (name == QLatin1String("loan") && borrower) {
            loanEntry = attribute("entryRef");
            loanDate = tellico::dateText(attribute("loanDate"));
            isImage = false;
            textDepth = depth;
            text.clear();
        }
    }
    if (xml.hasError() || !inCollection)
        return false;
    // Fields neither standard nor defined take their places after those that are.
    for (const QString &field : std::as_const(entryFields))
        m_fields[field];
    m_entries = 0;
    return true;
}

void TellicoFilmSource::rewind()
{
    m_xml.reset();
    m_entries = 0;
}

bool TellicoFilmSource::readEntry(FilmCandidate &film, QString &cover, QString &back)
{
    if (!m_xml) {
        m_document.close();
        m_document.setData(m_archive.xml());
        m_document.open(QIODevice::ReadOnly);
        m_xml = std::make_unique<QXmlStreamReader>(&m_document);
        // Into the collection, whose children the entries are.
        while (m_xml->readNextStartElement() && m_xml->name() != QLatin1String("collection"))
            if (m_xml->name() != QLatin1String("tellico"))
                m_xml->skipCurrentElement();
    }
    QXmlStreamReader &xml = *m_xml;
    while (xml.readNextStartElement() && xml.name() != QLatin1String("entry"))
        xml.skipCurrentElement();
    if (xml.name() != QLatin1String("entry") || !xml.isStartElement())
        return false;
    ++m_entries;
    film = FilmCandidate();
    film.line = int(xml.lineNumber());
    const QString id = xml.attributes().value(QLatin1String("id")).toString();
    tellico::EntryNotes notes;
    bool loaned = false;
    while (xml.readNextStartElement()) {
        const auto [name, values] = readField(xml);
        const tellico::Field field = m_fields[name];
        const QString &value = values.first();
        switch (field.use) {
        case tellico::FieldUse::Title:
            film.titulo = value;
            break;
        case tellico::FieldUse::Loan:
            loaned = tellico::isYes(value);
            break;
        case tellico::FieldUse::Seen:
            film.Vista = tellico::isYes(value);
            break;
        case tellico::FieldUse::Cover:
            cover = value.trimmed();
            break;
        case tellico::FieldUse::Back:
            back = value.trimmed();
            break;
        case tellico::FieldUse::Skip:
            break;
        default:
            if (notes.add(field, values) && field.use != tellico::FieldUse::Plot)
                m_placed.insert(field.order, field.named);
        }
    }
    film.Observaciones = notes.text().toUtf8();
    addLoan(film, id, loaned, notes.bookkeeping());
    film.name = entryName(film.titulo, id.isEmpty() ? QString::number(m_entries) : id);
    return true;
}

void TellicoFilmSource::addLoan(FilmCandidate &film, const QString &id, bool loaned, const QStringList &bookkeeping)
{
    const auto found = m_loans.constFind(id);
    if (found != m_loans.cend() && !found->borrower.isEmpty())
        film.Prestamo = found->borrower;
    else if (found != m_loans.cend() || loaned)
        film.Prestamo = LentText;
    // The loan and Tellico's own record of the entry end the notes.
    QStringList last;
    if (found != m_loans.cend() && !found->date.isEmpty()) {
        last << QStringLiteral("Prestada el: ") + found->date;
        m_placed.insert(tellico::LoanDateOrder, QStringLiteral("la fecha del préstamo"));
    }
    if (found != m_loans.cend() && !found->note.isEmpty()) {
        last << QStringLiteral("Nota del préstamo: ") + found->note;
        m_placed.insert(tellico::LoanNoteOrder, QStringLiteral("la nota del préstamo"));
    }
    last << bookkeeping;
    QByteArray &notes = film.Observaciones;
    if (!last.isEmpty())
        notes += (notes.isEmpty() ? QByteArray() : QByteArray("\n\n")) + last.join(QLatin1Char('\n')).toUtf8();
}

bool TellicoFilmSource::next(FilmCandidate &film, CoverRead read)
{
    if (m_refusal != tellico::Refusal::None)
        return false;
    QString cover, back;
    if (!readEntry(film, cover, back))
        return false;
    readCover(cover, QStringLiteral("portada"), film.Front, read);
    readCover(back, QStringLiteral("contraportada"), film.back, read);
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
