#include "vorna/catalogue/engine/TextCompare.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace vorna {

namespace {

constexpr char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The letter a character sorts with: its base letter, lower case. Weights are code points shifted
// by 8 bits, so ASCII text orders exactly as its lower-case bytes and "ñ" fits between "n" and "o".
quint32 computePrimaryWeight(char32_t c)
{
    char32_t base = c;
    if (QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        if (!parts.isEmpty())
            base = parts.at(0).isHighSurrogate() && parts.size() > 1 ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                                                     : parts.at(0).unicode();
    }
    const char32_t lower = QChar::toLower(base);
    if ((c == 0xF1 || c == 0xD1) && lower == U'n')
        return (quint32(U'n') << 8) | 0x80;
    return quint32(lower) << 8;
}

// Latin letters are looked up; the rest is worked out when met.
constexpr char32_t TableSize = 0x250;

struct Weights
{
    std::vector<quint32> primary; // the base letter
    std::vector<char32_t> lower; // the letter itself, lower case

    static const Weights &latin()
    {
        static const Weights table = [] {
            Weights weights;
            for (char32_t i = 0; i < TableSize; ++i) {
                weights.primary.push_back(i < 0x80 ? quint32(asciiLower(char(i))) << 8 : computePrimaryWeight(i));
                weights.lower.push_back(QChar::toLower(i));
            }
            return weights;
        }();
        return table;
    }

    quint32 primaryOf(char32_t c) const { return c < TableSize ? primary[c] : computePrimaryWeight(c); }
    char32_t lowerOf(char32_t c) const { return c < TableSize ? lower[c] : QChar::toLower(c); }
};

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
        if (extra == 0 || end - p < extra) {
            c = lead;
            return true;
        }
        c = lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i)
            c = (c << 6) | (*p++ & 0x3F);
        return true;
    }
};

// Letters by their base letter; on a tie of every letter, the first difference of accents.
// Both walk the same characters, so one pass finds both.
int compareLetters(Utf8Reader x, Utf8Reader y)
{
    const Weights &weights = Weights::latin();
    int accents = 0;
    for (;;) {
        char32_t cx = 0, cy = 0;
        const bool hasX = x.next(cx), hasY = y.next(cy);
        if (!hasX || !hasY)
            return hasX == hasY ? accents : (hasX ? 1 : -1);
        if (cx == cy)
            continue;
        const quint32 wx = weights.primaryOf(cx), wy = weights.primaryOf(cy);
        if (wx != wy)
            return wx < wy ? -1 : 1;
        if (accents == 0) {
            // Letter case never decides.
            const char32_t lx = weights.lowerOf(cx), ly = weights.lowerOf(cy);
            if (lx != ly)
                accents = lx < ly ? -1 : 1;
        }
    }
}

} // namespace

int compareText(const char *a, int aLength, const char *b, int bLength)
{
    // Plain ASCII weighs as its lower-case byte in both passes below: the run both texts share
    // is passed over, and a first difference between two ASCII bytes decides at once.
    const int common = std::min(aLength, bLength);
    int i = 0;
    static constexpr auto lower = [] {
        std::array<unsigned char, 128> table {};
        for (int c = 0; c < 128; ++c)
            table[size_t(c)] = static_cast<unsigned char>(asciiLower(char(c)));
        return table;
    }();
    for (; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) & 0x80)
            break;
        if (lower[x] != lower[y])
            return lower[x] < lower[y] ? -1 : 1;
    }
    if (i == common)
        return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
    const auto *x = reinterpret_cast<const unsigned char *>(a), *y = reinterpret_cast<const unsigned char *>(b);
    return compareLetters({ x + i, x + aLength }, { y + i, y + bLength });
}

namespace {

char32_t fold(char32_t c)
{
    if (c < 0x80)
        return char32_t(asciiLower(char(c)));
    return QChar::toCaseFolded(c);
}

} // namespace

struct LikePattern::Token
{
    enum Kind { Literal, AnyOne, Digit, Set, Star };
    explicit Token(Kind k, char32_t c = 0)
        : kind(k)
        , ch(c)
    { }

    Kind kind;
    char32_t ch;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool matches(char32_t c) const
    {
        switch (kind) {
        case Literal:
            return fold(c) == ch;
        case AnyOne:
            return true;
        case Digit:
            return c >= U'0' && c <= U'9';
        case Set: {
            const char32_t f = fold(c);
            bool in = false;
            for (const auto &[lo, hi] : ranges)
                if ((c >= lo && c <= hi) || (f >= fold(lo) && f <= fold(hi)))
                    in = true;
            return in != negated;
        }
        case Star:
            break;
        }
        return false;
    }
};

LikePattern::LikePattern(QStringView pattern)
{
    const QList<uint> p = pattern.toUcs4();
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'*') {
            if (m_tokens.empty() || m_tokens.back().kind != Token::Star)
                m_tokens.emplace_back(Token::Star);
        } else if (c == U'?') {
            m_tokens.emplace_back(Token::AnyOne);
        } else if (c == U'#') {
            m_tokens.emplace_back(Token::Digit);
        } else if (c == U'[') {
            qsizetype close = i + 1;
            while (close < p.size() && p[close] != U']')
                ++close;
            if (close >= p.size()) { // unclosed: a literal "["
                m_tokens.emplace_back(Token::Literal, fold(c));
                continue;
            }
            Token set(Token::Set);
            qsizetype j = i + 1;
            if (j < close && p[j] == U'!') {
                set.negated = true;
                ++j;
            }
            if (j == close && !set.negated) { // "[]" matches the empty text
                i = close;
                continue;
            }
            for (; j < close; ++j) {
                if (j + 2 < close && p[j + 1] == U'-')
                    set.ranges.emplace_back(p[j], p[j + 2]), j += 2;
                else
                    set.ranges.emplace_back(p[j], p[j]);
            }
            // A set of one character is that character.
            if (!set.negated && set.ranges.size() == 1 && set.ranges[0].first == set.ranges[0].second)
                m_tokens.emplace_back(Token::Literal, fold(set.ranges[0].first));
            else
                m_tokens.push_back(set);
            i = close;
        } else {
            m_tokens.emplace_back(Token::Literal, fold(c));
        }
    }
    findNeedle();
}

LikePattern::~LikePattern() = default;

void LikePattern::findNeedle()
{
    // "*abc*", the shape of every search, is a search for a run of characters.
    if (m_tokens.size() < 3 || m_tokens.front().kind != Token::Star || m_tokens.back().kind != Token::Star)
        return;
    for (size_t i = 1; i + 1 < m_tokens.size(); ++i) {
        if (m_tokens[i].kind != Token::Literal)
            return;
        m_needle.push_back(m_tokens[i].ch);
    }
}

bool LikePattern::runAt(const unsigned char *text, const unsigned char *end) const
{
    Utf8Reader reader { text, end };
    char32_t c = 0;
    for (const char32_t wanted : m_needle)
        if (!reader.next(c) || fold(c) != wanted)
            return false;
    return true;
}

bool LikePattern::contains(const unsigned char *text, const unsigned char *end) const
{
    const char32_t first = m_needle.front();
    // A first character that only its two ASCII bytes can stand for (no other character folds to
    // it, as the Kelvin sign does to "k" and the long s to "s") is looked for with memchr, in both
    // cases at once; each finding is kept until the walk has passed it.
    if (first < 0x80 && first != U'k' && first != U's') {
        const auto lower = static_cast<unsigned char>(first);
        const auto upper = static_cast<unsigned char>(lower >= 'a' && lower <= 'z' ? lower - 'a' + 'A' : lower);
        const unsigned char *nextLower = nullptr, *nextUpper = nullptr; // none looked for yet
        auto find = [&](const unsigned char *&next, unsigned char byte) {
            if (!next || next < text) {
                const void *found = std::memchr(text, byte, size_t(end - text));
                next = found ? static_cast<const unsigned char *>(found) : end;
            }
        };
        while (text < end) {
            find(nextLower, lower);
            find(nextUpper, upper);
            text = std::min(nextLower, nextUpper);
            if (text == end)
                return false;
            if (runAt(text, end))
                return true;
            ++text;
        }
        return false;
    }
    while (text < end) {
        // Plain ASCII that cannot start the run is passed over without decoding.
        if (*text < 0x80 && char32_t(asciiLower(char(*text))) != first) {
            ++text;
            continue;
        }
        if (runAt(text, end))
            return true;
        Utf8Reader reader { text, end };
        char32_t c = 0;
        reader.next(c);
        text = reader.p;
    }
    return false;
}

bool LikePattern::matches(const char *utf8, int length) const
{
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8);
    const unsigned char *const end = begin + length;
    if (!m_needle.empty())
        return contains(begin, end);

    // Greedy match with backtracking to the last star: each token other than a star takes one
    // character, so this is exact and quadratic at worst.
    const unsigned char *text = begin;
    const unsigned char *starText = nullptr;
    size_t pi = 0, starToken = 0;
    bool star = false;
    const size_t pn = m_tokens.size();
    while (text < end) {
        if (pi < pn && m_tokens[pi].kind == Token::Star) {
            star = true;
            starToken = pi++;
            starText = text;
            continue;
        }
        Utf8Reader reader { text, end };
        char32_t c = 0;
        reader.next(c);
        if (pi < pn && m_tokens[pi].matches(c)) {
            ++pi;
            text = reader.p;
        } else if (star) {
            pi = starToken + 1;
            Utf8Reader skip { starText, end };
            skip.next(c);
            text = starText = skip.p;
        } else {
            return false;
        }
    }
    while (pi < pn && m_tokens[pi].kind == Token::Star)
        ++pi;
    return pi == pn;
}

bool LikePattern::matches(QStringView text) const
{
    const QByteArray utf8 = text.toUtf8();
    return matches(utf8.constData(), int(utf8.size()));
}

bool likeMatches(QStringView text, QStringView pattern)
{
    return LikePattern(pattern).matches(text);
}

QString containsPattern(const QString &needle)
{
    QString pattern = QStringLiteral("*");
    for (const QChar c : needle) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    pattern += u'*';
    return pattern;
}

} // namespace vorna
