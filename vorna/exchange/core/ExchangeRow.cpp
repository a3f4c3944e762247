/*
 * Carries one film between record sets as four values, and unbinds the exchange file afterwards.
 * The export calls assignExchangeRow between its own AddNew and Update, while addExchangeFilm
 * wraps the same assignment in a RecordEdit.
 */
#include "vorna/exchange/core/ExchangeRow.h"

#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/RecordEdit.h"

namespace vorna::exchange {

ExchangeFilm currentFilm(Recordset &source)
{
    // The order of these names must match the members of ExchangeFilm, which the return fills by
    // position.
    const QVariantList values = source.values(
        { QStringLiteral("titulo"), QStringLiteral("Front"), QStringLiteral("back"), QStringLiteral("Observaciones") });
    return { values[0], values[1], values[2], values[3] };
}

void assignExchangeRow(Recordset &target, const ExchangeFilm &film)
{
    target.Fields(QStringLiteral("titulo")).setValue(film.titulo);
    target.Fields(QStringLiteral("Oslendo")).setValue(QStringLiteral(" "));
    target.Fields(QStringLiteral("Caratula")).setValue(false);
    target.Fields(QStringLiteral("Vista")).setValue(false);
    target.Fields(QStringLiteral("Prestamo")).setValue(QStringLiteral(""));
    target.Fields(QStringLiteral("Front")).setValue(film.Front);
    target.Fields(QStringLiteral("back")).setValue(film.back);
    target.Fields(QStringLiteral("Observaciones")).setValue(film.Observaciones);
}

void addExchangeFilm(Recordset &target, const ExchangeFilm &film)
{
    RecordEdit added(target, Recordset::EditMode::AddNew);
    assignExchangeRow(target, film);
    added.update();
}

void detachExchange(Data &Data3)
{
    // Both names are cleared before Refresh; the export relies on this to close its partial file
    // before committing or removing it.
    Data3.setDatabaseName(QString());
    Data3.setRecordSource(QString());
    Data3.Refresh();
}

} // namespace vorna::exchange
