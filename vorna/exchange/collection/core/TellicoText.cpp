#include "vorna/exchange/collection/core/TellicoText.h"

#include <QHash>

#include <array>

namespace vorna::tellico {

namespace {

// HTML's names of U+00A0 to U+00FF, in order.
constexpr std::array<const char *, 96> Latin1Names { "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar",
    "sect", "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute",
    "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave",
    "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash",
    "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml",
    "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth",
    "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml",
    "yacute", "thorn", "yuml" };

const QHash<QString, char32_t> &entities()
{
    static const QHash<QString, char32_t> names = [] {
        QHash<QString, char32_t> all { { QStringLiteral("amp"), U'&' }, { QStringLiteral("lt"), U'<' },
            { QStringLiteral("gt"), U'>' }, { QStringLiteral("quot"), U'"' }, { QStringLiteral("apos"), U'\'' },
            { QStringLiteral("ndash"), U'–' }, { QStringLiteral("mdash"), U'—' }, { QStringLiteral("lsquo"), U'‘' },
            { QStringLiteral("rsquo"), U'’' }, { QStringLiteral("sbquo"), U'‚' }, { QStringLiteral("ldquo"), U'“' },
            { QStringLiteral("rdquo"), U'”' }, { QStringLiteral("bdquo"), U'„' }, { QStringLiteral("hellip"), U'…' },
            { QStringLiteral("euro"), U'€' }, { QStringLiteral("bull"), U'•' }, { QStringLiteral("trade"), U'™' },
            { QStringLiteral("OElig"), U'Œ' }, { QStringLiteral("oelig"), U'œ' } };
        for (size_t i = 0; i < Latin1Names.size(); ++i)
            all.insert(QLatin1String(Latin1Names[i]), char32_t(0xA0 + i));
        // Plain text has no use for a space that must not break.
        all[QStringLiteral("nbsp")] = U' ';
        return all;
    }();
    return names;
}

// Tags that end a line, opening or closing.
bool isBlock(QStringView tag)
{
    static const QStringList blocks { QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("li"),
        QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("dd"),
        QStringLiteral("tr"), QStringLiteral("table"), QStringLiteral("blockquote"), QStringLiteral("pre"),
        QStringLiteral("hr"), QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"), QStringLiteral("h6") };
    return blocks.contains(tag);
}

// The character a reference names, or 0 for one that names none, or a control character that
// plain text has no place for.
char32_t referenced(QStringView name)
{
    if (!name.startsWith(QLatin1Char('#')))
        return entities().value(name.toString(), 0);
    bool ok = false;
    const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
    const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
    if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    if (code == '\t' || code == '\n' || code == '\r')
        return code == '\t' ? U'\t' : U'\n';
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
        return 0;
    return char32_t(code);
}

class Converter
{
public:
    explicit Converter(QStringView html)
        : m_html(html)
    { }

    QString run()
    {
        while (m_at < m_html.size()) {
            const QChar c = m_html[m_at];
            if (c == QLatin1Char('<') && tag())
                continue;
            if (c == QLatin1Char('&') && entity())
                continue;
            ++m_at;
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // CR LF is one break; a break right after a tag's own is the same break.
                if (c == QLatin1Char('\r') && m_at < m_html.size() && m_html[m_at] == QLatin1Char('\n'))
                    ++m_at;
                if (!m_broke)
                    m_text += QLatin1Char('\n');
                m_broke = false;
                continue;
            }
            m_text += c;
            m_broke = false;
        }
        return m_text.trimmed();
    }

private:
    // A tag, a comment or a declaration at m_at: skipped, a line broken for <br> and blocks.
    bool tag()
    {
        const QStringView rest = m_html.mid(m_at + 1);
        if (rest.startsWith(QLatin1String("!--"))) {
            const qsizetype end = m_html.indexOf(QLatin1String("-->"), m_at + 4);
            m_at = end < 0 ? m_html.size() : end + 3;
            return true;
        }
        const bool closing = rest.startsWith(QLatin1Char('/'));
        const QStringView named = closing ? rest.mid(1) : rest;
        if (named.isEmpty() || !(named[0].isLetter() || named[0] == QLatin1Char('!') || named[0] == QLatin1Char('?')))
            return false;
        const qsizetype end = m_noClose ? -1 : m_html.indexOf(QLatin1Char('>'), m_at + 1);
        if (end < 0) {
            // No later "<" can start a tag either: each is text, without a search of its own.
            m_noClose = true;
            return false;
        }
        qsizetype length = 0;
        while (length < named.size() && named[length].isLetterOrNumber())
            ++length;
        const QString name = named.left(length).toString().toLower();
        m_at = end + 1;
        if (name == QLatin1String("br")) {
            m_text += QLatin1Char('\n');
            m_broke = true;
        } else if (isBlock(name)) {
            if (!m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n')))
                m_text += QLatin1Char('\n');
            m_broke = true;
        } else if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
            const qsizetype close = m_html.indexOf(QLatin1String("</") + name, m_at, Qt::CaseInsensitive);
            const qsizetype after = close < 0 ? -1 : m_html.indexOf(QLatin1Char('>'), close);
            m_at = after < 0 ? m_html.size() : after + 1;
        }
        return true;
    }

    // A character reference or named entity at m_at, decoded.
    bool entity()
    {
        // The longest reference taken: "&#x10FFFF;" and the names above fit.
        constexpr qsizetype Longest = 10;
        const qsizetype length = m_html.mid(m_at + 1, Longest + 1).indexOf(QLatin1Char(';'));
        if (length < 0)
            return false;
        const char32_t code = referenced(m_html.mid(m_at + 1, length));
        if (code == 0)
            return false;
        m_text += QString::fromUcs4(&code, 1);
        m_broke = false;
        m_at += length + 2;
        return true;
    }

    QStringView m_html;
    qsizetype m_at = 0;
    QString m_text;
    // Whether the last thing written was a tag's line break.
    bool m_broke = false;
    bool m_noClose = false;
};

} // namespace

QString plainText(QStringView html)
{
    return Converter(html).run();
}

} // namespace vorna::tellico
