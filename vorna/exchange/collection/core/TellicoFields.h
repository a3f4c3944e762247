#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vorna::tellico {

// What a field of an entry becomes: a column of the film, its back cover, or a part of its notes
// (one line, a yes/no line, a paragraph after the lines, or a line of Tellico's own record of the
// entry after everything else); internal fields are skipped.
enum class FieldUse { Skip, Title, Plot, Loan, Seen, Cover, Back, Line, Yes, Paragraph, Bookkeeping };

// The places, in the summary's order, of what follows the fields in the notes: the comments, the
// loan's date and note, then the dates Tellico keeps of the entry.
enum LastOrder { CommentsOrder = 1 << 30, LoanDateOrder, LoanNoteOrder, CreatedOrder, ModifiedOrder };

struct Field
{
    FieldUse use = FieldUse::Line;
    QString label; // in the notes: "Año"
    QString named; // in the summary: "el año"
    int order = 0; // in the notes
    QString unit; // after a number: "min"
    bool date = false; // of Tellico's date type, or a date as text
};

// The fields of a video collection: Tellico's standard ones under fixed Spanish names, and the
// collection's own under the titles its <fields> element gives them.
class Fields
{
public:
    Fields();
    // A field the collection defines: its name, title, and Tellico's numbers of its type and of
    // its format.
    void define(const QString &name, const QString &title, const QString &type, const QString &format);
    // A field by name; one neither standard nor defined is taken as a line under its name, and
    // kept, so that it keeps its place in the notes' order.
    Field operator[](const QString &name);

private:
    Field &add(const QString &name, FieldUse use, const QString &label, const QString &named);

    QHash<QString, Field> m_fields;
    bool m_hasBack = false;
};

// The notes of one entry, put together field by field: the plot, then one line a field in the
// fields' order ("Año: 1979", several values joined by "; "), then each paragraph field under its
// label, a blank line between the parts. Empty fields are left out. Tellico's own record of the
// entry is kept apart, for the end of the notes.
class EntryNotes
{
public:
    // values: the field's values as read, a table row's columns already joined. False when all
    // are empty.
    bool add(const Field &field, const QStringList &values);
    QString text() const;
    // The lines of Tellico's record, in their order: "Alta en Tellico: 05/01/2027".
    QStringList bookkeeping() const { return m_bookkeeping.values(); }

private:
    QString m_plot;
    QMap<int, QString> m_lines;
    QMap<int, QString> m_paragraphs;
    QMap<int, QString> m_bookkeeping;
};

// Tellico's yes: "true" (and 1, yes).
bool isYes(const QString &text);

// A date as the notes write it, from Tellico's parts: "25/05/1979", "05/1979" or "1979", as far as
// the parts go.
QString dateText(const QString &year, const QString &month, const QString &day);
// A date Tellico writes as text ("1979-05-25", in a loan or an older file) as the notes write it;
// any other text as it is.
QString dateText(const QString &text);

// A table row as one value: "Sigourney Weaver (Ripley)", its first column, then the others.
QString tableRow(const QStringList &columns);

// The line of the summary that says which fields went into the notes, given by their names in
// the fields' order: "El año, el director y otros 6 campos van en la Ficha.", or empty.
QString placedText(const QStringList &named);

} // namespace vorna::tellico
