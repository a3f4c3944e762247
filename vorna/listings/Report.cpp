#include "vorna/listings/Report.h"

#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Database.h"
#include "vorna/catalogue/engine/Statement.h"

#include <QDir>
#include <QFileInfo>

namespace vorna {

namespace {

QByteArray quoted(const QString &name)
{
    return '"' + name.toUtf8() + '"'; // names are checked to be plain words first
}

QByteArray parameter(int number)
{
    return "?" + QByteArray::number(number);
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

// The condition that a row comes after the row whose order values are bound to ?2 onwards, in the
// order of keys (each a column and whether it sorts descending), then the row key unless the last
// key is unique: equal on the first keys and after on the next one. NULL sorts first, as ORDER BY sorts it; the
// comparisons use the columns' own text order, as ORDER BY does.
QByteArray afterCondition(const QList<std::pair<QByteArray, bool>> &keys, bool unique)
{
    QByteArrayList alternatives;
    for (qsizetype i = 0; i < keys.size() + (unique ? 0 : 1); ++i) {
        QByteArrayList terms;
        for (qsizetype j = 0; j < i; ++j)
            terms << keys[j].first + " IS " + parameter(int(j) + 2);
        const QByteArray value = parameter(int(i) + 2);
        if (i == keys.size())
            terms << "rowid > " + value;
        else if (const QByteArray &key = keys[i].first; keys[i].second)
            terms << "(" + value + " IS NOT NULL AND (" + key + " IS NULL OR " + key + " < " + value + "))";
        else
            terms << "((" + value + " IS NULL AND " + key + " IS NOT NULL) OR " + key + " > " + value + ")";
        alternatives << "(" + terms.join(" AND ") + ")";
    }
    return alternatives.join(" OR ");
}

} // namespace

ReportRows::ReportRows(std::shared_ptr<Database> database, const QByteArray &after, const QByteArray &first,
    const QList<bool> &yesNo, const QList<int> &keyColumns)
    : m_database(std::move(database))
    , m_yesNo(yesNo)
    , m_keyColumns(keyColumns)
{
    m_after = std::make_unique<Statement>(m_database->handle(), after);
    m_first = std::make_unique<Statement>(m_database->handle(), first);
    const QByteArray from = first.mid(first.indexOf(" FROM "));
    m_count
        = std::make_unique<Statement>(m_database->handle(), "SELECT count(*)" + from.left(from.indexOf(" ORDER BY ")));
}

ReportRows::~ReportRows() = default;

qint64 ReportRows::count() const
{
    StatementUse use(*m_count);
    m_count->step();
    return m_count->columnInt64(0);
}

void ReportRows::read(const Key &after, qint64 most, const Take &take) const
{
    // The first rows are read without the condition, which every row would meet.
    Statement &rows = after.isEmpty() ? *m_first : *m_after;
    StatementUse use(rows);
    const int keys = int(m_keyColumns.size());
    for (int i = 0; i < keys && !after.isEmpty(); ++i)
        rows.bind(i + 2, after[i]);
    rows.bind(keys + 2, most);
    const int cells = int(m_yesNo.size());
    QStringList texts;
    texts.reserve(cells);
    while (rows.step()) {
        texts.clear();
        for (int i = 0; i < cells; ++i)
            texts << cellText(rows.column(i), m_yesNo[i]);
        Key key;
        key.reserve(keys);
        for (const int column : m_keyColumns)
            key << rows.column(column);
        take(texts, std::move(key));
    }
}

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

    QByteArrayList selected;
    QList<bool> yesNo;
    {
        Statement types(database->handle(), "SELECT upper(type) FROM pragma_table_info(?1) WHERE name = ?2");
        for (const ReportColumn &column : layout.columns) {
            const Column &found = columnOf(column.field, column.line);
            types.bind(1, table.name);
            types.bind(2, found.name);
            {
                StatementUse use(types);
                if (types.step() && types.column(0).toString() == QLatin1String("BLOB"))
                    layout.broken(column.line, QStringLiteral("el campo «%1» guarda imágenes").arg(found.name));
            }
            selected << quoted(found.name);
            yesNo << found.yesNo;
        }
    }
    // The order values and the row key are read with the cells, so that a read can start after any
    // row; the row key orders rows the template's order leaves equal.
    QList<std::pair<QByteArray, bool>> keys;
    QList<int> keyColumns;
    QByteArray order;
    auto keyColumn = [&selected](const QByteArray &column) {
        if (!selected.contains(column))
            selected << column;
        return int(selected.indexOf(column));
    };
    // The order ends at the table's integer key, which no two rows share.
    QString rowKey;
    {
        Statement key(database->handle(),
            "SELECT name FROM pragma_table_info(?1) WHERE pk = 1 AND upper(type) = 'INTEGER' "
            "AND (SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0) = 1");
        key.bind(1, table.name);
        StatementUse use(key);
        if (key.step())
            rowKey = key.column(0).toString();
    }
    bool unique = false;
    for (const ReportSort &sort : layout.order) {
        const QString name = columnOf(sort.field, sort.line).name;
        if (unique)
            continue;
        keys.push_back({ quoted(name), sort.descending });
        keyColumns << keyColumn(keys.last().first);
        order += (order.isEmpty() ? "" : ", ") + keys.last().first + (sort.descending ? " DESC" : "");
        unique = name.compare(rowKey, Qt::CaseInsensitive) == 0;
    }
    if (!unique) {
        keyColumns << keyColumn("rowid");
        order += (order.isEmpty() ? "" : ", ") + QByteArray("rowid");
    }
    const QByteArray select = "SELECT " + selected.join(", ") + " FROM " + quoted(table.name);
    const QByteArray ordered = " ORDER BY " + order + " LIMIT " + parameter(int(keyColumns.size()) + 2);
    report.rows = std::make_shared<ReportRows>(
        database, select + " WHERE " + afterCondition(keys, unique) + ordered, select + ordered, yesNo, keyColumns);
    return report;
}

} // namespace vorna
