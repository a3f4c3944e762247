#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace vorna {

class Data;
class Recordset;

namespace exchange {

// The template every exchange file is copied from, and the table that holds the film.
inline const QString TemplateFileName = QStringLiteral("Peliculas Temporal.mdb");
inline const QString FilmsTable = QStringLiteral("Peliculas");

// The columns an exchange carries from one catalogue to another; the others are reset.
struct ExchangeFilm
{
    QVariant titulo; // text, or no value
    QVariant Front; // the cover's bytes, or no value
    QVariant back;
    QVariant Observaciones; // text, or no value

    // One of the four columns by name.
    QVariant value(const QString &column) const;
};

// Assigns the columns of the row being added, in their order: titulo, Oslendo " ", Caratula False,
// Vista False, Prestamo "", Front, back, Observaciones. Each carried value is asked of copied just
// before it is assigned.
void assignExchangeRow(Recordset &target, const std::function<QVariant(const QString &column)> &copied);

// Adds the film to the record set as a new row; when that fails the new row is cancelled, so that
// nothing of it remains, and the error passes on.
void addExchangeFilm(Recordset &target, const ExchangeFilm &film);

// Lets the exchange binding go of its file: no database, no record source.
void detachExchange(Data &Data3);

} // namespace exchange
} // namespace vorna
