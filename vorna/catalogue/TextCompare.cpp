#include "vorna/catalogue/TextCompare.h"

#include <QChar>
#include <QList>

#include <vector>

namespace vorna {

namespace {

bool isAscii(const char *s, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The letter a character sorts with: its base letter, lower case. ASCII letters keep their code
// point shifted by 8 bits, so the weights of ASCII text order exactly as its lower-case bytes.
quint32 primaryWeight(char32_t c)
{
    if (c < 0x80)
        return quint32(asciiLower(char(c))) << 8;
    char32_t base = c;
    if (QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        if (!parts.isEmpty())
            base = parts.at(0).isHighSurrogate() && parts.size() > 1
                       ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                       : parts.at(0).unicode();
    }
    const char32_t lower = QChar::toLower(base);
    if ((c == 0xF1 || c == 0xD1) && lower == U'n')
        return (quint32(U'n') << 8) | 0x80; // ñ: after every n, before o
    return quint32(lower) << 8;
}

void weights(const char *s, int n, std::vector<quint32> &primary, std::vector<quint32> &secondary)
{
    const QString text = QString::fromUtf8(s, n);
    for (char32_t c : text.toUcs4()) {
        primary.push_back(primaryWeight(c));
        secondary.push_back(QChar::toLower(c));
    }
}

} // namespace

int compareText(const char *a, int aLength, const char *b, int bLength)
{
    if (isAscii(a, aLength) && isAscii(b, bLength)) {
        const int n = std::min(aLength, bLength);
        for (int i = 0; i < n; ++i) {
            const char x = asciiLower(a[i]);
            const char y = asciiLower(b[i]);
            if (x != y)
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        }
        return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
    }
    std::vector<quint32> aPrimary, aSecondary, bPrimary, bSecondary;
    weights(a, aLength, aPrimary, aSecondary);
    weights(b, bLength, bPrimary, bSecondary);
    if (aPrimary != bPrimary)
        return aPrimary < bPrimary ? -1 : 1;
    if (aSecondary != bSecondary)
        return aSecondary < bSecondary ? -1 : 1;
    return 0;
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
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    pattern += u'*';
    return pattern;
}

} // namespace vorna
