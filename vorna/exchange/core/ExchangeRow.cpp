#include "vorna/exchange/core/ExchangeRow.h"

#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/RecordEdit.h"

namespace vorna::exchange {

QVariant ExchangeFilm::value(const QString &column) const
{
    if (column == QLatin1String("titulo"))
        return titulo;
    if (column == QLatin1String("Front"))
        return Front;
    if (column == QLatin1String("back"))
        return back;
    if (column == QLatin1String("Observaciones"))
        return Observaciones;
    return QVariant();
}

void assignExchangeRow(Recordset &target, const std::function<QVariant(const QString &column)> &copied)
{
    auto copy = [&](const QString &column) { target.Fields(column).setValue(copied(column)); };
    copy(QStringLiteral("titulo"));
    target.Fields(QStringLiteral("Oslendo")).setValue(QStringLiteral(" "));
    target.Fields(QStringLiteral("Caratula")).setValue(false);
    target.Fields(QStringLiteral("Vista")).setValue(false);
    target.Fields(QStringLiteral("Prestamo")).setValue(QStringLiteral(""));
    copy(QStringLiteral("Front"));
    copy(QStringLiteral("back"));
    copy(QStringLiteral("Observaciones"));
}

void addExchangeFilm(Recordset &target, const ExchangeFilm &film)
{
    RecordEdit added(target, Recordset::EditMode::AddNew);
    assignExchangeRow(target, [&film](const QString &column) { return film.value(column); });
    added.update();
}

void detachExchange(Data &Data3)
{
    Data3.setDatabaseName(QString());
    Data3.setRecordSource(QString());
    Data3.Refresh();
}

} // namespace vorna::exchange
