/*
 * Defines the path that cover reading, enlarging and saving share.
 */
#include "vorna/covers/Basico.h"

namespace vorna::Basico {

QString fichero_caratula;

} // namespace vorna::Basico
