#include "vorna/listings/Report.h"

#include "common/ProgramFolder.h"
#include "common/RuntimeError.h"
#include "vorna/catalogue/Database.h"
#include "vorna/catalogue/Statement.h"

#include <QDir>
#include <QFileInfo>

namespace vorna {

namespace {

QByteArray quoted(const QString &name)
{
    return '"' + name.toUtf8() + '"'; // names are checked to be plain words first
}

// How a cell shows a value of the table.
QString cellText(const QVariant &value, bool yesNo)
{
    if (!value.isValid())
        return {};
    if (yesNo)
        return value.toLongLong() != 0 ? QStringLiteral("Si") : QStringLiteral("No");
    return value.toString().simplified();
}

} // namespace

Report Report::run(const QString &templatePath, const QDate &today)
{
    Report report;
    report.date = today;
    report.layout = ReportTemplate::load(templatePath);
    const ReportTemplate &layout = report.layout;

    const auto database
        = Database::open(inFolder(QDir::toNativeSeparators(QFileInfo(templatePath).path()), layout.database));
    database->exec("PRAGMA query_only = ON");
    const TableInfo &table = database->table(layout.table);
    auto columnOf = [&](const QString &field, int line) {
        const int index = table.indexOf(field);
        if (index < 0)
            layout.broken(line, QStringLiteral("la tabla «%1» no tiene el campo «%2»").arg(table.name, field));
        return table.columns[index];
    };

    Statement types(database->handle(), "SELECT upper(type) FROM pragma_table_info(?1) WHERE name = ?2");
    QByteArray select;
    QList<bool> yesNo;
    for (const ReportColumn &column : layout.columns) {
        const Column &found = columnOf(column.field, column.line);
        types.bind(1, table.name);
        types.bind(2, found.name);
        {
            StatementUse use(types);
            if (types.step() && types.column(0).toString() == QLatin1String("BLOB"))
                layout.broken(column.line, QStringLiteral("el campo «%1» guarda imágenes").arg(found.name));
        }
        select += (select.isEmpty() ? "SELECT " : ", ") + quoted(found.name);
        yesNo << found.yesNo;
    }
    select += " FROM " + quoted(table.name);
    for (qsizetype i = 0; i < layout.order.size(); ++i) {
        const ReportSort &sort = layout.order[i];
        select += (i == 0 ? " ORDER BY " : ", ") + quoted(columnOf(sort.field, sort.line).name)
            + (sort.descending ? " DESC" : "");
    }

    Statement rows(database->handle(), select);
    StatementUse use(rows);
    while (rows.step()) {
        QStringList cells;
        cells.reserve(yesNo.size());
        for (int i = 0; i < yesNo.size(); ++i)
            cells << cellText(rows.column(i), yesNo[i]);
        report.rows.push_back(std::move(cells));
    }
    return report;
}

} // namespace vorna
