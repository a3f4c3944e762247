#pragma once

#include <QString>
#include <QVariant>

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
};

// The four columns of the record set's current row, read together.
ExchangeFilm currentFilm(Recordset &source);

// Assigns the columns of the row being added, in their order: titulo, Oslendo " ", Caratula False,
// Vista False, Prestamo "", Front, back, Observaciones.
void assignExchangeRow(Recordset &target, const ExchangeFilm &film);

// Adds the film to the record set as a new row; when that fails the new row is cancelled, so that
// nothing of it remains, and the error passes on.
void addExchangeFilm(Recordset &target, const ExchangeFilm &film);

// Lets the exchange binding go of its file: no database, no record source.
void detachExchange(Data &Data3);

} // namespace exchange
} // namespace vorna
