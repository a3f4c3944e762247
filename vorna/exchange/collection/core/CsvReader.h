#pragma once

#include "common/core/ChosenFile.h"
#include "common/core/RuntimeError.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <limits>
#include <optional>

namespace vorna::csv {

// One record of a CSV file, the line it starts on, from 1, and its row as a spreadsheet shows
// the file (blank lines are rows there), from 1.
struct Record
{
    int line = 0;
    int row = 0;
    // The fields, in UTF-8 whatever the file's encoding; for a record past its bounds, those
    // before the first field past them.
    QByteArrayList fields;
    // The place, from 0, of the first field longer than its bound, or MaxFields for a record of
    // more fields than that; -1 for a record within its bounds. The rest of such a record is read
    // to its end without being kept.
    int overlong = -1;
    // A record in another encoding than the file's: in a UTF-8 file, its first byte that is no
    // UTF-8, or -1; in a Windows-1252 file, whether it is UTF-8 holding a byte that Windows-1252
    // leaves undefined.
    int strayByte = -1;
    bool utf8InWindows1252 = false;
};

// The most fields a record holds, and the most characters a field holds unless told otherwise.
inline constexpr int MaxFields = 1024;
inline constexpr qsizetype DefaultFieldBound = 4096;

// The characters of a UTF-8 text as a QString counts them (a character past U+FFFF is two): what
// the bounds of the fields count.
qsizetype characters(QByteArrayView utf8);

// The encodings a CSV file is read in.
enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

// Raised (as invalid-file-format) for a file that holds what no text holds: the line of the first
// such byte or character, and what it is.
class NotText : public RuntimeError
{
public:
    enum class Kind { Nul, UndefinedByte, BrokenUtf16 };
    NotText(const QString &name, int line, Kind kind, int byte = 0);

    int line() const { return m_line; }
    Kind kind() const { return m_kind; }
    int byte() const { return m_byte; } // the undefined byte

private:
    int m_line;
    Kind m_kind;
    int m_byte;
};

// Reads a CSV file record by record, in chunks, so that memory does not grow with the file: a
// record keeps at most MaxFields fields, each within its bound. A UTF-8 file is parsed as it is
// read; another is turned into UTF-8 a chunk at a time. The encoding is UTF-16 after its
// byte order mark, UTF-8 (with or without BOM) when the file has no byte that is no UTF-8 or more
// lines with UTF-8 characters of several bytes than lines with such bytes (each of which is then
// told by its record's strayByte), else Windows-1252; the separator is the one of ",", ";" and tab
// found most often outside quotes in the header row, none when it has none. Quoting is RFC 4180:
// quoted fields may hold separators, doubled quotes and line breaks; records end in LF, CR LF or
// CR.
class Reader
{
public:
    // Opens the file as ChosenFile does, raising as it does for a file it refuses; raises NotText
    // when it holds a NUL, a broken UTF-16 character, or, read as Windows-1252, a byte that it
    // leaves undefined outside every UTF-8 character.
    explicit Reader(const QString &path);
    // The separator of a file of one column.
    static constexpr char NoSeparator = '\0';
    // The same on an open device that can seek; name tells it in errors.
    Reader(QIODevice &device, const QString &name);

    char separator() const { return m_separator; }
    Encoding encoding() const { return m_encoding; }

    // The most characters each field holds, by its place in the record; later places hold
    // others. Until set, every field holds DefaultFieldBound.
    void setFieldBounds(const QList<qsizetype> &bounds, qsizetype others);

    // The next record, or nothing at the end of the file.
    std::optional<Record> next();
    // Back to the first record.
    void rewind();

private:
    void start();
    // The next chunk of the device, of at most most bytes; empty at its end.
    QByteArrayView readChunk(qint64 most = std::numeric_limits<qint64>::max());
    // Settle the encoding, raising NotText for a file that is no text.
    void checkBytes();
    void checkUtf16();
    // The line, from 1, of the byte at offset.
    int lineAt(qint64 offset);
    bool fill();
    // The text of the chunk just read added to the buffer.
    void append(QByteArrayView chunk);
    // Tells a record in another encoding than the file's.
    void checkEncoding(Record &record) const;
    qsizetype boundAt(qsizetype place) const { return place < m_bounds.size() ? m_bounds[place] : m_otherBound; }

    QString m_name;
    std::optional<ChosenFile> m_file; // when opened by path
    QIODevice *m_device;
    Encoding m_encoding = Encoding::Utf8;
    char m_separator = ',';
    QList<qsizetype> m_bounds;
    qsizetype m_otherBound = DefaultFieldBound;
    std::optional<QStringDecoder> m_decoder; // of UTF-16
    QByteArray m_chunk;
    QString m_wide; // a UTF-16 chunk decoded
    QByteArray m_buffer; // UTF-8
    QByteArray m_field; // the field being read
    qsizetype m_at = 0;
    int m_line = 1;
    int m_row = 0; // of the last record
    bool m_atEnd = false;
    bool m_checkRows = false; // whether some record may be in another encoding
    qsizetype m_fieldCount = 0; // of the last record, to make room for the next one's
};

} // namespace vorna::csv
