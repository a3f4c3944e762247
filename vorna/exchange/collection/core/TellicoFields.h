#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vorna::tellico {

// What a field of an entry becomes: a column of the film, its back cover, or a part of its notes
// (one line, a yes/no line, or a paragraph after the lines); internal fields are skipped.
enum class FieldUse { Skip, Title, Plot, Loan, Seen, Cover, Back, Line, Yes, Paragraph };

struct Field
{
    FieldUse use = FieldUse::Line;
    QString label; // in the notes: "Año"
    QString named; // in the summary: "el año"
    int order = 0; // in the notes
    QString unit; // after a number: "min"
};

// The fields of a video collection: Tellico's standard ones under fixed Spanish names, and the
// collection's own under the titles its <fields> element gives them.
class Fields
{
public:
    Fields();
    // A field the collection defines: its name, title and Tellico's type number.
    void define(const QString &name, const QString &title, const QString &type);
    // A field by name; one neither standard nor defined is taken as a line under its name.
    Field operator[](const QString &name);

private:
    Field &add(const QString &name, FieldUse use, const QString &label, const QString &named);

    QHash<QString, Field> m_fields;
    bool m_hasBack = false;
};

// The notes of one entry, put together field by field: the plot, then one line a field in the
// fields' order ("Año: 1979", several values joined by "; "), then each paragraph field under its
// label, a blank line between the parts. Empty fields are left out.
class EntryNotes
{
public:
    // values: the field's values as read, a table row's columns already joined. False when all
    // are empty.
    bool add(const Field &field, const QStringList &values);
    QString text() const;

private:
    QString m_plot;
    QMap<int, QString> m_lines;
    QMap<int, QString> m_paragraphs;
};

// Tellico's yes: "true" (and 1, yes).
bool isYes(const QString &text);

// A table row as one value: "Sigourney Weaver (Ripley)", its first column, then the others.
QString tableRow(const QStringList &columns);

// The line of the summary that says which fields went into the notes, given by their names in
// the fields' order: "El año, el director y otros 6 campos van en la Ficha.", or empty.
QString placedText(const QStringList &named);

} // namespace vorna::tellico
