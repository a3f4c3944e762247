#pragma once

#include <QString>

namespace vorna::tellico {

// The text of a paragraph field, which Tellico holds as HTML (line breaks as <br/>), as plain text
// with the line breaks the notes box stores (LF): <br> and the ends of blocks (p, div, li...)
// break the line, script and style are dropped with what they hold, every other tag is dropped,
// character references and the common named entities are decoded, and line breaks in the text are
// kept. A "<" or "&" that starts no tag or entity is text, and so is a reference to a control
// character or to no character. Nothing is ever loaded from the HTML.
QString plainText(QStringView html);

} // namespace vorna::tellico
