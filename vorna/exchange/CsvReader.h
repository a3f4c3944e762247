#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace vorna::csv {

// One record of a CSV file and the line it starts on, from 1.
struct Record
{
    int line = 0;
    QStringList fields;
};

// Reads a CSV file record by record, in chunks, so that memory does not grow with the file. The
// encoding is UTF-8 (with or without BOM) when the whole file is valid UTF-8, else the system's
// 8-bit encoding; the separator is the one of ",", ";" and tab found most often outside quotes
// in the first line. Quoting is RFC 4180: quoted fields may hold separators, doubled quotes and
// line breaks; records end in LF or CR LF.
class Reader
{
public:
    // Opens the file; raises file-not-found when it is missing, invalid-file-format when it holds
    // bytes that no text file holds (a NUL, say).
    explicit Reader(const QString &path);

    QChar separator() const { return m_separator; }
    bool isUtf8() const { return m_utf8; }

    // The next record, or nothing at the end of the file.
    std::optional<Record> next();
    // Back to the first record.
    void rewind();

private:
    bool fill();
    // Appends the buffer from start up to the first character for which ends is true.
    template <typename Ends> void appendRun(QString &field, qsizetype start, Ends ends);
    QString m_path;
    QFile m_file;
    bool m_utf8 = true;
    QChar m_separator = QLatin1Char(',');
    std::optional<QStringDecoder> m_decoder;
    QByteArray m_chunk;
    QString m_buffer;
    QString m_field; // the field being read
    qsizetype m_at = 0;
    int m_line = 1;
    bool m_atEnd = false;
    qsizetype m_fieldCount = 0; // of the last record, to make room for the next one's
};

} // namespace vorna::csv
