#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>

namespace vorna {

// One column of the report: a column of the table, its heading and its share of the line.
struct ReportColumn
{
    QString field;
    QString heading;
    double width = 1;
    Qt::Alignment alignment = Qt::AlignLeft;
    int line = 0; // where the template names it
};

struct ReportSort
{
    QString field;
    bool descending = false;
    int line = 0;
};

// A report template: a text file of "key: value" lines that names what the report shows and how
// its pages look. Lines starting with "#" and blank lines do not count.
//
//   title: Listado de Peliculas           the heading of every page
//   database: peliculas.mdb               a file in the template's folder
//   table: Peliculas
//   column: titulo | Titulo | 50 | left   field | heading | share of the line | left/center/right
//   order: titulo, Clave desc             optional
//   paper: A4                             A3, A4, A5, Letter or Legal; optional
//   orientation: portrait                 or landscape; optional
//   margins: 15 12 15 15                  millimetres: one for all, or left top right bottom
//   font: 9                               points; optional
//   total: Total Peliculas =              text before the number of rows; optional
struct ReportTemplate
{
    QString path;
    QString title;
    QString database;
    QString table;
    QList<ReportColumn> columns;
    QList<ReportSort> order;
    QPageLayout pageLayout;
    double fontSize = 9;
    QString total;

    // Reads a template file, opened once as ChosenFile opens it; a missing, unreadable or broken
    // one, or one past MaxTemplateBytes, raises an error that says what is wrong and where.
    static ReportTemplate load(const QString &path);
    // A template is a few lines; far more is no template.
    static constexpr qint64 MaxTemplateBytes = 1 << 20;
    static ReportTemplate parse(const QString &text, const QString &path);

    // The error for a broken template, at a line of it (0: the template as a whole).
    [[noreturn]] void broken(int line, const QString &problem) const;
};

} // namespace vorna
