/*
 * Turns the fields of a Tellico entry into the text of a film's notes. Fields starts with the
 * standard fields, define() adds the collection's own, and looking up a name that neither gave
 * adds it as a plain line. The first to register a name wins, so the definitions have to come
 * before the lookups. EntryNotes::add() cleans the values of one field and files them by its use,
 * under the field's order, and text() joins the blocks. The free functions word dates, table rows
 * and the sentence about what went into the notes.
 */
#include "vorna/exchange/collection/core/TellicoFields.h"

#include "vorna/exchange/collection/core/TellicoText.h"

#include <algorithm>
#include <tuple>

namespace vorna::tellico {

namespace {

// Tellico's numbers for the types of fields that are not written as a line.
const QString ParagraphType = QStringLiteral("2");
const QString YesNoType = QStringLiteral("4");
const QString ImageType = QStringLiteral("10");
const QString DateType = QStringLiteral("12");
// The format of a text field that holds a date.
const QString DateFormat = QStringLiteral("3");

// One row of the table below. The texts are UTF-8, and are read with fromUtf8() because the labels
// have accents.
struct Standard
{
    const char *name;
    FieldUse use;
    // What stands before the value in the notes; empty for the uses that are not written under a
    // label.
    const char *label;
    // The same field with its article, to stand inside a sentence.
    const char *named;
};

// Tellico's video fields, those for the notes in the order they are written there.
const Standard StandardFields[] {
    { "title", FieldUse::Title, "", "" },
    { "plot", FieldUse::Plot, "", "" },
    { "loaned", FieldUse::Loan, "", "" },
    { "seen", FieldUse::Seen, "", "" },
    { "cover", FieldUse::Cover, "", "" },
    { "id", FieldUse::Skip, "", "" },
    { "year", FieldUse::Line, "Año", "el año" },
    { "director", FieldUse::Line, "Director", "el director" },
    { "genre", FieldUse::Line, "Género", "el género" },
    { "cast", FieldUse::Line, "Reparto", "el reparto" },
    { "running-time", FieldUse::Line, "Duración", "la duración" },
    { "medium", FieldUse::Line, "Formato", "el formato" },
    { "nationality", FieldUse::Line, "Nacionalidad", "la nacionalidad" },
    { "language", FieldUse::Line, "Idioma", "el idioma" },
    { "rating", FieldUse::Line, "Valoración", "la valoración" },
    { "certification", FieldUse::Line, "Calificación", "la calificación" },
    { "region", FieldUse::Line, "Región", "la región" },
    { "format", FieldUse::Line, "Sistema de vídeo", "el sistema de vídeo" },
    { "producer", FieldUse::Line, "Producción", "la producción" },
    { "writer", FieldUse::Line, "Guion", "el guion" },
    { "composer", FieldUse::Line, "Música", "la música" },
    { "studio", FieldUse::Line, "Estudio", "el estudio" },
    { "subtitle", FieldUse::Line, "Subtítulos", "los subtítulos" },
    { "audio-track", FieldUse::Line, "Pistas de audio", "las pistas de audio" },
    { "aspect-ratio", FieldUse::Line, "Formato de imagen", "el formato de imagen" },
    { "widescreen", FieldUse::Yes, "Panorámica", "la panorámica" },
    { "color", FieldUse::Line, "Color", "el color" },
    { "directors-cut", FieldUse::Yes, "Montaje del director", "el montaje del director" },
    { "pur_date", FieldUse::Line, "Fecha de compra", "la fecha de compra" },
    { "gift", FieldUse::Yes, "Regalo", "el regalo" },
    { "pur_price", FieldUse::Line, "Precio", "el precio" },
    { "keyword", FieldUse::Line, "Palabras clave", "las palabras clave" },
};

} // namespace

// Gives as much of the date as is known, day first: 2004, 3 and 7 give 07/03/2004, without the day
// 03/2004. Without a year there is no date at all.
QString dateText(const QString &year, const QString &month, const QString &day)
{
    // Pads only: a part of two or more digits stays as it is.
    auto two = [](const QString &part) { return part.rightJustified(2, QLatin1Char('0')); };
    if (year.isEmpty())
        return {};
    // A day without its month says nothing, so it is dropped with it.
    if (month.isEmpty())
        return year;
    return (day.isEmpty() ? QString() : two(day) + QLatin1Char('/')) + two(month) + QLatin1Char('/') + year;
}

// Rewrites year-month-day, so 2004-3-7 becomes 07/03/2004. Only the form is tested: three parts,
// each of digits and none empty. Other text, such as 2004-03 or a date already written with
// slashes, comes back as it was, blanks included.
QString dateText(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    const bool numbers = parts.size() == 3 && std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return !part.isEmpty() && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.isDigit(); });
    });
    return numbers ? dateText(parts[0], parts[1], parts[2]) : text;
}

// Anything but these three words, the empty text included, counts as no. Case and blanks around
// the word do not matter.
bool isYes(const QString &text)
{
    const QString plain = text.trimmed().toLower();
    return plain == QLatin1String("true") || plain == QLatin1String("1") || plain == QLatin1String("yes");
}

Fields::Fields()
{
    // The place in the table becomes the order: title gets 0, year 6. Moving a row therefore moves
    // its line in the notes.
    for (const Standard &field : StandardFields)
        add(QString::fromUtf8(field.name), field.use, QString::fromUtf8(field.label), QString::fromUtf8(field.named));
    // Tellico counts the running time in minutes, and writes the purchase date as text.
    m_fields[QStringLiteral("running-time")].unit = QStringLiteral("min");
    // Both names must stand in the table above, since indexing m_fields with an unknown name would
    // insert a new field instead of failing.
    m_fields[QStringLiteral("pur_date")].date = true;
    // The comments come after the collection's own paragraph fields; Tellico's dates of the entry
    // after everything else.
    add(QStringLiteral("comments"), FieldUse::Paragraph, QStringLiteral("Comentarios"),
        QStringLiteral("los comentarios"))
        .order
        = CommentsOrder;
    for (const auto &[name, label, named, order] :
        { std::tuple { "cdate", "Alta en Tellico", "la fecha de alta", CreatedOrder },
            std::tuple { "mdate", "Modificada en Tellico", "la fecha de modificación", ModifiedOrder } }) {
        // Written through before the next add(), so nothing depends on the fields staying where
        // they are when m_fields grows.
        Field &field
            = add(QString::fromUtf8(name), FieldUse::Bookkeeping, QString::fromUtf8(label), QString::fromUtf8(named));
        field.order = order;
        field.date = true;
    }
}

// Registers a field after all those before it and returns it, so that the caller can set what
// differs, such as the unit, the date flag or a fixed order.
Field &Fields::add(const QString &name, FieldUse use, const QString &label, const QString &named)
{
    // Taken before the insertion below. The constructor leaves 35 fields, so the first one a
    // collection defines gets order 35.
    const int order = int(m_fields.size());
    return m_fields[name] = Field { use, label, named, order, QString() };
}

// Adds a field the collection declares. A known name is left alone, so a standard field keeps its
// use and its Spanish label whatever the collection calls it.
void Fields::define(const QString &name, const QString &title, const QString &type, const QString &format)
{
    if (name.isEmpty() || m_fields.contains(name))
        return;
    const QString label = title.trimmed().isEmpty() ? name : title.trimmed();
    FieldUse use = FieldUse::Line;
    if (type == ParagraphType)
        use = FieldUse::Paragraph;
    else if (type == YesNoType)
        use = FieldUse::Yes;
    else if (type == ImageType && !m_hasBack) {
        // The first picture field of the collection's own is the back cover; any other goes into
        // the notes by the picture's name.
        use = FieldUse::Back;
        // Set once for the whole collection, so a second picture field stays a line.
        m_hasBack = true;
    }
    // A text field counts as a date only while it is written as a line; a paragraph with the same
    // format is left as text.
    add(name, use, label, QStringLiteral("el campo «%1»").arg(label)).date
        = type == DateType || (use == FieldUse::Line && format == DateFormat);
}

// An undeclared field is written under its own name. It is registered on first sight, so it keeps
// the same order in later entries. The caller gets a copy, which later additions cannot disturb.
Field Fields::operator[](const QString &name)
{
    const auto found = m_fields.constFind(name);
    if (found != m_fields.cend())
        return *found;
    return add(name, FieldUse::Line, name, QStringLiteral("el campo «%1»").arg(name));
}

// Files the values of one field and tells whether anything of it will be written. A field given
// twice replaces its earlier text, as both have the same order.
bool EntryNotes::add(const Field &field, const QStringList &values)
{
    QStringList kept;
    for (const QString &value : values) {
        // A date is trimmed first because dateText() returns text that is no date untouched.
        const QString text = field.use == FieldUse::Plot || field.use == FieldUse::Paragraph ? plainText(value)
            : field.date                                                                     ? dateText(value.trimmed())
                                                                                             : value.trimmed();
        if (!text.isEmpty())
            kept << text;
    }
    // Values that are all blank count as none, so no label is left without a text.
    if (kept.isEmpty())
        return false;
    switch (field.use) {
    case FieldUse::Plot:
        m_plot = kept.join(QLatin1Char('\n'));
        break;
    case FieldUse::Paragraph:
        m_paragraphs[field.order] = field.label + QStringLiteral(":\n") + kept.join(QLatin1Char('\n'));
        break;
    case FieldUse::Bookkeeping:
        m_bookkeeping[field.order] = field.label + QStringLiteral(": ") + kept.first();
        break;
    case FieldUse::Yes:
        // Only a yes is worth a line; a no is reported as nothing written.
        if (!isYes(kept.first()))
            return false;
        m_lines[field.order] = field.label + QStringLiteral(": Sí");
        break;
    default: {
        // The unit goes only after a single whole number: 142 becomes 142 min, while 2 h 22 or two
        // values joined as 90; 100 stay as they are.
        QString joined = kept.join(QStringLiteral("; "));
        bool number = false;
        joined.toUInt(&number);
        if (number && !field.unit.isEmpty())
            joined += QLatin1Char(' ') + field.unit;
        m_lines[field.order] = field.label + QStringLiteral(": ") + joined;
    }
    }
    return true;
}

// Plot, lines and paragraphs, with a blank line between blocks; the lines together are one block,
// each paragraph is its own. The bookkeeping dates are not part of it.
QString EntryNotes::text() const
{
    QStringList parts;
    if (!m_plot.isEmpty())
        parts << m_plot;
    // Without this test an entry with no lines would add an empty block, and with it an extra gap.
    if (!m_lines.isEmpty())
        parts << QStringList(m_lines.values()).join(QLatin1Char('\n'));
    parts << m_paragraphs.values();
    return parts.join(QStringLiteral("\n\n"));
}

// Puts a row of a table field on one line: Ana, Marta and an empty column give Ana (Marta). With
// the first column blank the others stand alone, without brackets.
QString tableRow(const QStringList &columns)
{
    QStringList rest;
    for (qsizetype i = 1; i < columns.size(); ++i) {
        if (!columns[i].trimmed().isEmpty())
            rest << columns[i].trimmed();
    }
    // value() gives an empty text for a row of no columns, where an index would be out of range.
    QString first = columns.value(0).trimmed();
    if (rest.isEmpty())
        return first;
    const QString others = rest.join(QStringLiteral(", "));
    return first.isEmpty() ? others : first + QStringLiteral(" (") + others + QLatin1Char(')');
}

// Names up to three fields in full and beyond that two and a count: five give the first two y
// otros 3 campos. The count is at least 2 there, so the plural fits.
QString placedText(const QStringList &named)
{
    if (named.isEmpty())
        return {};
    QString text;
    if (named.size() == 1)
        text = named[0] + QStringLiteral(" va en la Ficha.");
    else if (named.size() <= 3)
        text = QStringList(named.mid(0, named.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" y ")
            + named.last() + QStringLiteral(" van en la Ficha.");
    else
        text = named[0] + QStringLiteral(", ") + named[1]
            + QStringLiteral(" y otros %1 campos van en la Ficha.").arg(named.size() - 2);
    // The names start with a small article, which here opens the sentence. Every branch above has
    // written something, so there is a first character.
    text[0] = text[0].toUpper();
    return text;
}

} // namespace vorna::tellico
