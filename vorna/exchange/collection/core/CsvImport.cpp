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

// A yes/no word, lower case and without accents or blanks: 1 yes, 0 no, -1 neither.
int yesNoWord(QByteArrayView word)
{
    for (const char *yes : { "si", "s", "x", "1", "true", "verdadero", "yes" })
        if (word == yes)
            return 1;
    for (const char *no : { "", "no", "n", "0", "false", "falso" })
        if (word == no)
            return 0;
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
    if (path.isEmpty())
        return cover;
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
    static const QList<QStringList> names {
        { QStringLiteral("titulo"), QStringLiteral("title"), QStringLiteral("nombre") },
        { QStringLiteral("prestamo"), QStringLiteral("prestadaa"), QStringLiteral("loaned"),
            QStringLiteral("borrower") },
        { QStringLiteral("vista"), QStringLiteral("seen"), QStringLiteral("visto") },
        { QStringLiteral("observaciones"), QStringLiteral("ficha"), QStringLiteral("notas"), QStringLiteral("notes"),
            QStringLiteral("plot"), QStringLiteral("sinopsis") },
        { QStringLiteral("caratula") },
        { QStringLiteral("portada"), QStringLiteral("front") },
        { QStringLiteral("contraportada"), QStringLiteral("back") },
    };
    const QString plain = plainName(name);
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
        }
    }
    // Room in each column for the export's mark, which does not count.
    QList<qsizetype> read = m_bounds;
    for (int column : m_columns)
        if (column >= 0)
            ++read[column];
    m_reader.setFieldBounds(read, MaxOtherField);
}

QString CsvFilmSource::overlongRefusal(const csv::Record &record) const
{
    if (record.overlong < m_header.size())
        return overlongRefusal(record.overlong);
    return QStringLiteral("tiene más de %1 campos y la cabecera %2").arg(record.overlong).arg(m_header.size());
}

QString CsvFilmSource::coverPath(const QString &text, QString &refused) const
{
    if (text.isEmpty())
        return QString();
    // Only a file inside the CSV's folder: no absolute path, no way out through "..".
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(text));
    if (QDir::isAbsolutePath(clean) || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"))) {
        refused = QStringLiteral("la carátula %1 no está en la carpeta del fichero").arg(text);
        return QString();
    }
    QString path = m_folder.absoluteFilePath(clean);
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString folder = m_folder.canonicalPath() + QLatin1Char('/');
    if (!real.isEmpty() && !real.startsWith(folder)) {
        refused = QStringLiteral("la carátula %1 no está en la carpeta del fichero").arg(text);
        return QString();
    }
    return path;
}

QString CsvFilmSource::overlongRefusal(int place) const
{
    return QStringLiteral("«%1» pasa de %2 caracteres").arg(m_header[place]).arg(m_bounds[place]);
}

bool CsvFilmSource::next(FilmCandidate &film, CoverRead read)
{
    const auto found = m_reader.next();
    if (!found)
        return false;
    const csv::Record &record = *found;
    film = FilmCandidate();
    film.line = record.line;
    if (record.overlong >= 0) {
        film.refused = overlongRefusal(record);
        return true;
    }
    const QByteArrayList &fields = record.fields;
    // A field holds no more characters than bytes: only a longer one is counted.
    for (int column : m_columns)
        if (film.refused.isEmpty() && column >= 0 && column < fields.size() && fields[column].size() > m_bounds[column]
            && csv::characters(unmarked(fields[column])) > m_bounds[column])
            film.refused = overlongRefusal(column);
    auto bytes = [&](int column) {
        return m_columns[column] < fields.size() && m_columns[column] >= 0 ? unmarked(fields[m_columns[column]])
                                                                           : QByteArray();
    };
    auto cell = [&](int column) { return QString::fromUtf8(bytes(column)); };
    if (film.refused.isEmpty() && fields.size() > m_header.size())
        film.refused = QStringLiteral("tiene %1 campos y la cabecera %2").arg(fields.size()).arg(m_header.size());
    film.titulo = cell(Title);
    film.Prestamo = cell(Borrower);
    // The notes stay in UTF-8, as the table stores them.
    film.Observaciones = bytes(Notes);
    const int seen = yesNo(QByteArrayView(bytes(Seen)));
    const int mark = yesNo(QByteArrayView(bytes(CoverMark)));
    if (film.refused.isEmpty() && seen < 0)
        film.refused = QStringLiteral("«%1» no es sí ni no").arg(cell(Seen));
    if (film.refused.isEmpty() && mark < 0)
        film.refused = QStringLiteral("«%1» no es sí ni no").arg(cell(CoverMark));
    film.Vista = seen == 1;
    film.Caratula = mark == 1;
    QString refused;
    const QString front = coverPath(cell(FrontCover), refused);
    const QString back = coverPath(cell(BackCover), refused);
    if (film.refused.isEmpty())
        film.refused = refused;
    // A refused row's covers are not opened.
    if (film.refused.isEmpty()) {
        film.Front = coverFile(front, QStringLiteral("portada"), read);
        film.back = coverFile(back, QStringLiteral("contraportada"), read);
    }
    return true;
}

} // namespace vorna::import
