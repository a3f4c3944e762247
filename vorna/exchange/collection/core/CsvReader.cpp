#include "vorna/exchange/collection/core/CsvReader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorna::csv {

namespace {

constexpr qint64 ChunkBytes = qint64(256) * 1024;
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
QByteArray takeField(QByteArray &scratch)
{
    QByteArray field = scratch.isEmpty() ? QByteArray() : QByteArray(scratch.constData(), scratch.size());
    scratch.truncate(0);
    return field;
}

// Tells, line by line and a chunk at a time, the lines that hold UTF-8 characters of more than
// one byte and the lines that hold bytes that are no UTF-8 (an overlong form, a surrogate, a
// character past U+10FFFF, a sequence cut short); and the first byte that Windows-1252 leaves
// undefined outside every UTF-8 character. LF and CR end a line. Most files are UTF-8 throughout:
// asked only whether a file is, it stops at the first stray byte and leaves the lines uncounted.
class Utf8Evidence
{
public:
    enum Mode { UntilStray, LineByLine };
    explicit Utf8Evidence(Mode mode)
        : m_lines(mode == LineByLine)
    { }

    qint64 utf8Lines = 0; // lines of valid UTF-8 with a character of more than one byte
    qint64 strayLines = 0; // lines with a byte that is no UTF-8
    qint64 strayUndefined = -1; // the offset of the first undefined byte in no UTF-8 character
    bool undefinedInUtf8 = false; // some UTF-8 character holds a byte that Windows-1252 leaves undefined

    // Whether a byte that is no UTF-8 was seen.
    bool strayed() const { return m_lineStray || strayLines > 0; }
    // False when no more need be seen: until a stray byte, at the first.
    bool see(QByteArrayView bytes, qint64 offset)
    {
        const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
        const auto *at = begin;
        const auto *end = at + bytes.size();
        while (at < end && (m_lines || !strayed())) {
            if (m_needed == 0)
                at = skipBlocks(at, end);
            // A block the quick walk cannot take, a byte at a time, and on to the end of any
            // character begun in it.
            for (const auto *blockEnd = std::min(end, at + 16); at < end && (at < blockEnd || m_needed > 0); ++at)
                take(*at, offset + (at - begin));
        }
        return m_lines || !strayed();
    }
    // The end of the file ends its last line.
    void finish()
    {
        if (m_needed > 0)
            stray();
        endLine();
    }

private:
    void endLine()
    {
        strayLines += m_lineStray;
        utf8Lines += m_lineUtf8 && !m_lineStray;
        m_lineUtf8 = m_lineStray = false;
    }
    void stray()
    {
        m_lineStray = true;
        if (m_pendingUndefined >= 0 && strayUndefined < 0)
            strayUndefined = m_pendingUndefined;
        m_needed = 0;
        m_pendingUndefined = -1;
    }
    void take(unsigned char byte, qint64 offset)
    {
        if (m_needed > 0) {
            if (byte >= m_low && byte <= m_high) {
                if (isUndefined(byte) && m_pendingUndefined < 0)
                    m_pendingUndefined = offset;
                m_low = 0x80;
                m_high = 0xBF;
                if (--m_needed == 0) {
                    m_lineUtf8 = true;
                    undefinedInUtf8 |= m_pendingUndefined >= 0;
                    m_pendingUndefined = -1;
                }
                return;
            }
            // The sequence is cut short: the byte starts afresh.
            stray();
        }
        if (byte < 0x80) {
            if (byte == '\n' || byte == '\r')
                endLine();
        } else if (byte < 0xC2 || byte > 0xF4) {
            m_lineStray = true;
            if (isUndefined(byte) && strayUndefined < 0)
                strayUndefined = offset;
        } else {
            m_needed = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
            m_low = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
            m_high = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
        }
    }
    // Sixteen bytes at a time while each is plain ASCII or part of a two-byte character (the
    // accented letters of most texts); up to the first block that holds anything else.
    const unsigned char *skipBlocks(const unsigned char *at, const unsigned char *end)
    {
#if defined(__SSE2__)
        // The state in locals, which the bytes cannot alias; few branches, as the bytes above ASCII
        // come in no order.
        const bool countLines = m_lines;
        bool lineUtf8 = m_lineUtf8, lineStray = m_lineStray, undefined = undefinedInUtf8;
        qint64 utf8 = utf8Lines, strays = strayLines;
        const __m128i continuationEnd = _mm_set1_epi8(char(0xC0));
        const __m128i leadStart = _mm_set1_epi8(char(0xC1));
        const __m128i leadEnd = _mm_set1_epi8(char(0xE0));
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        while (end - at > 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const unsigned high = unsigned(_mm_movemask_epi8(bytes));
            // Compared as signed bytes: 80 to BF lie below C0, C2 to DF between C1 and E0.
            const unsigned continuations = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, continuationEnd)));
            unsigned leads = unsigned(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(bytes, leadStart), _mm_cmplt_epi8(bytes, leadEnd))));
            // A character's lead in the last place takes its continuation from the next block.
            const unsigned carried = leads >> 15;
            if ((continuations | leads) != high || ((leads << 1) & 0xFFFF) != continuations
                || (carried & unsigned((at[16] & 0xC0) != 0x80)))
                break;
            if (!undefined && high != 0)
                undefined = hasUndefined(bytes) || (carried && isUndefined(at[16]));
            if (countLines) {
                // Each line ended in the block takes the characters before its end.
                const unsigned ends
                    = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
                for (unsigned rest = ends; rest != 0; rest &= rest - 1) {
                    const unsigned upTo = (rest & (0u - rest)) - 1; // the bits before this end
                    lineUtf8 |= (leads & upTo) != 0;
                    strays += lineStray;
                    utf8 += lineUtf8 && !lineStray;
                    lineUtf8 = lineStray = false;
                    leads &= ~upTo;
                }
            }
            lineUtf8 |= leads != 0;
            at += 16 + carried;
        }
        m_lineUtf8 = lineUtf8;
        m_lineStray = lineStray;
        undefinedInUtf8 = undefined;
        utf8Lines = utf8;
        strayLines = strays;
#endif
        return at;
    }

#if defined(__SSE2__)
    static bool hasUndefined(__m128i bytes)
    {
        __m128i undefined = _mm_setzero_si128();
        for (const char byte : { '\x81', '\x8D', '\x8F', '\x90', '\x9D' })
            undefined = _mm_or_si128(undefined, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte)));
        return _mm_movemask_epi8(undefined) != 0;
    }
#endif

    const bool m_lines; // whether lines are counted
    int m_needed = 0; // continuation bytes still to come
    unsigned m_low = 0x80, m_high = 0xBF; // the range of the next one
    qint64 m_pendingUndefined = -1; // an undefined byte in the character being read
    bool m_lineUtf8 = false;
    bool m_lineStray = false;
};

// The place of the first byte of a text that is no UTF-8, or -1.
qsizetype firstStrayByte(QByteArrayView text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (lead < 0xC2 || lead > 0xF4)
            return at;
        const int needed = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        for (int k = 1; k <= needed; ++k) {
            const unsigned byte = at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
            if (byte < low || byte > (k == 1 ? high : 0xBF))
                return at;
            low = 0x80;
        }
        at += needed + 1;
    }
    return -1;
}

void appendUtf8(QByteArray &out, char16_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

qsizetype characters(QByteArrayView utf8)
{
    // Every byte but a continuation byte begins a character; one of four bytes is two in UTF-16.
    qsizetype count = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        count += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
    }
    return count;
}

Reader::Reader(const QString &path)
    : m_name(path)
    , m_file(std::in_place, path, ChosenFile::NoCap)
    , m_device(&m_file->file())
{
    m_file->raiseIfRefused();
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

    // The separator: the most frequent candidate outside quotes in the header row, or none for a
    // header of one column.
    int counts[3] = {};
    const char candidates[3] = { ',', ';', '\t' };
    fill();
    bool quoted = false;
    bool begun = false; // blank lines before the header are no header
    for (const char c : std::as_const(m_buffer)) {
        const bool lineEnd = c == '\n' || c == '\r';
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && lineEnd && begun)
            break;
        else if (!quoted)
            for (int k = 0; k < 3; ++k)
                counts[k] += c == candidates[k];
        begun |= !lineEnd;
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best])
            best = k;
    m_separator = counts[best] > 0 ? candidates[best] : NoSeparator;
}

void Reader::checkBytes()
{
    // A pass over the bytes finds the first byte that no text holds: a NUL, or a byte Windows-1252
    // leaves undefined outside every UTF-8 character. It stops at the first byte that is no UTF-8,
    // for a second that weighs the lines in UTF-8 against the lines that are not.
    qint64 nul = -1;
    auto scan = [&](Utf8Evidence &evidence) {
        m_device->seek(0);
        nul = -1;
        qint64 offset = 0;
        for (QByteArrayView chunk = readChunk(); !chunk.isEmpty(); chunk = readChunk()) {
            if (nul < 0 && chunk.contains('\0'))
                nul = offset + chunk.indexOf('\0');
            if (!evidence.see(chunk, offset))
                return;
            offset += chunk.size();
        }
        evidence.finish();
    };
    Utf8Evidence quick(Utf8Evidence::UntilStray);
    scan(quick);
    Utf8Evidence lines(Utf8Evidence::LineByLine);
    if (quick.strayed())
        scan(lines);
    const Utf8Evidence &evidence = quick.strayed() ? lines : quick;
    // A file is read in UTF-8 when its lines say so, each line that is not refused as a row;
    // otherwise in Windows-1252, where a line whose UTF-8 holds a byte it leaves undefined is.
    const bool isUtf8 = evidence.strayLines == 0 || evidence.utf8Lines > evidence.strayLines;
    m_encoding = isUtf8 ? Encoding::Utf8 : Encoding::Windows1252;
    m_checkRows = isUtf8 ? evidence.strayLines > 0 : evidence.undefinedInUtf8;
    const qint64 undefined = isUtf8 ? -1 : evidence.strayUndefined;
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
    if (m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE)
        m_decoder.emplace(m_encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    else
        m_decoder.reset();
    // A UTF-8 byte order mark is no text.
    char mark[3] = {};
    if (m_encoding != Encoding::Utf8 || m_device->read(mark, 3) != 3 || QByteArrayView(mark, 3) != "\xEF\xBB\xBF")
        m_device->seek(0);
    m_buffer.truncate(0);
    m_at = 0;
    m_line = 1;
    m_row = 0;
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
        if (m_encoding == Encoding::Utf8) {
            // UTF-8 is read straight into the buffer, which keeps its storage.
            m_buffer.resize(kept + ChunkBytes);
            const qint64 read = m_device->read(m_buffer.data() + kept, ChunkBytes);
            m_buffer.resize(kept + std::max<qint64>(read, 0));
            if (read < 0)
                throw RuntimeError::of(err::DeviceIO, m_name);
            if (read == 0) {
                m_atEnd = true;
                return false;
            }
            continue;
        }
        // The chunk and the text buffer keep their storage from one chunk to the next.
        const QByteArrayView chunk = readChunk();
        if (chunk.isEmpty()) {
            m_atEnd = true;
            return false;
        }
        append(chunk);
    }
    return true;
}

void Reader::append(QByteArrayView chunk)
{
    // UTF-8 needs no turning: fill() reads it straight into the buffer.
    if (m_encoding == Encoding::Windows1252) {
        // Latin-1 but for 0x80 to 0x9F.
        m_buffer.reserve(m_buffer.size() + 3 * chunk.size());
        for (const char c : chunk) {
            const auto byte = static_cast<unsigned char>(c);
            const char16_t code = byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : char16_t(byte);
            // An undefined byte reaches here only in a line of UTF-8, which next() refuses by it.
            appendUtf8(m_buffer, code != 0 ? code : char16_t(QChar::ReplacementCharacter));
        }
    } else {
        // The text buffer keeps its storage from one chunk to the next.
        m_wide.resize(m_decoder->requiredSpace(chunk.size()) + DecoderSlack);
        const QChar *end = m_decoder->appendToBuffer(m_wide.data(), chunk);
        m_buffer += QStringView(m_wide.constData(), end - m_wide.constData()).toUtf8();
    }
}

std::optional<Record> Reader::next()
{
    // Blank lines between records are no records.
    for (;;) {
        if (m_at >= m_buffer.size() && !fill())
            return std::nullopt;
        // Each is a row of a spreadsheet that opens the file.
        const char c = m_buffer.at(m_at);
        if (c == '\r') {
            ++m_at;
            if (m_at >= m_buffer.size())
                fill();
            const bool alone = m_at >= m_buffer.size() || m_buffer.at(m_at) != '\n';
            m_line += alone;
            m_row += alone;
        } else if (c == '\n') {
            ++m_at;
            ++m_line;
            ++m_row;
        } else {
            break;
        }
    }

    Record record;
    record.line = m_line;
    record.row = ++m_row;
    record.fields.reserve(m_fieldCount);
    QByteArray &field = m_field;
    field.truncate(0);
    // A field is gathered as one run of the buffer, its doubled quotes closed up in place, and
    // copied once, straight into the record; the run is settled into field past its bound or
    // before the buffer changes.
    qsizetype runAt = 0, runSize = 0;
    bool quoted = false;
    bool wasQuoted = false;
    bool begun = false; // whether the field has characters, kept or not
    qsizetype counted = -1; // the field's characters, counted once its bytes pass its bound
    auto settle = [&] {
        field.append(m_buffer.constData() + runAt, runSize);
        runSize = 0;
    };
    auto refill = [&] {
        if (runSize > 0)
            settle();
        return fill();
    };
    // Past a bound nothing more of the record is kept; it is still read to its end. A field holds
    // no more characters than bytes, so they are counted only past the bound.
    auto keep = [&](QByteArrayView text, bool inBuffer = true) {
        begun = true;
        if (record.overlong >= 0)
            return;
        const qsizetype bound = boundAt(record.fields.size());
        const qsizetype at = inBuffer ? text.data() - m_buffer.constData() : 0;
        if (inBuffer && field.isEmpty() && runSize + text.size() <= bound) {
            // A piece after a gap (the second of two quotes) is moved up to the run: the bytes
            // before m_at are read already.
            if (runSize == 0)
                runAt = at;
            else if (runAt + runSize != at)
                std::memmove(m_buffer.data() + runAt + runSize, text.data(), size_t(text.size()));
            runSize += text.size();
            return;
        }
        if (runSize > 0)
            settle();
        if (field.size() + text.size() > bound) {
            counted = (counted < 0 ? characters(field) : counted) + characters(text);
            // Text of bound characters takes at most three bytes each; more is bytes that are no
            // UTF-8, which may count as fewer characters.
            if (counted > bound || field.size() + text.size() > 3 * bound) {
                record.overlong = int(record.fields.size());
                field.truncate(0);
                return;
            }
        }
        field += text;
    };
    auto endField = [&] {
        if (record.overlong < 0 && record.fields.size() == MaxFields)
            record.overlong = MaxFields;
        if (record.overlong < 0)
            record.fields << (runSize > 0 ? QByteArray(m_buffer.constData() + runAt, runSize) : takeField(field));
        field.truncate(0);
        runSize = 0;
        begun = false;
        wasQuoted = false;
        counted = -1;
    };
    const char separator = m_separator;
    for (;;) {
        if (m_at >= m_buffer.size() && !refill())
            break;
        const char *text = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        const char c = text[m_at++];
        if (quoted) {
            if (c == '"') {
                const bool last = m_at >= m_buffer.size();
                if (last)
                    refill();
                if (m_at < m_buffer.size() && m_buffer.at(m_at) == '"') {
                    // The first of the two quotes, while the buffer still holds it.
                    if (last)
                        keep("\"", false);
                    else
                        keep(QByteArrayView(text + m_at - 1, 1));
                    ++m_at;
                } else {
                    quoted = false;
                }
            } else {
                // Everything up to the next quote, taken at once.
                const qsizetype start = m_at - 1;
                const void *quote = std::memchr(text + start, '"', size_t(size - start));
                m_at = quote ? static_cast<const char *>(quote) - text : size;
                // Line breaks are rare in a run: found one by one, not counted byte by byte.
                const char *end = text + m_at;
                for (const char *at = text + start;
                     (at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)))); ++at)
                    ++m_line;
                keep(QByteArrayView(text + start, m_at - start));
            }
        } else if (c == separator) {
            endField();
        } else if (c == '\n') {
            ++m_line;
            break;
        } else if (c == '\r') {
            // CR LF, or a CR alone, ends the record.
            if (m_at >= m_buffer.size())
                refill();
            if (m_at < m_buffer.size() && m_buffer.at(m_at) == '\n')
                ++m_at;
            ++m_line;
            break;
        } else if (c == '"' && !begun && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else {
            const qsizetype start = m_at - 1;
            while (m_at < size) {
                const char next = text[m_at];
                if (next == separator || next == '\n' || next == '\r' || next == '"')
                    break;
                ++m_at;
            }
            keep(QByteArrayView(text + start, m_at - start));
        }
    }
    endField();
    m_fieldCount = record.fields.size();
    if (m_checkRows)
        checkEncoding(record);
    return record;
}

void Reader::checkEncoding(Record &record) const
{
    for (const QByteArray &field : std::as_const(record.fields)) {
        const qsizetype stray = m_encoding == Encoding::Utf8 ? firstStrayByte(field) : -1;
        if (stray >= 0) {
            record.strayByte = static_cast<unsigned char>(field.at(stray));
            return;
        }
        if (m_encoding == Encoding::Windows1252 && field.contains("\xEF\xBF\xBD")) {
            record.utf8InWindows1252 = true;
            return;
        }
    }
}

} // namespace vorna::csv
