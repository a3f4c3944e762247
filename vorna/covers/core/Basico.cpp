/*
 * Defines the one shared cover path, empty at program start.
 */
#include "vorna/covers/core/Basico.h"

namespace vorna::Basico {

QString fichero_caratula;

} // namespace vorna::Basico
