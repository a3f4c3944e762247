/*
 * Orders UTF-8 text by letter and tests text against wildcard patterns. compareText() reads both
 * texts through Utf8Reader, first by a weight that ignores accents and case, then, on a tie, by
 * lower-cased code point. likeMatches() turns the pattern into tokens with parsePattern() and
 * walks them along the text; it compares case-folded characters, so accents count there.
 * containsPattern() builds a pattern with which likeMatches() finds a needle literally.
 */
#include "vorna/catalogue/TextCompare.h"

#include <QChar>
#include <QList>

#include <vector>

namespace vorna {

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The letter a character sorts with: its base letter, lower case. Weights are code points shifted
// by 8 bits, so ASCII text orders exactly as its lower-case bytes and "ñ" fits between "n" and "o".
quint32 computePrimaryWeight(char32_t c)
{
    // Only canonical decompositions are followed: "é" (0xE9) gives "e" and a combining accent, and
    // the first part makes its weight 0x65 << 8 = 0x6500.
    char32_t base = c;
    if (QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        if (!parts.isEmpty())
            base = parts.at(0).isHighSurrogate() && parts.size() > 1
                       ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                       : parts.at(0).unicode();
    }
    const char32_t lower = QChar::toLower(base);
    // Without this "ñ" would tie with "n"; 0x6E80 lies above "n" (0x6E00) and below "o" (0x6F00).
    if ((c == 0xF1 || c == 0xD1) && lower == U'n')
        return (quint32(U'n') << 8) | 0x80;
    return quint32(lower) << 8;
}

// Latin letters are looked up; the rest is worked out when met.
constexpr char32_t TableSize = 0x250;

quint32 primaryWeight(char32_t c)
{
    // Filled once, on the first call, and only read afterwards.
    static const auto table = [] {
        std::vector<quint32> weights(TableSize);
        for (char32_t i = 0; i < TableSize; ++i)
            weights[i] = i < 0x80 ? quint32(asciiLower(char(i))) << 8 : computePrimaryWeight(i);
        return weights;
    }();
    return c < TableSize ? table[c] : computePrimaryWeight(c);
}

// Reads UTF-8 one code point at a time; a malformed byte stands for itself.
struct Utf8Reader
{
    const unsigned char *p;
    const unsigned char *end;

    bool next(char32_t &c)
    {
        if (p >= end)
            return false;
        const unsigned char lead = *p++;
        if (lead < 0x80) {
            c = lead;
            return true;
        }
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // A stray continuation byte (0x80 to 0xBF) announces no length, and a sequence cut short
        // by the end must not be read past it: the lead byte alone is returned and reading goes on
        // after it.
        if (extra == 0 || end - p < extra) {
            c = lead;
            return true;
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes.
        // C3 B1 gives 3, then (3 << 6) | 0x31 = 0xF1, "ñ".
        c = lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i)
            c = (c << 6) | (*p++ & 0x3F);
        return true;
    }
};

template<typename Weight>
int compareBy(const char *a, int aLength, const char *b, int bLength, Weight weight)
{
    Utf8Reader x{reinterpret_cast<const unsigned char *>(a), reinterpret_cast<const unsigned char *>(a) + aLength};
    Utf8Reader y{reinterpret_cast<const unsigned char *>(b), reinterpret_cast<const unsigned char *>(b) + bLength};
    for (;;) {
        char32_t cx = 0, cy = 0;
        const bool hasX = x.next(cx), hasY = y.next(cy);
        // When one text is the beginning of the other, the shorter sorts first.
        if (!hasX || !hasY)
            return hasX == hasY ? 0 : (hasX ? 1 : -1);
        const quint32 wx = weight(cx), wy = weight(cy);
        if (wx != wy)
            return wx < wy ? -1 : 1;
    }
}

} // namespace

int compareText(const char *a, int aLength, const char *b, int bLength)
{
    if (const int primary = compareBy(a, aLength, b, bLength, primaryWeight))
        return primary;
    // On a tie of letters, the accents decide; letter case never does.
    return compareBy(a, aLength, b, bLength, [](char32_t c) { return quint32(QChar::toLower(c)); });
}

namespace {

char32_t fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

struct Token
{
    enum Kind { Literal, AnyOne, Digit, Set, Star };
    explicit Token(Kind k, char32_t c = 0) : kind(k), ch(c) {}

    Kind kind;
    char32_t ch;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool matches(char32_t c) const
    {
        switch (kind) {
        case Literal: return fold(c) == ch;
        case AnyOne: return true;
        case Digit: return c >= U'0' && c <= U'9';
        case Set: {
            const char32_t f = fold(c);
            bool in = false;
            // Bounds are tried both as written and folded, so "[A-C]" takes "b" as well as "B".
            for (const auto &[lo, hi] : ranges)
                if ((c >= lo && c <= hi) || (f >= fold(lo) && f <= fold(hi)))
                    in = true;
            return in != negated;
        }
        case Star: break;
        }
        return false;
    }
};

std::vector<Token> parsePattern(const QList<uint> &p)
{
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'*') {
            if (tokens.empty() || tokens.back().kind != Token::Star)
                tokens.emplace_back(Token::Star);
        } else if (c == U'?') {
            tokens.emplace_back(Token::AnyOne);
        } else if (c == U'#') {
            tokens.emplace_back(Token::Digit);
        } else if (c == U'[') {
            qsizetype close = i + 1;
            while (close < p.size() && p[close] != U']')
                ++close;
            if (close >= p.size()) { // unclosed: a literal "["
                tokens.emplace_back(Token::Literal, fold(c));
                continue;
            }
            Token set(Token::Set);
            qsizetype j = i + 1;
            if (j < close && p[j] == U'!') {
                set.negated = true;
                ++j;
            }
            // "[!]" goes on with no ranges, and as a negated empty set it matches any one
            // character.
            if (j == close && !set.negated) { // "[]" matches the empty text
                i = close;
                continue;
            }
            for (; j < close; ++j) {
                // A dash makes a range only between two characters of the set: "[a-z]" is one
                // range, while "[a-]" holds "a" and "-".
                if (j + 2 < close && p[j + 1] == U'-')
                    set.ranges.emplace_back(p[j], p[j + 2]), j += 2;
                else
                    set.ranges.emplace_back(p[j], p[j]);
            }
            tokens.push_back(set);
            i = close;
        } else {
            tokens.emplace_back(Token::Literal, fold(c));
        }
    }
    return tokens;
}

} // namespace

bool likeMatches(QStringView text, QStringView pattern)
{
    const QList<uint> t = text.toUcs4();
    const std::vector<Token> tokens = parsePattern(pattern.toUcs4());

    // Greedy match with backtracking to the last star: each token other than a star takes one
    // character, so this is exact and quadratic at worst.
    qsizetype ti = 0, pi = 0, starToken = -1, starText = 0;
    const qsizetype tn = t.size(), pn = qsizetype(tokens.size());
    while (ti < tn) {
        if (pi < pn && tokens[pi].kind == Token::Star) {
            starToken = pi++;
            starText = ti;
        } else if (pi < pn && tokens[pi].matches(t[ti])) {
            ++pi;
            ++ti;
        } else if (starToken >= 0) {
            // The last star takes one more character and the tokens after it start again. For
            // "*ab" on "aab", "b" fails at index 1, so the star takes the first "a" and "ab" then
            // matches from index 1.
            pi = starToken + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    while (pi < pn && tokens[pi].kind == Token::Star)
        ++pi;
    return pi == pn;
}

QString containsPattern(const QString &needle)
{
    QString pattern = QStringLiteral("*");
    for (const QChar c : needle) {
        // A set of one character takes the wildcard literally: "a*b" becomes "*a[*]b*". A "]"
        // needs no such care, since outside a set it is a literal. An empty needle gives "**",
        // which matches every text.
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    pattern += u'*';
    return pattern;
}

} // namespace vorna
