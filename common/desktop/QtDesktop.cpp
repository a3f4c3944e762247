/*
 * Carries out the Desktop interface with Qt's dialogs, processes and event loop. Dialogs take the
 * window set as parent, and the folder questions are answered from the install layout when one is
 * set. The calls that wait, such as dialogs and runProgram, run a nested event loop, so other
 * slots of the program can run before they return. Long work keeps the window alive through
 * doEvents or a progress box's keepGoing.
 */
#include "common/desktop/QtDesktop.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

namespace vorna {

namespace {

// How long work goes on before its progress box appears.
constexpr int ProgressShownAfterMs = 500;

// Qt's progress dialog with a busy bar, shown modal to the window once the work has lasted a moment.
class QtProgressBox : public ProgressBox
{
public:
    // Minimum and maximum both 0 make Qt draw a busy bar without a percentage.
    QtProgressBox(const QString &label, const QString &title, QWidget *parent)
        : m_dialog(label, QStringLiteral("Cancelar"), 0, 0, parent)
    {
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(ProgressShownAfterMs);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_since.start();
    }

    bool keepGoing() override
    {
        // No progress value is ever set, so the box is shown from here once its time has come: a
        // call after 480 ms leaves it hidden, one after 520 ms shows it.
        if (!m_dialog.isVisible() && m_dialog.minimumDuration() <= m_since.elapsed())
            m_dialog.show();
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_since;
};

} // namespace

QMessageBox::StandardButton QtDesktop::message(const MessageBox &box)
{
    QString text = box.text;
    // Qt's text box breaks lines at a line feed, while the program's texts use the carriage
    // return. The change is made on a copy, as the caller's box is const.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox dialog(box.icon, box.title, text, box.buttons, m_parent);
    if (box.defaultButton != QMessageBox::NoButton)
        dialog.setDefaultButton(box.defaultButton);
    // button() gives null for a button the box does not have, so a caption for such a button is
    // passed over.
    for (auto it = box.buttonTexts.cbegin(); it != box.buttonTexts.cend(); ++it)
        if (QAbstractButton *button = dialog.button(it.key()))
            button->setText(it.value());
    return static_cast<QMessageBox::StandardButton>(dialog.exec());
}

QString QtDesktop::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // An accepted empty text and a cancelled box both come back as empty text, so a caller cannot
    // tell them apart.
    return ok ? text : QString();
}

QStringList QtDesktop::qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes description and patterns two at a time; a last description without patterns is
    // dropped. "Imagen|*.bmp;*.jpg" becomes "Imagen (*.bmp *.jpg)", because Qt separates patterns
    // by spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters;
}

std::optional<QString> QtDesktop::chooseFile(FileDialog &settings)
{
    const bool save = settings.mode == FileDialog::Mode::Save;
    QFileDialog dialog(m_parent, settings.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Saving onto an existing file replaces it without a question, as the commands expect.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!settings.initDir.isEmpty())
        dialog.setDirectory(settings.initDir);
    const QStringList filters = qtNameFilters(settings.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1 and the list from 0, so 2 selects filters[1]. An index outside
        // the list, such as 0, falls back to the first entry.
        dialog.selectNameFilter(filters.value(settings.filterIndex - 1, filters.first()));
    }
    dialog.setDefaultSuffix(settings.defaultExt);
    if (!settings.fileName.isEmpty())
        dialog.selectFile(settings.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // With the details hidden, the dialog may name the chosen filter by its description alone.
    const QString chosenFilter = dialog.selectedNameFilter();
    // Accepts the full filter or its description alone: "Skin" matches "Skin (*.skn)" through the
    // prefix "Skin (". The first match wins, and without a match filterIndex keeps the value it
    // came with.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == chosenFilter || filters[i].startsWith(chosenFilter + QLatin1String(" ("))) {
            settings.filterIndex = int(i) + 1;
            break;
        }
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

bool QtDesktop::startProgram(const QString &path, Window)
{
    // A detached program gets its own window; Qt has no portable way to start one hidden.
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

QString QtDesktop::documentsFolder() const
{
    if (!m_layout || !m_layout->installed())
        return programFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A Documents folder that is not set or not there would leave the dialog without a start, so
    // the home folder takes its place.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool QtDesktop::openFolder(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<int> QtDesktop::runProgram(const QString &path, Window, const QString &workingFolder)
{
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(workingFolder.isEmpty() ? QFileInfo(path).absolutePath() : workingFolder);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start never emits finished, so the loop must be ended here. Other
    // errors do not end it: after a crash, finished still comes.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    // A failed start may already have been reported inside start(). The quit() would then have
    // come before exec() and been lost, and the loop would wait for ever.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // A process that never ran still reports NormalExit, its initial value, so the failed start
    // needs a test of its own.
    if (process.exitStatus() != QProcess::NormalExit || process.error() == QProcess::FailedToStart)
        return std::nullopt;
    return process.exitCode();
}

void QtDesktop::endProgram()
{
    // Only asks the event loop to end with code 0; this call returns and the caller's code goes
    // on.
    QCoreApplication::exit(0);
}

QString QtDesktop::programFolder() const
{
    if (m_layout)
        return m_layout->programFolder;
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

void QtDesktop::doEvents()
{
    // A loop that lets events run for each row of thousands would spend most of its time looking
    // for events that come at a person's pace: they run at most once a couple of milliseconds.
    constexpr qint64 EventsEveryNanoseconds = 2'000'000;
    // The timer is invalid until the first call, so that one always lets events run.
    if (m_sinceEvents.isValid() && m_sinceEvents.nsecsElapsed() < EventsEveryNanoseconds)
        return;
    QCoreApplication::processEvents();
    // Restarted after the events have run, so that the time spent on them does not count towards
    // the pause.
    m_sinceEvents.start();
}

std::unique_ptr<ProgressBox> QtDesktop::showProgress(const QString &label, const QString &title)
{
    return std::make_unique<QtProgressBox>(label, title, m_parent);
}

} // namespace vorna
