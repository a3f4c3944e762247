#pragma once

#include "common/desktop/QtDesktop.h"

namespace vorna::bench {

// The real desktop with the benchmark's program folder: every box is answered at once (Yes where
// it is offered, else OK), no program is started and nothing ends the process.
class BenchDesktop : public QtDesktop
{
public:
    explicit BenchDesktop(QString folder)
        : m_folder(std::move(folder))
    { }
    QString programFolder() const override { return m_folder; }
    QMessageBox::StandardButton message(const MessageBox &box) override
    {
        return (box.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    bool startProgram(const QString &, Window) override { return true; }
    void endProgram() override { }

private:
    QString m_folder;
};

} // namespace vorna::bench
