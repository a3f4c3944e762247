#pragma once

#include <QMap>
#include <QMessageBox>
#include <QString>

#include <memory>
#include <optional>

namespace vorna {

// A modal message box as the program shows it. A line break inside the text is a carriage return
// alone; the box shows it as a new line.
struct MessageBox
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Captions of its own for some of the buttons, in place of the standard ones.
    QMap<QMessageBox::StandardButton, QString> buttonTexts {};
};

// An open or save file dialog. The filter is a list of "description|patterns" pairs joined by
// "|", as in "Skin|*.skn|Todos los Archivos (*.*)|*.*"; filterIndex counts its entries from 1.
struct FileDialog
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString initDir;
    QString defaultExt;
    QString filter;
    int filterIndex = 1;
    QString fileName;
};

// A box that tells that long work on the window's thread goes on: its label, a bar that moves and a
// "Cancelar" button, modal to the window. It appears only once the work has lasted a moment, and
// goes with the object.
class ProgressBox
{
public:
    virtual ~ProgressBox() = default;

    // Lets pending window events run; false once the user has cancelled.
    virtual bool keepGoing() = 0;
};

// Everything the programs ask of the user or of the system goes through this one interface, so
// that tests answer every box and record exactly what was shown.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Shows a modal message box and returns the button pressed.
    virtual QMessageBox::StandardButton message(const MessageBox &box) = 0;

    // A modal input box with OK and Cancel; returns the empty text on Cancel.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText = {}) = 0;

    // A modal file dialog; the chosen path, or nothing when the user cancelled. On a choice,
    // filterIndex tells the filter entry the user chose.
    virtual std::optional<QString> chooseFile(FileDialog &dialog) = 0;

    // Starts a program by full path, without a shell and without waiting for it.
    enum class Window { Normal, Hidden };
    virtual bool startProgram(const QString &path, Window window) = 0;

    // Runs a program by full path, without a shell, and waits for it while events keep running;
    // its exit code, or nothing when it could not be started or did not end normally. It runs in
    // the given working folder, by default its own.
    virtual std::optional<int> runProgram(const QString &path, Window window, const QString &workingFolder = {}) = 0;

    // Shows a folder in the desktop's file manager, without waiting; false when nothing could
    // show it.
    virtual bool openFolder(const QString &path) = 0;

    // Ends the running program; the caller returns at once after this.
    virtual void endProgram() = 0;

    // The folder that holds the running program's executable.
    virtual QString programFolder() const = 0;

    // Where the dialogs for the user's own files (imports, exports, backups) start: the program
    // folder, or in an installed layout the user's Documents folder.
    virtual QString documentsFolder() const { return programFolder(); }

    // True for an installation that the system's package manager updates.
    virtual bool updatesByPackageManager() const { return false; }

    // Lets pending window events run once; the desktop may pass over a call that comes within a
    // few milliseconds of the last.
    virtual void doEvents() = 0;

    // Shows long work going on under a label, with a title.
    virtual std::unique_ptr<ProgressBox> showProgress(const QString &label, const QString &title) = 0;
};

} // namespace vorna
