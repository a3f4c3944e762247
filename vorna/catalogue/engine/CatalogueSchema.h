#pragma once

#include <QByteArray>

namespace vorna {

// The catalogue's schema as the program itself holds it: the statements that make the films table,
// built into the program from the one file the shipped empty catalogue and the exchange template
// are made of.
QByteArray catalogueSchema();

} // namespace vorna
