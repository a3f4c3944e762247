#include "vorna/catalogue/engine/TitleKey.h"

#include <array>

namespace vorna {

namespace {

bool isVowel(char32_t c)
{
    return c == U'a' || c == U'e' || c == U'i' || c == U'o' || c == U'u' || c == U'y';
}

// The letter a character stands for in a key: lower case; a vowel with marks, its bare vowel.
char32_t computeKeyLetter(char32_t c)
{
    const char32_t lower = QChar::toCaseFolded(c);
    char32_t base = lower;
    // Decompositions nest ("ế" is "ê" and an acute): follow them to the letter under every mark.
    while (QChar::decompositionTag(base) == QChar::Canonical) {
        const QString parts = QChar::decomposition(base);
        if (parts.isEmpty() || parts.at(0).isSurrogate())
            break;
        base = parts.at(0).unicode();
    }
    return isVowel(base) ? base : lower;
}

// Latin letters are looked up; the rest is worked out when met.
constexpr char32_t TableSize = 0x250;

char32_t keyLetter(char32_t c)
{
    static const auto table = [] {
        std::array<char32_t, TableSize> letters {};
        for (char32_t i = 0; i < TableSize; ++i)
            letters[i] = computeKeyLetter(i);
        return letters;
    }();
    return c < TableSize ? table[c] : computeKeyLetter(c);
}

} // namespace

QString titleKey(QStringView title)
{
    QStringView text = title.trimmed();
    // Marks written apart from their letters are joined to them first, so that "n" and a
    // combining tilde are the "ñ" they stand for.
    QString composed;
    for (const QChar c : text) {
        if (c.unicode() >= 0x300 && c.isMark()) {
            composed = text.toString().normalized(QString::NormalizationForm_C);
            text = composed;
            break;
        }
    }
    // Case folding keeps a letter in its plane, so the key is never longer than the text.
    QString key(text.size(), Qt::Uninitialized);
    QChar *out = key.data();
    bool afterVowel = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // A mark left on a vowel (one that no letter holds) goes with the vowel's own.
        if (afterVowel && QChar::isMark(c))
            continue;
        const char32_t letter = keyLetter(c);
        afterVowel = isVowel(letter);
        if (QChar::requiresSurrogates(letter)) {
            *out++ = QChar(QChar::highSurrogate(letter));
            *out++ = QChar(QChar::lowSurrogate(letter));
        } else {
            *out++ = QChar(char16_t(letter));
        }
    }
    key.truncate(out - key.constData());
    return key;
}

} // namespace vorna
