/*
 * Each override calls the test's hook, when one is set, and then the scripted base; chooseFile
 * alone turns that order round.
 */
#include "tests/support/WatchedDesktop.h"

namespace vorna::test {

void WatchedDesktop::doEvents()
{
    if (beforeDoEvents)
        beforeDoEvents();
    ScriptedDesktop::doEvents();
}

QMessageBox::StandardButton WatchedDesktop::message(const MessageBox &box)
{
    if (beforeMessage)
        beforeMessage(box);
    return ScriptedDesktop::message(box);
}

std::optional<QString> WatchedDesktop::chooseFile(FileDialog &dialog)
{
    // The hook runs after the choice but before the path is returned, so the caller has not used
    // it yet.
    std::optional<QString> chosen = ScriptedDesktop::chooseFile(dialog);
    if (afterFileChosen)
        afterFileChosen();
    return chosen;
}

bool WatchedDesktop::progressLook(qsizetype index)
{
    if (beforeProgressLook)
        beforeProgressLook();
    return ScriptedDesktop::progressLook(index);
}

} // namespace vorna::test
