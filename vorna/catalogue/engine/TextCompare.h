#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace vorna {

// The catalogue's text order: letter case ignored for every letter, accented ones included;
// an accented letter sorts with its base letter, after it on a tie; "ñ" sorts between "n" and "o".
// Works on UTF-8, with a fast path for plain ASCII.
int compareText(const char *a, int aLength, const char *b, int bLength);

// The engine's "like": "*" any run of characters, "?" one character, "#" one digit, "[...]" a set
// ("[a-z]" a range, "[!...]" the complement; "[*]" is a literal "*"). Letter case is ignored.
// An unclosed "[" stands for itself.
bool likeMatches(QStringView text, QStringView pattern);

// A "like" pattern read once, for matching many texts.
class LikePattern
{
public:
    explicit LikePattern(QStringView pattern);
    ~LikePattern();
    LikePattern(const LikePattern &) = delete;
    LikePattern &operator=(const LikePattern &) = delete;

    bool matches(const char *utf8, int length) const;
    bool matches(QStringView text) const;

private:
    struct Token;
    void findNeedle();
    bool contains(const unsigned char *text, const unsigned char *end) const;
    // Whether the needle's run starts at text.
    bool runAt(const unsigned char *text, const unsigned char *end) const;

    std::vector<Token> m_tokens;
    std::vector<char32_t> m_needle; // the run of a "*run*" pattern, folded
};

// A "like" pattern that finds text containing needle as a run of characters, every character of
// the needle taken literally.
QString containsPattern(const QString &needle);

} // namespace vorna
