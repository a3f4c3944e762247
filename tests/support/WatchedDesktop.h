#pragma once

#include "tests/support/ScriptedDesktop.h"

#include <functional>

namespace vorna::test {

// A desktop that lets a test look at the window each time the program yields, shows a box or its
// long work looks up, and act once a file has been chosen.
class WatchedDesktop : public ScriptedDesktop
{
public:
    using ScriptedDesktop::ScriptedDesktop;
    std::function<void()> beforeDoEvents;
    std::function<void(const MessageBox &)> beforeMessage;
    std::function<void()> afterFileChosen;
    std::function<void()> beforeProgressLook;

    void doEvents() override;
    QMessageBox::StandardButton message(const MessageBox &box) override;
    std::optional<QString> chooseFile(FileDialog &dialog) override;

protected:
    bool progressLook(qsizetype index) override;
};

} // namespace vorna::test
