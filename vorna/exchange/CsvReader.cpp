#include "vorna/exchange/CsvReader.h"

#include "common/RuntimeError.h"

namespace vorna::csv {

namespace {

constexpr qint64 ChunkBytes = 256 * 1024;

QStringConverter::Encoding eightBitEncoding()
{
    // On a system whose own encoding is UTF-8 the 8-bit files are Latin-1 ones.
    const auto system = QStringConverter::System;
    QStringDecoder probe(system);
    const QString e = probe.decode(QByteArray("\xC3\xA9"));
    return e == QString(QChar(0xE9)) ? QStringConverter::Latin1 : system;
}

} // namespace

Reader::Reader(const QString &path)
    : m_path(path)
    , m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw RuntimeError::of(m_file.exists() ? err::PathFileAccess : err::FileNotFound, path);

    // One pass over the bytes tells the encoding and a file that is no text at all.
    QStringDecoder utf8(QStringConverter::Utf8);
    while (!m_file.atEnd()) {
        const QByteArray chunk = m_file.read(ChunkBytes);
        if (chunk.isEmpty() && m_file.error() != QFile::NoError)
            throw RuntimeError::of(err::DeviceIO, path);
        if (chunk.contains('\0'))
            throw RuntimeError::of(err::InvalidFileFormat, path);
        if (m_utf8) {
            const QString decoded = utf8.decode(chunk);
            m_utf8 = !utf8.hasError();
        }
    }
    rewind();

    // The separator: the most frequent candidate outside quotes in the first line.
    int counts[3] = {};
    const QChar candidates[3] = { QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t') };
    fill();
    bool quoted = false;
    for (qsizetype i = 0; i < m_buffer.size(); ++i) {
        const QChar c = m_buffer.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted)
            for (int k = 0; k < 3; ++k)
                counts[k] += c == candidates[k];
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best])
            best = k;
    m_separator = candidates[best];
}

void Reader::rewind()
{
    m_file.seek(0);
    m_decoder.emplace(m_utf8 ? QStringConverter::Utf8 : eightBitEncoding());
    m_buffer.clear();
    m_at = 0;
    m_line = 1;
    m_atEnd = false;
}

bool Reader::fill()
{
    if (m_atEnd)
        return false;
    const QByteArray chunk = m_file.read(ChunkBytes);
    if (chunk.isEmpty()) {
        if (m_file.error() != QFile::NoError)
            throw RuntimeError::of(err::DeviceIO, m_path);
        m_atEnd = true;
        return false;
    }
    m_buffer.remove(0, m_at);
    m_at = 0;
    m_buffer += m_decoder->decode(chunk);
    return true;
}

template <typename Ends> void Reader::appendRun(QString &field, qsizetype start, Ends ends)
{
    // The characters up to the next one that means something, taken at once.
    while (m_at < m_buffer.size() && !ends(m_buffer.at(m_at)))
        ++m_at;
    field += QStringView(m_buffer).sliced(start, m_at - start);
}

std::optional<Record> Reader::next()
{
    // Blank lines between records are no records.
    for (;;) {
        if (m_at >= m_buffer.size() && !fill())
            return std::nullopt;
        const QChar c = m_buffer.at(m_at);
        if (c == QLatin1Char('\r')) {
            ++m_at;
        } else if (c == QLatin1Char('\n')) {
            ++m_at;
            ++m_line;
        } else {
            break;
        }
    }

    Record record;
    record.line = m_line;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (;;) {
        if (m_at >= m_buffer.size() && !fill())
            break;
        const QChar c = m_buffer.at(m_at++);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (m_at >= m_buffer.size())
                    fill();
                if (m_at < m_buffer.size() && m_buffer.at(m_at) == QLatin1Char('"')) {
                    field += c;
                    ++m_at;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++m_line;
                appendRun(
                    field, m_at - 1, [](QChar next) { return next == QLatin1Char('"') || next == QLatin1Char('\n'); });
            }
        } else if (c == m_separator) {
            record.fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\n')) {
            ++m_line;
            break;
        } else if (c == QLatin1Char('\r')) {
            // CR LF, or a CR alone, ends the record.
            if (m_at >= m_buffer.size())
                fill();
            if (m_at < m_buffer.size() && m_buffer.at(m_at) == QLatin1Char('\n'))
                ++m_at;
            ++m_line;
            break;
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else {
            appendRun(field, m_at - 1, [this](QChar next) {
                return next == m_separator || next == QLatin1Char('\n') || next == QLatin1Char('\r')
                    || next == QLatin1Char('"');
            });
        }
    }
    record.fields << field;
    return record;
}

} // namespace vorna::csv
