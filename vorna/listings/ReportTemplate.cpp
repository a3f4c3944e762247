#include "vorna/listings/ReportTemplate.h"

#include "common/RuntimeError.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <functional>
#include <optional>

namespace vorna {

namespace {

bool isName(const QString &text)
{
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    return name.match(text).hasMatch();
}

std::optional<double> number(const QString &text, double low, double high)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

void ReportTemplate::broken(int line, const QString &problem) const
{
    throw RuntimeError(err::InvalidFileFormat,
                       line > 0 ? QStringLiteral("La plantilla del informe '%1' no es válida (línea %2): %3.")
                                      .arg(path)
                                      .arg(line)
                                      .arg(problem)
                                : QStringLiteral("La plantilla del informe '%1' no es válida: %2.").arg(path, problem));
}

ReportTemplate ReportTemplate::load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw RuntimeError::of(err::FileNotFound, path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError::of(err::PermissionDenied, path);
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        ReportTemplate report;
        report.path = path;
        report.broken(0, QStringLiteral("no es texto UTF-8"));
    }
    return parse(text, path);
}

ReportTemplate ReportTemplate::parse(const QString &text, const QString &path)
{
    ReportTemplate report;
    report.path = path;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins(15, 15, 15, 15);
    int lineNumber = 0;

    auto single = [&](QString &target) {
        return [&target, &report, &lineNumber](const QString &value) {
            if (!target.isEmpty())
                report.broken(lineNumber, QStringLiteral("el valor ya se dio antes"));
            if (value.isEmpty())
                report.broken(lineNumber, QStringLiteral("falta el valor"));
            target = value;
        };
    };
    const QHash<QString, std::function<void(const QString &)>> keys = {
        {QStringLiteral("title"), single(report.title)},
        {QStringLiteral("database"), single(report.database)},
        {QStringLiteral("table"), single(report.table)},
        {QStringLiteral("total"), single(report.total)},
        {QStringLiteral("column"),
         [&](const QString &value) {
             const QStringList parts = value.split(QLatin1Char('|'));
             if (parts.size() < 3 || parts.size() > 4)
                 report.broken(lineNumber, QStringLiteral("una columna es «campo | título | ancho», y «| left», "
                                                          "«| center» o «| right» si se quiere"));
             ReportColumn column;
             column.field = parts[0].trimmed();
             column.heading = parts[1].trimmed();
             column.line = lineNumber;
             if (!isName(column.field))
                 report.broken(lineNumber, QStringLiteral("«%1» no es un nombre de campo").arg(column.field));
             const auto width = number(parts[2], 0.1, 1000);
             if (!width)
                 report.broken(lineNumber, QStringLiteral("el ancho «%1» no es un número entre 0,1 y 1000")
                                               .arg(parts[2].trimmed()));
             column.width = *width;
             const QString alignment = parts.value(3, QStringLiteral("left")).trimmed().toLower();
             static const QHash<QString, Qt::Alignment> alignments = {{QStringLiteral("left"), Qt::AlignLeft},
                                                                      {QStringLiteral("center"), Qt::AlignHCenter},
                                                                      {QStringLiteral("right"), Qt::AlignRight}};
             if (!alignments.contains(alignment))
                 report.broken(lineNumber, QStringLiteral("la alineación «%1» no es left, center ni right").arg(alignment));
             column.alignment = alignments.value(alignment);
             report.columns << column;
         }},
        {QStringLiteral("order"),
         [&](const QString &value) {
             if (!report.order.isEmpty())
                 report.broken(lineNumber, QStringLiteral("el valor ya se dio antes"));
             for (const QString &item : value.split(QLatin1Char(','))) {
                 const QStringList words = item.simplified().split(QLatin1Char(' '));
                 const QString direction = words.value(1).toLower();
                 if (words.size() > 2 || !isName(words[0]) || !(direction.isEmpty() || direction == "asc" || direction == "desc"))
                     report.broken(lineNumber, QStringLiteral("«%1» no es «campo», «campo asc» ni «campo desc»")
                                                   .arg(item.trimmed()));
                 report.order << ReportSort{words[0], direction == QLatin1String("desc"), lineNumber};
             }
         }},
        {QStringLiteral("paper"),
         [&](const QString &value) {
             static const QHash<QString, QPageSize::PageSizeId> papers = {
                 {QStringLiteral("a3"), QPageSize::A3},         {QStringLiteral("a4"), QPageSize::A4},
                 {QStringLiteral("a5"), QPageSize::A5},         {QStringLiteral("letter"), QPageSize::Letter},
                 {QStringLiteral("legal"), QPageSize::Legal}};
             if (!papers.contains(value.toLower()))
                 report.broken(lineNumber, QStringLiteral("el papel «%1» no es A3, A4, A5, Letter ni Legal").arg(value));
             paper = papers.value(value.toLower());
         }},
        {QStringLiteral("orientation"),
         [&](const QString &value) {
             if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
                 orientation = QPageLayout::Portrait;
             else if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
                 orientation = QPageLayout::Landscape;
             else
                 report.broken(lineNumber, QStringLiteral("la orientación «%1» no es portrait ni landscape").arg(value));
         }},
        {QStringLiteral("margins"),
         [&](const QString &value) {
             QList<double> millimetres;
             for (const QString &item : value.simplified().split(QLatin1Char(' '))) {
                 const auto margin = number(item, 0, 60);
                 if (!margin)
                     report.broken(lineNumber, QStringLiteral("el margen «%1» no es un número de milímetros entre 0 y 60")
                                                   .arg(item));
                 millimetres << *margin;
             }
             if (millimetres.size() == 1)
                 margins = QMarginsF(millimetres[0], millimetres[0], millimetres[0], millimetres[0]);
             else if (millimetres.size() == 4)
                 margins = QMarginsF(millimetres[0], millimetres[1], millimetres[2], millimetres[3]);
             else
                 report.broken(lineNumber, QStringLiteral("los márgenes son uno para todos o cuatro: izquierdo, superior, "
                                                          "derecho e inferior"));
         }},
        {QStringLiteral("font"),
         [&](const QString &value) {
             const auto points = number(value, 5, 24);
             if (!points)
                 report.broken(lineNumber, QStringLiteral("el tamaño de letra «%1» no es un número entre 5 y 24").arg(value));
             report.fontSize = *points;
         }},
    };

    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        ++lineNumber;
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            report.broken(lineNumber, QStringLiteral("falta «:» entre la clave y el valor"));
        const QString key = line.left(colon).trimmed().toLower();
        const auto handler = keys.constFind(key);
        if (handler == keys.constEnd())
            report.broken(lineNumber, QStringLiteral("la clave «%1» no se conoce").arg(key));
        (*handler)(line.mid(colon + 1).trimmed());
    }

    if (report.title.isEmpty())
        report.broken(0, QStringLiteral("falta «title:»"));
    if (report.database.isEmpty())
        report.broken(0, QStringLiteral("falta «database:»"));
    if (report.table.isEmpty())
        report.broken(0, QStringLiteral("falta «table:»"));
    if (report.columns.isEmpty())
        report.broken(0, QStringLiteral("falta al menos una «column:»"));
    // The database is a file beside the template, never a path elsewhere.
    if (report.database.contains(QLatin1Char('/')) || report.database.contains(QLatin1Char('\\'))
        || report.database == QLatin1String(".") || report.database == QLatin1String(".."))
        report.broken(0, QStringLiteral("«database:» nombra un fichero de la carpeta de la plantilla, sin ruta"));
    if (!isName(report.table))
        report.broken(0, QStringLiteral("«%1» no es un nombre de tabla").arg(report.table));

    report.pageLayout = QPageLayout(QPageSize(paper), orientation, margins, QPageLayout::Millimeter);
    return report;
}

} // namespace vorna
