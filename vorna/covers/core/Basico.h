#pragma once

#include <QString>

namespace vorna::Basico {

// The path of the cover temp file: empty until the first cover is read, then always that path.
extern QString fichero_caratula;

} // namespace vorna::Basico
