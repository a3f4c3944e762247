#include "vorna/listings/ReportTemplate.h"

#include "common/core/ChosenFile.h"
#include "common/core/RuntimeError.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

namespace vorna {

namespace {

// Accepts ASCII letters, digits and underscores, with no digit first: "fecha_2" passes, while
// "2fecha", "año" and an empty text don't.
bool isName(const QString &text)
{
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    return name.match(text).hasMatch();
}

// Both bounds are themselves accepted: from 0.1 to 1000, "0.1" gives a value and "0.05" gives
// none. The decimal sign is a point whatever the system's locale, so "2,5" is refused.
std::optional<double> number(const QString &text, double low, double high)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Reads a template line by line into a ReportTemplate.
class Parser
{
public:
    // The path is stored first because broken() names it in every message.
    explicit Parser(const QString &path) { m_report.path = path; }

    void line(int number, const QString &text);
    ReportTemplate finish();

private:
    // Never returns, so handlers can use a value right after its check, such as *width in
    // column().
    [[noreturn]] void fail(const QString &problem) const { m_report.broken(m_line, problem); }
    void once(QString &target, const QString &value) const;
    void column(const QString &value);
    void order(const QString &value);
    void paper(const QString &value);
    void orientation(const QString &value);
    void margins(const QString &value);
    void font(const QString &value);

    ReportTemplate m_report;
    // The line being read, for messages; 0 stands for the template as a whole.
    int m_line = 0;
    // These three defaults hold for a template that does not set them. They wait here because
    // their lines may come in any order and finish() needs them together.
    QPageSize::PageSizeId m_paper = QPageSize::A4;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins { 15, 15, 15, 15 };
};

// Blank lines and lines starting with "#" are skipped. A "#" further along belongs to the value.
void Parser::line(int number, const QString &text)
{
    m_line = number;
    // Trimming also removes the carriage return that parse() leaves on lines ending in CR LF.
    const QString line = text.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return;
    // Only the first colon separates, so "title: Ventas: mayo" gives the title "Ventas: mayo".
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        fail(QStringLiteral("falta «:» entre la clave y el valor"));
    // Keys are matched in lower case, so "Title" and "title" are the same key.
    const QString key = line.left(colon).trimmed().toLower();
    const QString value = line.mid(colon + 1).trimmed();
    if (key == QLatin1String("title"))
        once(m_report.title, value);
    else if (key == QLatin1String("database"))
        once(m_report.database, value);
    else if (key == QLatin1String("table"))
        once(m_report.table, value);
    else if (key == QLatin1String("total"))
        once(m_report.total, value);
    else if (key == QLatin1String("column"))
        column(value);
    else if (key == QLatin1String("order"))
        order(value);
    else if (key == QLatin1String("paper"))
        paper(value);
    else if (key == QLatin1String("orientation"))
        orientation(value);
    else if (key == QLatin1String("margins"))
        margins(value);
    else if (key == QLatin1String("font"))
        font(value);
    else
        fail(QStringLiteral("la clave «%1» no se conoce").arg(key));
}

// An empty target means "not given yet". That is why an empty value is refused: storing it would
// let a second line for the same key go unnoticed.
void Parser::once(QString &target, const QString &value) const
{
    if (!target.isEmpty())
        fail(QStringLiteral("el valor ya se dio antes"));
    if (value.isEmpty())
        fail(QStringLiteral("falta el valor"));
    target = value;
}

// Each line adds one column, in the order of the template. "importe | Importe | 2.5 | right" gives
// the field, its heading, a width of 2.5 and right alignment; the heading is not checked and may
// be empty.
void Parser::column(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() < 3 || parts.size() > 4)
        fail(
            QStringLiteral("una columna es «campo | título | ancho», y «| left», «| center» o «| right» si se quiere"));
    ReportColumn column;
    column.field = parts[0].trimmed();
    column.heading = parts[1].trimmed();
    column.line = m_line;
    if (!isName(column.field))
        fail(QStringLiteral("«%1» no es un nombre de campo").arg(column.field));
    // The width is a share of the page, not a measure: the renderer divides it by the sum of all
    // widths, so columns of 1 and 3 take a quarter and three quarters.
    const auto width = number(parts[2], 0.1, 1000);
    if (!width)
        fail(QStringLiteral("el ancho «%1» no es un número entre 0,1 y 1000").arg(parts[2].trimmed()));
    column.width = *width;
    static const QHash<QString, Qt::Alignment> alignments = { { QStringLiteral("left"), Qt::AlignLeft },
        { QStringLiteral("center"), Qt::AlignHCenter }, { QStringLiteral("right"), Qt::AlignRight } };
    // Left is the default only when the fourth part is absent. A trailing "|" with nothing after
    // it gives an empty alignment, which is refused.
    const QString alignment = parts.value(3, QStringLiteral("left")).trimmed().toLower();
    if (!alignments.contains(alignment))
        fail(QStringLiteral("la alineación «%1» no es left, center ni right").arg(alignment));
    column.alignment = alignments.value(alignment);
    m_report.columns << column;
}

// "fecha desc, nombre" sorts by fecha downwards, then by nombre upwards. A line that passes adds
// at least one entry, so a list that is not empty shows that the key was already given.
void Parser::order(const QString &value)
{
    if (!m_report.order.isEmpty())
        fail(QStringLiteral("el valor ya se dio antes"));
    for (const QString &item : value.split(QLatin1Char(','))) {
        // Runs of spaces become one before the split, so extra blanks don't count as words. An
        // empty item, as in "a,,b", still gives one empty word, so words[0] exists and isName()
        // refuses it.
        const QStringList words = item.simplified().split(QLatin1Char(' '));
        const QString direction = words.value(1).toLower();
        if (words.size() > 2 || !isName(words[0])
            || !(direction.isEmpty() || direction == QLatin1String("asc") || direction == QLatin1String("desc")))
            fail(QStringLiteral("«%1» no es «campo», «campo asc» ni «campo desc»").arg(item.trimmed()));
        m_report.order << ReportSort { words[0], direction == QLatin1String("desc"), m_line };
    }
}

void Parser::paper(const QString &value)
{
    static const QHash<QString, QPageSize::PageSizeId> papers = { { QStringLiteral("a3"), QPageSize::A3 },
        { QStringLiteral("a4"), QPageSize::A4 }, { QStringLiteral("a5"), QPageSize::A5 },
        { QStringLiteral("letter"), QPageSize::Letter }, { QStringLiteral("legal"), QPageSize::Legal } };
    // Looked up in lower case, so "Letter" and "letter" both work.
    if (!papers.contains(value.toLower()))
        fail(QStringLiteral("el papel «%1» no es A3, A4, A5, Letter ni Legal").arg(value));
    m_paper = papers.value(value.toLower());
}

void Parser::orientation(const QString &value)
{
    if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
        m_orientation = QPageLayout::Portrait;
    else if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
        m_orientation = QPageLayout::Landscape;
    else
        fail(QStringLiteral("la orientación «%1» no es portrait ni landscape").arg(value));
}

// Takes one margin for all sides or four in the order left, top, right, bottom, which is the order
// QMarginsF expects. "20 15 10 15" leaves 20 mm on the left and 10 mm on the right; two or three
// values are refused.
void Parser::margins(const QString &value)
{
    QList<double> millimetres;
    for (const QString &item : value.simplified().split(QLatin1Char(' '))) {
        const auto margin = number(item, 0, 60);
        if (!margin)
            fail(QStringLiteral("el margen «%1» no es un número de milímetros entre 0 y 60").arg(item));
        millimetres << *margin;
    }
    if (millimetres.size() == 1)
        m_margins = QMarginsF(millimetres[0], millimetres[0], millimetres[0], millimetres[0]);
    else if (millimetres.size() == 4)
        m_margins = QMarginsF(millimetres[0], millimetres[1], millimetres[2], millimetres[3]);
    else
        fail(QStringLiteral("los márgenes son uno para todos o cuatro: izquierdo, superior, derecho e inferior"));
}

void Parser::font(const QString &value)
{
    // The size is in points and applies to the rows; the renderer derives the title's size from
    // it.
    const auto points = number(value, 5, 24);
    if (!points)
        fail(QStringLiteral("el tamaño de letra «%1» no es un número entre 5 y 24").arg(value));
    m_report.fontSize = *points;
}

ReportTemplate Parser::finish()
{
    // What is missing belongs to no line, so the messages from here on name none.
    m_line = 0;
    if (m_report.title.isEmpty())
        fail(QStringLiteral("falta «title:»"));
    if (m_report.database.isEmpty())
        fail(QStringLiteral("falta «database:»"));
    if (m_report.table.isEmpty())
        fail(QStringLiteral("falta «table:»"));
    if (m_report.columns.isEmpty())
        fail(QStringLiteral("falta al menos una «column:»"));
    // The database is a file beside the template, never a path elsewhere.
    const QString &database = m_report.database;
    // Both kinds of slash are refused on every platform, so a template is accepted or refused
    // alike everywhere.
    if (database.contains(QLatin1Char('/')) || database.contains(QLatin1Char('\\')) || database == QLatin1String(".")
        || database == QLatin1String(".."))
        fail(QStringLiteral("«database:» nombra un fichero de la carpeta de la plantilla, sin ruta"));
    if (!isName(m_report.table))
        fail(QStringLiteral("«%1» no es un nombre de tabla").arg(m_report.table));
    // The margins are given in millimetres, so the unit must be stated here.
    m_report.pageLayout = QPageLayout(QPageSize(m_paper), m_orientation, m_margins, QPageLayout::Millimeter);
    return m_report;
}

} // namespace

// Always throws, which the [[noreturn]] of Parser::fail() depends on. A line of 0 gives the
// message without a line number.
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
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(readChosenFile(path, MaxTemplateBytes));
    if (utf8.hasError()) {
        ReportTemplate report;
        report.path = path;
        report.broken(0, QStringLiteral("no es texto UTF-8"));
    }
    return parse(text, path);
}

// Doesn't open the path; it is only stored in the template and named in messages.
ReportTemplate ReportTemplate::parse(const QString &text, const QString &path)
{
    Parser parser(path);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Lines are numbered from 1, as an editor shows them and because 0 means no line.
    for (int i = 0; i < lines.size(); ++i)
        parser.line(i + 1, lines[i]);
    return parser.finish();
}

} // namespace vorna
