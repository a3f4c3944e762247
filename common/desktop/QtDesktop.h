#pragma once

#include "common/core/InstallLayout.h"
#include "common/desktop/Desktop.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace vorna {

// The desktop of a real run: Qt's message boxes and file dialogs, QProcess, the event loop.
class QtDesktop : public Desktop
{
public:
    // Boxes and dialogs are modal to the given window.
    void setParentWindow(QWidget *window) { m_parent = window; }
    // The program folder and the update policy of the layout; by default the executable's folder.
    void setLayout(const InstallLayout &layout) { m_layout = layout; }

    QMessageBox::StandardButton message(const MessageBox &box) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> chooseFile(FileDialog &dialog) override;
    bool startProgram(const QString &path, Window window) override;
    std::optional<int> runProgram(const QString &path, Window window, const QString &workingFolder) override;
    bool openFolder(const QString &path) override;
    void endProgram() override;
    QString programFolder() const override;
    QString documentsFolder() const override;
    bool updatesByPackageManager() const override { return m_layout && m_layout->installed(); }
    void doEvents() override;
    std::unique_ptr<ProgressBox> showProgress(const QString &label, const QString &title) override;

    // "Skin|*.skn|Todos|*.*" as Qt's "Skin (*.skn);;Todos (*.*)" filter list.
    static QStringList qtNameFilters(const QString &filter);

private:
    QPointer<QWidget> m_parent;
    std::optional<InstallLayout> m_layout;
    QElapsedTimer m_sinceEvents; // since events last ran
};

} // namespace vorna
