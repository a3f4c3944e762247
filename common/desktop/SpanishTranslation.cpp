/*
 * Loads Qt's base translation from Qt's own folder. The translator belongs to the application,
 * because it must live as long as its texts are used.
 */
#include "common/desktop/SpanishTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vorna {

void installSpanishTranslation(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace vorna
