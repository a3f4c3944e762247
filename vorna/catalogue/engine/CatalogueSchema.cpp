/*
 * Reads the schema afresh from the program's Qt resources on each call.
 */
#include "vorna/catalogue/engine/CatalogueSchema.h"

#include <QFile>

namespace vorna {

QByteArray catalogueSchema()
{
    QFile schema(QStringLiteral(":/vorna/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    return schema.readAll();
}

} // namespace vorna
