#include "vorna/exchange/CsvReader.h"

#include "common/RuntimeError.h"

namespace vorna::csv {

namespace {

constexpr qint64 ChunkBytes = 256 * 1024;
// Room beyond the decoder's own count for a character begun in the chunk before.
constexpr qsizetype DecoderSlack = 4;

QStringConverter::Encoding eightBitEncoding()
{
    // On a system whose own encoding is UTF-8 the 8-bit files are Latin-1 ones.
    const auto system = QStringConverter::System;
    QStringDecoder probe(system);
    const QString e = probe.decode(QByteArray("\xC3\xA9"));
    return e == QString(QChar(0xE9)) ? QStringConverter::Latin1 : system;
}

// The field built in scratch, at its own size; scratch keeps its storage for the next field.
QString takeField(QString &scratch)
{
    QString field = scratch.isEmpty() ? QString() : QStringView(scratch).toString();
    scratch.truncate(0);
    return field;
}

} // namespace

Reader::Reader(const QString &path)
    : m_name(path)
    , m_file(path)
    , m_device(&m_file)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw RuntimeError::of(m_file.exists() ? err::PathFileAccess : err::FileNotFound, path);
    start();
}

Reader::Reader(QIODevice &device, const QString &name)
    : m_name(name)
    , m_device(&device)
{
    start();
}

void Reader::start()
{
    // One pass over the bytes tells the encoding and a file that is no text at all.
    QStringDecoder utf8(QStringConverter::Utf8);
    m_chunk.resize(ChunkBytes);
    m_buffer.resize(utf8.requiredSpace(ChunkBytes) + DecoderSlack);
    for (;;) {
        const qint64 read = m_device->read(m_chunk.data(), ChunkBytes);
        if (read < 0)
            throw RuntimeError::of(err::DeviceIO, m_name);
        if (read == 0)
            break;
        const QByteArrayView chunk(m_chunk.constData(), read);
        if (chunk.contains('\0'))
            throw RuntimeError::of(err::InvalidFileFormat, m_name);
        if (m_utf8) {
            utf8.appendToBuffer(m_buffer.data(), chunk);
            m_utf8 = !utf8.hasError();
        }
    }
    // A character cut short by the end is an error once anything follows it.
    if (m_utf8) {
        utf8.appendToBuffer(m_buffer.data(), QByteArrayView("\n", 1));
        m_utf8 = !utf8.hasError();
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

void Reader::setFieldBounds(const QList<qsizetype> &bounds, qsizetype others)
{
    m_bounds = bounds;
    m_otherBound = others;
}

void Reader::rewind()
{
    m_device->seek(0);
    m_decoder.emplace(m_utf8 ? QStringConverter::Utf8 : eightBitEncoding());
    m_buffer.truncate(0);
    m_at = 0;
    m_line = 1;
    m_atEnd = false;
}

bool Reader::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.remove(0, m_at);
    m_at = 0;
    const qsizetype kept = m_buffer.size();
    // A read may end inside a character, or hold a byte order mark alone: read on until a
    // character comes.
    while (m_buffer.size() == kept) {
        // The chunk and the text buffer keep their storage from one chunk to the next.
        m_chunk.resize(ChunkBytes);
        const qint64 read = m_device->read(m_chunk.data(), ChunkBytes);
        if (read < 0)
            throw RuntimeError::of(err::DeviceIO, m_name);
        if (read == 0) {
            m_atEnd = true;
            return false;
        }
        m_buffer.resize(kept + m_decoder->requiredSpace(read) + DecoderSlack);
        const QChar *end = m_decoder->appendToBuffer(m_buffer.data() + kept, QByteArrayView(m_chunk.constData(), read));
        m_buffer.truncate(end - m_buffer.constData());
    }
    return true;
}

template <typename Ends> QStringView Reader::run(qsizetype start, Ends ends)
{
    // The characters up to the next one that means something, taken at once.
    while (m_at < m_buffer.size() && !ends(m_buffer.at(m_at)))
        ++m_at;
    return QStringView(m_buffer).sliced(start, m_at - start);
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
    record.fields.reserve(m_fieldCount);
    QString &field = m_field;
    field.truncate(0);
    bool quoted = false;
    bool wasQuoted = false;
    bool begun = false; // whether the field has characters, kept or not
    // Past a bound nothing more of the record is kept; it is still read to its end.
    auto keep = [&](QStringView text) {
        begun = true;
        if (record.overlong >= 0)
            return;
        if (field.size() + text.size() > boundAt(record.fields.size())) {
            record.overlong = int(record.fields.size());
            field.truncate(0);
        } else {
            field += text;
        }
    };
    auto endField = [&] {
        if (record.overlong < 0 && record.fields.size() == MaxFields)
            record.overlong = MaxFields;
        if (record.overlong < 0)
            record.fields << takeField(field);
        field.truncate(0);
        begun = false;
        wasQuoted = false;
    };
    for (;;) {
        if (m_at >= m_buffer.size() && !fill())
            break;
        const QChar c = m_buffer.at(m_at++);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (m_at >= m_buffer.size())
                    fill();
                if (m_at < m_buffer.size() && m_buffer.at(m_at) == QLatin1Char('"')) {
                    keep(QStringView(&c, 1));
                    ++m_at;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++m_line;
                keep(run(m_at - 1, [](QChar next) { return next == QLatin1Char('"') || next == QLatin1Char('\n'); }));
            }
        } else if (c == m_separator) {
            endField();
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
        } else if (c == QLatin1Char('"') && !begun && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else {
            keep(run(m_at - 1, [this](QChar next) {
                return next == m_separator || next == QLatin1Char('\n') || next == QLatin1Char('\r')
                    || next == QLatin1Char('"');
            }));
        }
    }
    endField();
    m_fieldCount = record.fields.size();
    return record;
}

} // namespace vorna::csv
