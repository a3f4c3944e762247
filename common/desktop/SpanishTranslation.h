#pragma once

class QCoreApplication;

namespace vorna {

// Loads Qt's own Spanish texts, so that standard buttons and dialogs read "Sí", "Aceptar",
// "Cancelar". Missing translations leave Qt's English texts.
void installSpanishTranslation(QCoreApplication &application);

} // namespace vorna
