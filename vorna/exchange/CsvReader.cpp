#include "vorna/exchange/CsvReader.h"

#include <algorithm>

namespace vorna::csv {

namespace {

constexpr qint64 ChunkBytes = 256 * 1024;
// Room beyond the decoder's own count for a character begun in the chunk before.
constexpr qsizetype DecoderSlack = 4;

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 for the five it leaves undefined.
constexpr char16_t Windows1252High[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

bool isUndefined(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 && Windows1252High[byte - 0x80] == 0;
}

// The place of the first byte Windows-1252 leaves undefined, or -1.
qsizetype firstUndefined(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (isUndefined(static_cast<unsigned char>(bytes[i])))
            return i;
    return -1;
}

// Lines as a text editor shows them: LF, CR LF or a CR alone ends one.
struct LineCount
{
    int line = 1;
    bool afterCr = false;
    void see(char16_t c)
    {
        line += c == u'\r' || (c == u'\n' && !afterCr);
        afterCr = c == u'\r';
    }
};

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

NotText::NotText(const QString &name, int line, Kind kind, int byte)
    : RuntimeError(RuntimeError::of(err::InvalidFileFormat, name))
    , m_line(line)
    , m_kind(kind)
    , m_byte(byte)
{ }

QByteArrayView Reader::readChunk(qint64 most)
{
    const qint64 read = m_device->read(m_chunk.data(), std::min(most, ChunkBytes));
    if (read < 0)
        throw RuntimeError::of(err::DeviceIO, m_name);
    return QByteArrayView(m_chunk.constData(), read);
}

void Reader::start()
{
    char mark[2] = {};
    const bool marked = m_device->read(mark, 2) == 2;
    if (marked && mark[0] == '\xFF' && mark[1] == '\xFE')
        m_encoding = Encoding::Utf16LE;
    else if (marked && mark[0] == '\xFE' && mark[1] == '\xFF')
        m_encoding = Encoding::Utf16BE;
    m_device->seek(0);
    m_chunk.resize(ChunkBytes);
    if (m_encoding == Encoding::Utf8)
        checkBytes();
    else
        checkUtf16();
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

void Reader::checkBytes()
{
    // One pass over the bytes tells UTF-8 from Windows-1252, and finds the first byte that no text
    // holds: a NUL, or, in a file that is no UTF-8, a byte Windows-1252 leaves undefined.
    QStringDecoder utf8(QStringConverter::Utf8);
    m_buffer.resize(utf8.requiredSpace(ChunkBytes) + DecoderSlack);
    bool isUtf8 = true;
    qint64 offset = 0, nul = -1, undefined = -1;
    qint64 utf8Until = 0; // the start of the chunk where UTF-8 failed
    auto findUndefined = [](QByteArrayView chunk, qint64 at) {
        const qsizetype found = firstUndefined(chunk);
        return found >= 0 ? at + found : -1;
    };
    for (QByteArrayView chunk = readChunk(); !chunk.isEmpty(); chunk = readChunk()) {
        if (nul < 0 && chunk.contains('\0'))
            nul = offset + chunk.indexOf('\0');
        if (isUtf8) {
            utf8.appendToBuffer(m_buffer.data(), chunk);
            isUtf8 = !utf8.hasError();
            utf8Until = offset;
        }
        if (!isUtf8 && undefined < 0)
            undefined = findUndefined(chunk, offset);
        offset += chunk.size();
    }
    // A character cut short by the end is an error once anything follows it.
    if (isUtf8) {
        utf8.appendToBuffer(m_buffer.data(), QByteArrayView("\n", 1));
        isUtf8 = !utf8.hasError();
        utf8Until = offset;
    }
    m_encoding = isUtf8 ? Encoding::Utf8 : Encoding::Windows1252;
    // The chunks read as UTF-8 before it failed are looked at again.
    if (!isUtf8) {
        m_device->seek(0);
        qint64 earlier = -1;
        for (qint64 at = 0; at < utf8Until && earlier < 0;) {
            const QByteArrayView chunk = readChunk(utf8Until - at);
            if (chunk.isEmpty())
                throw RuntimeError::of(err::DeviceIO, m_name);
            earlier = findUndefined(chunk, at);
            at += chunk.size();
        }
        if (earlier >= 0)
            undefined = earlier;
    }
    if (undefined >= 0 && (nul < 0 || undefined < nul)) {
        const int line = lineAt(undefined);
        m_device->seek(undefined);
        throw NotText(m_name, line, NotText::Kind::UndefinedByte, static_cast<unsigned char>(readChunk(1).front()));
    }
    if (nul >= 0)
        throw NotText(m_name, lineAt(nul), NotText::Kind::Nul);
}

void Reader::checkUtf16()
{
    const bool little = m_encoding == Encoding::Utf16LE;
    LineCount lines;
    int first = -1; // a byte of a unit that the chunk cut in two
    bool high = false; // a high surrogate waits for its low one
    m_device->seek(2);
    for (QByteArrayView chunk = readChunk(); !chunk.isEmpty(); chunk = readChunk()) {
        for (const char c : chunk) {
            const auto byte = static_cast<unsigned char>(c);
            if (first < 0) {
                first = byte;
                continue;
            }
            const auto unit = char16_t(little ? first | byte << 8 : first << 8 | byte);
            first = -1;
            if (high != QChar::isLowSurrogate(unit))
                throw NotText(m_name, lines.line, NotText::Kind::BrokenUtf16);
            if (unit == 0)
                throw NotText(m_name, lines.line, NotText::Kind::Nul);
            high = QChar::isHighSurrogate(unit);
            lines.see(unit);
        }
    }
    if (first >= 0 || high)
        throw NotText(m_name, lines.line, NotText::Kind::BrokenUtf16);
}

int Reader::lineAt(qint64 offset)
{
    LineCount lines;
    m_device->seek(0);
    for (qint64 at = 0; at < offset;) {
        const QByteArrayView chunk = readChunk(offset - at);
        if (chunk.isEmpty())
            throw RuntimeError::of(err::DeviceIO, m_name);
        for (const char c : chunk)
            lines.see(char16_t(static_cast<unsigned char>(c)));
        at += chunk.size();
    }
    return lines.line;
}

void Reader::setFieldBounds(const QList<qsizetype> &bounds, qsizetype others)
{
    m_bounds = bounds;
    m_otherBound = others;
}

void Reader::rewind()
{
    m_device->seek(0);
    if (m_encoding == Encoding::Windows1252)
        m_decoder.reset();
    else
        m_decoder.emplace(m_encoding == Encoding::Utf8 ? QStringConverter::Utf8
                : m_encoding == Encoding::Utf16LE      ? QStringConverter::Utf16LE
                                                       : QStringConverter::Utf16BE);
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
        const QByteArrayView chunk = readChunk();
        if (chunk.isEmpty()) {
            m_atEnd = true;
            return false;
        }
        if (!m_decoder) {
            // Windows-1252: Latin-1 but for 0x80 to 0x9F.
            m_buffer.resize(kept + chunk.size());
            QChar *out = m_buffer.data() + kept;
            for (const char c : chunk) {
                const auto byte = static_cast<unsigned char>(c);
                *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : char16_t(byte));
            }
            continue;
        }
        m_buffer.resize(kept + m_decoder->requiredSpace(chunk.size()) + DecoderSlack);
        const QChar *end = m_decoder->appendToBuffer(m_buffer.data() + kept, chunk);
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
