#include "vorna/exchange/collection/core/CsvImport.h"

#include "common/core/ChosenFile.h"
#include "vorna/exchange/collection/core/CsvExport.h"

#include <QFileInfo>

#include <algorithm>

namespace vorna::import {

namespace {

// Lower case, without accents or blanks: "Prestada a" and "prestadaa" are one name.
QString plainName(const QString &name)
{
    // Plain ASCII, what most cells hold, decomposes to itself.
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QString decomposed = ascii ? name : name.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (!c.isMark() && !c.isSpace())
            plain += c.toLower();
    return plain;
}

// A header's name as the table of names holds it: plain, without the punctuation around it, so
// that "Prestada a...", "¿Vista?" and "Caratula ?" are "prestadaa", "vista" and "caratula".
QString headerName(const QString &name)
{
    const QString plain = plainName(name);
    qsizetype from = 0, to = plain.size();
    while (from < to && plain[from].isPunct())
        ++from;
    while (to > from && plain[to - 1].isPunct())
        --to;
    return plain.sliced(from, to - from);
}

// A yes/no word, lower case and without accents or blanks: 1 yes, 0 no, -1 neither. "-1" is the
// yes of many database programs; the ticks are UTF-8. The commonest words come first.
int yesNoWord(QByteArrayView word)
{
    static constexpr struct
    {
        QByteArrayView word;
        int value;
    } words[] = { { "", 0 }, { "no", 0 }, { "si", 1 }, { "n", 0 }, { "s", 1 }, { "0", 0 }, { "1", 1 }, { "x", 1 },
        { "y", 1 }, { "-1", 1 }, { "1.0", 1 }, { "0.0", 0 }, { "1,0", 1 }, { "0,0", 0 }, { "true", 1 }, { "false", 0 },
        { "verdadero", 1 }, { "falso", 0 }, { "yes", 1 }, { "\u2713", 1 }, { "\u2714", 1 }, { "\u2717", 0 },
        { "\u2718", 0 } };
    for (const auto &[known, value] : words)
        if (word == known)
            return value;
    return -1;
}

// A yes/no cell: 1 yes, 0 no, -1 neither. Plain ASCII, what most cells hold, is read without a
// copy.
int yesNo(QByteArrayView cell)
{
    char plain[12];
    qsizetype size = 0;
    for (const char c : cell) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            const QString text = QString::fromUtf8(cell);
            // The export's own "Sí", without the decomposition that plainName needs for it.
            if (text.compare(QStringLiteral("sí"), Qt::CaseInsensitive) == 0)
                return 1;
            return yesNoWord(plainName(text).toUtf8());
        }
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            continue;
        if (size == qsizetype(sizeof plain))
            return -1; // longer than any of the words
        plain[size++] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return yesNoWord(QByteArrayView(plain, size));
}

// A cell as written before the export marked it: one leading "'" goes when the character after it
// is one that the export marks.
QByteArray unmarked(const QByteArray &cell)
{
    // The marked characters are ASCII: the first two bytes tell.
    if (cell.size() < 2 || cell.at(0) != '\'' || !csv::startsMarked(QString::fromUtf8(cell.sliced(1, 1))))
        return cell;
    return cell.sliced(1);
}

// A cover picture file, opened once: its size, and its bytes as asked; why it cannot be read.
CoverSource coverFile(const QString &path, const QString &side, CoverRead read)
{
    CoverSource cover;
    cover.name = path;
    ChosenFile file(path, MaxCoverBytes);
    const auto refused = [&](const char *reason) {
        cover.unreadable = QString::fromUtf8(reason).arg(side, path);
        return cover;
    };
    switch (file.refusal()) {
    case ChosenFile::Refusal::None:
        break;
    case ChosenFile::Refusal::Missing:
        return refused("no se encuentra la %1 %2");
    case ChosenFile::Refusal::Unreadable:
        return refused("no se puede leer la %1 %2");
    case ChosenFile::Refusal::NotRegular:
        return refused("la %1 %2 no es un fichero normal");
    case ChosenFile::Refusal::TooLarge:
        return refused("la %1 %2 pasa de 64 MB");
    }
    cover.size = file.size();
    // A check needs the picture's header alone.
    const qint64 wanted = read == CoverRead::Whole ? cover.size : std::min(cover.size, CoverHeadBytes);
    try {
        cover.bytes = read == CoverRead::Whole ? file.readAll() : file.file().read(wanted);
    } catch (const RuntimeError &) { }
    return cover.bytes.size() == wanted ? cover : refused("no se puede leer la %1 %2");
}

} // namespace

int CsvFilmSource::columnOf(const QString &name)
{
    // The window's own labels, Spanish and English forms, and the export's own header.
    static const QList<QStringList> names {
        { QStringLiteral("titulo"), QStringLiteral("title"), QStringLiteral("nombre"), QStringLiteral("pelicula"),
            QStringLiteral("film"), QStringLiteral("movie") },
        { QStringLiteral("prestamo"), QStringLiteral("prestadaa"), QStringLiteral("prestada"),
            QStringLiteral("prestadoa"), QStringLiteral("prestado"), QStringLiteral("loaned"),
            QStringLiteral("loanedto"), QStringLiteral("lentto"), QStringLiteral("borrower") },
        { QStringLiteral("vista"), QStringLiteral("visto"), QStringLiteral("seen"), QStringLiteral("watched") },
        { QStringLiteral("observaciones"), QStringLiteral("ficha"), QStringLiteral("notas"), QStringLiteral("nota"),
            QStringLiteral("notes"), QStringLiteral("note"), QStringLiteral("plot"), QStringLiteral("sinopsis"),
            QStringLiteral("argumento"), QStringLiteral("resumen"), QStringLiteral("comentarios"),
            QStringLiteral("comments"), QStringLiteral("descripcion"), QStringLiteral("description") },
        { QStringLiteral("caratula"), QStringLiteral("concaratula") },
        { QStringLiteral("portada"), QStringLiteral("front"), QStringLiteral("frontcover") },
        { QStringLiteral("contraportada"), QStringLiteral("back"), QStringLiteral("backcover") },
        { QStringLiteral("clave"), QStringLiteral("key") },
    };
    const QString plain = headerName(name);
    for (int column = 0; column < names.size(); ++column)
        if (names[column].contains(plain))
            return column;
    return -1;
}

CsvFilmSource::CsvFilmSource(const QString &path, const QString &coverFolder)
    : m_reader(path)
    , m_folder(coverFolder.isEmpty() ? QFileInfo(path).absolutePath() : coverFolder)
{
    readHeader();
}

CsvFilmSource::CsvFilmSource(QIODevice &device, const QString &coverFolder)
    : m_reader(device, QString())
    , m_folder(coverFolder)
{
    readHeader();
}

void CsvFilmSource::rewind()
{
    readHeader();
}

void CsvFilmSource::readHeader()
{
    m_reader.setFieldBounds({}, csv::DefaultFieldBound);
    m_reader.rewind();
    std::fill(std::begin(m_columns), std::end(m_columns), -1);
    const auto header = m_reader.next();
    m_header.clear();
    m_inNotes.clear();
    if (header)
        for (const QByteArray &name : std::as_const(header->fields))
            m_header << QString::fromUtf8(name);
    m_bounds.fill(MaxOtherField, m_header.size());
    for (int i = 0; i < m_header.size(); ++i) {
        const int column = columnOf(m_header[i]);
        if (column >= 0 && m_columns[column] < 0) {
            m_columns[column] = i;
            m_bounds[i] = column == Title ? MaxTitleField
                : column == Borrower      ? MaxBorrowerField
                : column == Notes         ? MaxNotesField
                                          : MaxOtherField;
            continue;
        }
        const QString label = m_header[i].trimmed();
        m_inNotes << NotesColumn { i,
            label.isEmpty() ? QStringLiteral("Columna %1").arg(i + 1).toUtf8() : label.toUtf8(), column == Notes };
        if (column == Notes)
            m_bounds[i] = MaxNotesField;
    }
    // Room in each column for the export's mark, which does not count.
    QList<qsizetype> read = m_bounds;
    for (qsizetype &bound : read)
        ++bound;
    m_reader.setFieldBounds(read, MaxOtherField + 1);
}

QString CsvFilmSource::overlongRefusal(const csv::Record &record) const
{
    if (record.overlong < csv::MaxFields)
        return overlongRefusal(record.overlong);
    return QStringLiteral("tiene más de %1 campos y la cabecera %2").arg(record.overlong).arg(m_header.size());
}

QString CsvFilmSource::overlongRefusal(int place) const
{
    if (place >= m_header.size())
        return QStringLiteral("la columna %1 pasa de %2 caracteres").arg(place + 1).arg(boundAt(place));
    return QStringLiteral("«%1» pasa de %2 caracteres").arg(m_header[place]).arg(boundAt(place));
}

CoverSource CsvFilmSource::cover(const QString &text, const QString &side, CoverRead read) const
{
    if (text.isEmpty())
        return {};
    // Only a file inside the CSV's folder: no absolute path, no way out through "..".
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(text));
    const QString path = m_folder.absoluteFilePath(clean);
    const QString real = QFileInfo(path).canonicalFilePath();
    if (QDir::isAbsolutePath(clean) || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"))
        || (!real.isEmpty() && !real.startsWith(m_folder.canonicalPath() + QLatin1Char('/')))) {
        CoverSource outside;
        outside.name = text;
        outside.unreadable = QStringLiteral("la %1 %2 no está en la carpeta del fichero").arg(side, text);
        return outside;
    }
    return coverFile(path, side, read);
}

QByteArray CsvFilmSource::notes(const QByteArrayList &fields)
{
    QByteArray text
        = m_columns[Notes] >= 0 && m_columns[Notes] < fields.size() ? unmarked(fields[m_columns[Notes]]) : QByteArray();
    auto add = [&](int place, const QByteArray &label, bool paragraph) {
        const QByteArray value = unmarked(fields[place]).trimmed();
        if (value.isEmpty())
            return;
        // Line breaks as the notes box writes them.
        if (!text.isEmpty())
            text += '\n';
        text += label + (paragraph ? ":\n" : ": ") + value;
        m_placed.set(size_t(place));
    };
    for (const NotesColumn &column : std::as_const(m_inNotes))
        if (column.place < fields.size())
            add(column.place, column.label, column.paragraph);
    for (int place = int(m_header.size()); place < fields.size(); ++place)
        add(place, QStringLiteral("Columna %1").arg(place + 1).toUtf8(), false);
    return text;
}

QString CsvFilmSource::summary() const
{
    // The names of a list, each between quotes or as a column's number, the first of them.
    constexpr int Shown = 20;
    auto list = [this](const QList<int> &places) {
        QStringList names;
        for (const int place : places.first(std::min<qsizetype>(places.size(), Shown)))
            names << (place < m_header.size() && !m_header[place].trimmed().isEmpty()
                    ? QStringLiteral("«%1»").arg(m_header[place].trimmed())
                    : QStringLiteral("columna %1").arg(place + 1));
        QString text = names.join(QStringLiteral(", "));
        if (places.size() > Shown)
            text += QStringLiteral(" y %1 más").arg(places.size() - Shown);
        return text + QLatin1Char('.');
    };
    QList<int> recognised, placed;
    for (int place = 0; place < int(m_placed.size()); ++place) {
        if (std::find(std::begin(m_columns), std::end(m_columns), place) != std::end(m_columns))
            recognised << place;
        else if (m_placed.test(size_t(place)))
            placed << place;
    }
    QString text = QStringLiteral("Columnas reconocidas: ") + list(recognised);
    if (!placed.isEmpty())
        text += QStringLiteral("\rVan en la Ficha: ") + list(placed);
    return text;
}

bool CsvFilmSource::next(FilmCandidate &film, CoverRead read)
{
    const auto found = m_reader.next();
    if (!found)
        return false;
    const csv::Record &record = *found;
    film = FilmCandidate();
    film.line = record.line;
    film.row = record.row;
    if (record.overlong >= 0) {
        film.refused = overlongRefusal(record);
        return true;
    }
    if (record.strayByte >= 0) {
        film.refused = QStringLiteral("tiene el byte 0x%1, que no es UTF-8 como el resto del fichero")
                           .arg(QString::number(record.strayByte, 16).toUpper());
        return true;
    }
    if (record.utf8InWindows1252) {
        film.refused = QStringLiteral("está en UTF-8 y el resto del fichero en Windows-1252");
        return true;
    }
    const QByteArrayList &fields = record.fields;
    // A field holds no more characters than bytes: only a longer one is counted.
    for (int place = 0; place < fields.size() && film.refused.isEmpty(); ++place)
        if (fields[place].size() > boundAt(place) && csv::characters(unmarked(fields[place])) > boundAt(place))
            film.refused = overlongRefusal(place);
    if (!film.refused.isEmpty())
        return true;
    auto bytes = [&](int column) {
        return m_columns[column] < fields.size() && m_columns[column] >= 0 ? unmarked(fields[m_columns[column]])
                                                                           : QByteArray();
    };
    auto cell = [&](int column) { return QString::fromUtf8(bytes(column)); };
    film.titulo = cell(Title);
    film.Prestamo = cell(Borrower);
    // The notes stay in UTF-8, as the table stores them.
    film.Observaciones = notes(fields);
    if (film.Observaciones.size() > MaxNotesField && csv::characters(film.Observaciones) > MaxNotesField)
        film.refused = QStringLiteral("la Ficha pasa de %1 caracteres").arg(MaxNotesField);
    const int seen = yesNo(QByteArrayView(bytes(Seen)));
    const int mark = yesNo(QByteArrayView(bytes(CoverMark)));
    if (film.refused.isEmpty() && seen < 0)
        film.refused = QStringLiteral("«%1» no es sí ni no").arg(cell(Seen));
    if (film.refused.isEmpty() && mark < 0)
        film.refused = QStringLiteral("«%1» no es sí ni no").arg(cell(CoverMark));
    film.Vista = seen == 1;
    film.Caratula = mark == 1;
    // A refused row's covers are not opened.
    if (film.refused.isEmpty()) {
        film.Front = cover(cell(FrontCover), QStringLiteral("portada"), read);
        film.back = cover(cell(BackCover), QStringLiteral("contraportada"), read);
    }
    return true;
}

} // namespace vorna::import
