// The like matcher on any pattern and text; and the search pattern of a text always finds the
// text itself and any text that contains it, every character taken literally.
#include "vorna/catalogue/engine/TextCompare.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\n');
    const QString first = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString second = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

    vorna::likeMatches(second, first);
    const QString pattern = vorna::containsPattern(first);
    if (!vorna::likeMatches(first, pattern))
        std::abort();
    if (!vorna::likeMatches(second + first + second, pattern))
        std::abort();
    // Letter case is ignored where each letter's cases are one letter each ("İ" lowers to two).
    const QString upper = first.toUpper(), lower = first.toLower();
    if (!first.isEmpty() && upper.size() == first.size() && lower.size() == first.size() && upper.toLower() == lower
        && !vorna::likeMatches(upper, vorna::containsPattern(lower)))
        std::abort();
    return 0;
}
