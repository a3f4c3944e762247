// The CSV reader on any bytes, its fields within bounds the input picks: read once with those
// bounds and once with bounds no field reaches, the two give the same records on the same lines and
// rows, the bounded one keeping each record whole when within its bounds (its encoding told the
// same) and, for a record past them, exactly the fields before the first one past its bound; no
// kept field passes its bound.
#include "common/core/RuntimeError.h"
#include "vorna/exchange/collection/core/CsvReader.h"

#include <QBuffer>

#include <cstdlib>
#include <vector>

namespace {

std::vector<vorna::csv::Record> readAll(const QByteArray &bytes, const QList<qsizetype> &bounds, qsizetype others)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    vorna::csv::Reader reader(buffer, QStringLiteral("fuzz.csv"));
    reader.setFieldBounds(bounds, others);
    std::vector<vorna::csv::Record> records;
    while (auto record = reader.next())
        records.push_back(*record);
    // A second pass after a rewind reads the same.
    reader.rewind();
    for (const vorna::csv::Record &first : records) {
        const auto again = reader.next();
        if (!again || again->line != first.line || again->row != first.row || again->fields != first.fields
            || again->overlong != first.overlong || again->strayByte != first.strayByte
            || again->utf8InWindows1252 != first.utf8InWindows1252)
            std::abort();
    }
    if (reader.next())
        std::abort();
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    // The first bytes are the bounds of the first three places and of the others.
    const QList<qsizetype> bounds { data[0] % 8, data[1] % 8, data[2] % 64 };
    const qsizetype others = data[3] % 16;
    auto boundAt = [&](qsizetype place) { return place < bounds.size() ? bounds[place] : others; };
    const QByteArray bytes(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));
    std::vector<vorna::csv::Record> bounded, whole;
    try {
        bounded = readAll(bytes, bounds, others);
        whole = readAll(bytes, {}, qsizetype(1) << 30);
    } catch (const vorna::RuntimeError &error) {
        if (error.number() != vorna::err::InvalidFileFormat)
            std::abort();
        return 0;
    }
    if (bounded.size() != whole.size())
        std::abort();
    for (size_t i = 0; i < whole.size(); ++i) {
        const vorna::csv::Record &b = bounded[i];
        const vorna::csv::Record &w = whole[i];
        if (b.line != w.line || (i > 0 && b.line <= bounded[i - 1].line) || b.row != w.row
            || (i > 0 && b.row <= bounded[i - 1].row) || b.row > b.line)
            std::abort();
        // A record within its bounds tells its encoding as the whole one does.
        if (b.overlong < 0 && (b.strayByte != w.strayByte || b.utf8InWindows1252 != w.utf8InWindows1252))
            std::abort();
        // Unbounded, a record stops only at the most fields.
        if (w.overlong >= 0 && (w.overlong != vorna::csv::MaxFields || w.fields.size() != vorna::csv::MaxFields))
            std::abort();
        const qsizetype kept = b.overlong >= 0 ? b.overlong : w.fields.size();
        if (b.fields.size() != kept || b.fields != w.fields.mid(0, kept))
            std::abort();
        // Characters are counted as UTF-8 has them; a record with a byte that is no UTF-8 is refused.
        for (qsizetype place = 0; place < kept && w.strayByte < 0; ++place)
            if (vorna::csv::characters(b.fields[place]) > boundAt(place))
                std::abort();
        if (b.overlong >= 0 && b.overlong < w.fields.size() && w.strayByte < 0
            && vorna::csv::characters(w.fields[b.overlong]) <= boundAt(b.overlong))
            std::abort();
        // Whatever its bytes, a kept field holds at most three bytes a character of its bound.
        for (qsizetype place = 0; place < kept; ++place)
            if (b.fields[place].size() > 3 * boundAt(place))
                std::abort();
        if (b.overlong == vorna::csv::MaxFields && w.overlong != vorna::csv::MaxFields)
            std::abort();
        if (b.overlong < 0 && w.overlong >= 0)
            std::abort();
    }
    return 0;
}
