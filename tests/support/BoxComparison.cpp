/*
 * Gives Qt Test a printable form of a message box; qstrdup allocates it because Qt Test frees the
 * text with delete[].
 */
#include "tests/support/BoxComparison.h"

#include <QByteArray>

namespace vorna {

char *toString(const MessageBox &box)
{
    return qstrdup(QStringLiteral("{\"%1\", \"%2\", icon %3, buttons %4}")
                       .arg(box.text, box.title)
                       .arg(int(box.icon))
                       .arg(int(box.buttons))
                       .toUtf8()
                       .constData());
}

} // namespace vorna
