/*
 * Plays the user from a single queue of scripted answers and logs in shown what the program shows
 * or starts. The answer methods fill the queue; a call that needs an answer first appends its
 * record to shown, then takes the front of the queue. Answers of all kinds share that queue, so
 * they must be queued in the order the program will ask. Progress boxes use no answers: they are
 * steered by the cancel fields and report back into their own record.
 */
#include "tests/support/ScriptedDesktop.h"

#include <QCoreApplication>

namespace vorna::test {

void ScriptedDesktop::answerMessage(QMessageBox::StandardButton button)
{
    m_answers.push_back({ Shown::Kind::Message, int(button) });
}

void ScriptedDesktop::answerInput(const QString &text)
{
    m_answers.push_back({ Shown::Kind::Input, text });
}

void ScriptedDesktop::answerFile(const std::optional<QString> &path, int filterIndex)
{
    // No path is stored as an invalid variant, which chooseFile reads as a cancelled dialog.
    m_answers.push_back({ Shown::Kind::File, path ? QVariant(*path) : QVariant(), filterIndex });
}

void ScriptedDesktop::answerRun(const std::optional<int> &exitCode)
{
    // No exit code is kept apart from exit code 0: runProgram returns nullopt for the first and 0
    // for the second.
    m_answers.push_back({ Shown::Kind::Run, exitCode ? QVariant(*exitCode) : QVariant() });
}

void ScriptedDesktop::answerStart(bool started)
{
    m_answers.push_back({ Shown::Kind::Start, started });
}

std::optional<ScriptedDesktop::Answer> ScriptedDesktop::take(Shown::Kind kind, const QString &what)
{
    // Only the front is looked at, and an answer of another kind stays there. With a message
    // answer in front, a file dialog is noted as a problem and the next message box still gets its
    // answer.
    if (m_answers.empty() || m_answers.front().kind != kind) {
        m_problems << QStringLiteral("no scripted answer for %1").arg(what);
        return std::nullopt;
    }
    Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QList<MessageBox> ScriptedDesktop::messages() const
{
    QList<MessageBox> boxes;
    for (const Shown &s : shown)
        if (s.kind == Shown::Kind::Message)
            boxes << s.box;
    return boxes;
}

QStringList ScriptedDesktop::programsStarted() const
{
    QStringList programs;
    for (const Shown &s : shown)
        if (s.kind == Shown::Kind::Start || s.kind == Shown::Kind::Run)
            programs << s.program;
    return programs;
}

QStringList ScriptedDesktop::foldersOpened() const
{
    QStringList folders;
    for (const Shown &s : shown)
        if (s.kind == Shown::Kind::Folder)
            folders << s.program;
    return folders;
}

bool ScriptedDesktop::openFolder(const QString &path)
{
    Shown s(Shown::Kind::Folder);
    s.program = path;
    shown << s;
    return true;
}

QMessageBox::StandardButton ScriptedDesktop::message(const MessageBox &box)
{
    Shown s(Shown::Kind::Message);
    s.box = box;
    shown << s;
    const auto answer = take(Shown::Kind::Message, QStringLiteral("message \"%1\"").arg(box.text));
    // An unscripted question is declined when it offers No; any other box gets Ok.
    if (!answer)
        return (box.buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    return static_cast<QMessageBox::StandardButton>(answer->value.toInt());
}

QString ScriptedDesktop::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Shown s(Shown::Kind::Input);
    s.prompt = prompt;
    s.title = title;
    s.defaultText = defaultText;
    shown << s;
    const auto answer = take(Shown::Kind::Input, QStringLiteral("input box \"%1\"").arg(prompt));
    return answer ? answer->value.toString() : QString();
}

std::optional<QString> ScriptedDesktop::chooseFile(FileDialog &dialog)
{
    Shown s(Shown::Kind::File);
    // Copied before the answer changes filterIndex, so the record keeps the filter that the
    // program offered.
    s.file = dialog;
    shown << s;
    const auto answer = take(Shown::Kind::File, QStringLiteral("file dialog \"%1\"").arg(dialog.title));
    if (!answer || answer->value.isNull())
        return std::nullopt;
    if (answer->filterIndex > 0)
        dialog.filterIndex = answer->filterIndex;
    return answer->value.toString();
}

bool ScriptedDesktop::startProgram(const QString &path, Window window)
{
    Shown s(Shown::Kind::Start);
    s.program = path;
    s.window = window;
    shown << s;
    // Starting is answered only when a test scripted it; otherwise the start succeeds.
    if (!m_answers.empty() && m_answers.front().kind == Shown::Kind::Start) {
        const bool started = m_answers.front().value.toBool();
        m_answers.pop_front();
        return started;
    }
    return true;
}

std::optional<int> ScriptedDesktop::runProgram(const QString &path, Window window, const QString &workingFolder)
{
    Shown s(Shown::Kind::Run);
    s.program = path;
    s.window = window;
    s.workingFolder = workingFolder;
    shown << s;
    const auto answer = take(Shown::Kind::Run, QStringLiteral("run \"%1\"").arg(path));
    if (!answer || answer->value.isNull())
        return std::nullopt;
    return answer->value.toInt();
}

void ScriptedDesktop::endProgram()
{
    // Control returns to the caller: the program's code after this call still runs in a test.
    shown << Shown(Shown::Kind::End);
    m_ended = true;
}

void ScriptedDesktop::doEvents()
{
    QCoreApplication::processEvents();
}

std::unique_ptr<ProgressBox> ScriptedDesktop::showProgress(const QString &label, const QString &title)
{
    // Holds an index and not a pointer to its record, because shown may move its elements as later
    // records are appended.
    class Box : public ProgressBox
    {
    public:
        Box(ScriptedDesktop &desktop, qsizetype index)
            : m_desktop(desktop)
            , m_index(index)
        { }
        ~Box() override
        {
            // The box may outlive its record when a test calls clear() while the work still runs.
            if (m_index < m_desktop.shown.size())
                m_desktop.shown[m_index].closed = true;
        }
        bool keepGoing() override { return m_desktop.progressLook(m_index); }

    private:
        ScriptedDesktop &m_desktop;
        qsizetype m_index;
    };
    Shown s(Shown::Kind::Progress);
    s.box = { label, title };
    shown << s;
    return std::make_unique<Box>(*this, shown.size() - 1);
}

bool ScriptedDesktop::progressLook(qsizetype index)
{
    // Looks count from 1: with cancelProgressAt at 3 the first two looks return true, the third
    // and later ones false. A record that is gone counts as look 0.
    const int looks = index < shown.size() ? ++shown[index].looks : 0;
    // Events run before the cancel fields are read, so a handler can still cancel at this very
    // look. They may also clear shown, which is why the index is checked again below.
    QCoreApplication::processEvents();
    const bool watched
        = cancelProgressOf.isEmpty() || (index < shown.size() && shown[index].box.text == cancelProgressOf);
    return !cancelProgressAt || !watched || looks < *cancelProgressAt;
}

} // namespace vorna::test
