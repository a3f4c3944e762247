#pragma once

#include "common/desktop/Desktop.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <optional>

namespace vorna::test {

// What the program showed or asked for, in order.
struct Shown
{
    enum class Kind { Message, Input, File, Start, Run, End, Progress, Folder };
    explicit Shown(Kind k)
        : kind(k)
    { }

    Kind kind;
    MessageBox box; // Message; Progress: its label as the text, and its title
    QString prompt; // Input
    QString title; // Input
    QString defaultText; // Input
    FileDialog file; // File
    QString program; // Start, Run; Folder: the folder shown
    QString workingFolder; // Run
    Desktop::Window window = Desktop::Window::Normal;
    int looks = 0; // Progress: the times the work looked up
    bool closed = false; // Progress: the box went
};

// A desktop for tests: every box, dialog and program start takes the next scripted answer and is
// recorded exactly. A call without a fitting answer is recorded in problems() and answered with
// Cancel or No.
class ScriptedDesktop : public Desktop
{
public:
    explicit ScriptedDesktop(QString folder = {})
        : m_folder(std::move(folder))
    { }

    void setProgramFolder(const QString &folder) { m_folder = folder; }

    // Queue answers, taken in order.
    void answerMessage(QMessageBox::StandardButton button);
    void answerInput(const QString &text);
    // A chosen file; a filter entry from 1 tells the one the user picked, 0 keeps the offered one.
    void answerFile(const std::optional<QString> &path, int filterIndex = 0);
    void answerRun(const std::optional<int> &exitCode);
    void answerStart(bool started);

    // The look of work at which the user presses Cancelar in its progress box; none: never. With a
    // label, only in the box of that label.
    std::optional<int> cancelProgressAt;
    QString cancelProgressOf;

    QList<Shown> shown;
    bool ended() const { return m_ended; }
    const QStringList &problems() const { return m_problems; }
    int pendingAnswers() const { return int(m_answers.size()); }

    // The boxes shown so far, and forgetting them.
    QList<MessageBox> messages() const;
    QStringList programsStarted() const;
    QStringList foldersOpened() const;
    void clear() { shown.clear(); }

    QMessageBox::StandardButton message(const MessageBox &box) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> chooseFile(FileDialog &dialog) override;
    bool startProgram(const QString &path, Window window) override;
    std::optional<int> runProgram(const QString &path, Window window, const QString &workingFolder) override;
    bool openFolder(const QString &path) override;
    void endProgram() override;
    QString programFolder() const override { return m_folder; }
    QString documentsFolder() const override { return documents.isEmpty() ? m_folder : documents; }
    // The user's Documents folder of an installed layout; empty: the program folder.
    QString documents;
    bool updatesByPackageManager() const override { return packageManaged; }
    // An installation that the package manager updates.
    bool packageManaged = false;
    void doEvents() override;
    std::unique_ptr<ProgressBox> showProgress(const QString &label, const QString &title) override;

protected:
    // The work shown by the progress box shown[index] looks up: events run; false to cancel.
    virtual bool progressLook(qsizetype index);

private:
    struct Answer
    {
        Shown::Kind kind;
        QVariant value;
        int filterIndex = 0; // File
    };
    std::optional<Answer> take(Shown::Kind kind, const QString &what);

    QString m_folder;
    std::deque<Answer> m_answers;
    QStringList m_problems;
    bool m_ended = false;
};

} // namespace vorna::test
