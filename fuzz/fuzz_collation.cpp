// The catalogue's text order on any two texts: a consistent order that ignores letter case.
#include "vorna/catalogue/engine/TextCompare.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const size_t half = size / 2;
    const int n = int(half), m = int(size - half);
    const int ab = vorna::compareText(text, n, text + half, m);
    const int ba = vorna::compareText(text + half, m, text, n);
    if ((ab > 0) != (ba < 0) || (ab == 0) != (ba == 0))
        std::abort();
    if (vorna::compareText(text, n, text, n) != 0)
        std::abort();
    const QByteArray lower = QString::fromUtf8(text, n).toLower().toUtf8();
    const QByteArray upper = QString::fromUtf8(text, n).toUpper().toUtf8();
    if (QString::fromUtf8(lower).toUpper() == QString::fromUtf8(upper) && lower.size() == upper.size()
        && QString::fromUtf8(text, n).toUtf8() == QByteArray(text, n)
        && vorna::compareText(lower.constData(), int(lower.size()), upper.constData(), int(upper.size())) != 0) {
        // Case-only differences compare equal for letters whose cases map one to one; a letter
        // whose upper case is longer ("ß" to "SS") is another text.
        bool simple = true;
        for (const QChar c : QString::fromUtf8(lower)) {
            const char32_t upperCase = QChar::toUpper(c.unicode());
            simple &= QString(c).toUpper() == QString(QChar(upperCase))
                && (upperCase == c.unicode() || QChar::toLower(upperCase) == c.unicode());
        }
        if (simple)
            std::abort();
    }
    return 0;
}
