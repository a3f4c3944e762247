#pragma once

#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/SqliteFile.h"
#include "vorna/catalogue/Form1.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace vorna {

// Boxes compare by everything they show; a failed comparison prints them.
inline bool operator==(const MessageBox &a, const MessageBox &b)
{
    return a.text == b.text && a.title == b.title && a.icon == b.icon && a.buttons == b.buttons
        && a.defaultButton == b.defaultButton;
}
char *toString(const MessageBox &box);

} // namespace vorna

namespace vorna::test {

// What an exchange file's row holds, in this order.
inline const QString ExchangeColumns
    = QStringLiteral("titulo, Oslendo, Caratula, Vista, Prestamo, Front, back, Observaciones");
// The rows of an exchange file or a catalogue in that order of columns, by key.
QList<QVariantList> exchangeRows(const QString &file);

// The bytes of a real picture file in the given format ("PNG", "JPEG"), different for each seed.
QByteArray pictureBytes(const char *format, int seed);

// What tells a file's content apart, cheaply for large files; empty when it cannot be read.
QByteArray fingerprint(const QString &file);

// The names of the files in a folder, sorted, hidden ones too.
QStringList fileNames(const QString &folder);

// A desktop that lets a test look at the window each time the program yields or shows a box, and
// act once a file has been chosen.
class WatchedDesktop : public ScriptedDesktop
{
public:
    using ScriptedDesktop::ScriptedDesktop;
    std::function<void()> beforeDoEvents;
    std::function<void(const MessageBox &)> beforeMessage;
    std::function<void()> afterFileChosen;

    void doEvents() override;
    QMessageBox::StandardButton message(const MessageBox &box) override;
    std::optional<QString> chooseFile(FileDialog &dialog) override;
};

// A started main window on a fresh program folder holding the given films.
class Catalogue
{
public:
    explicit Catalogue(const QList<QVariantMap> &films = {});

    ProgramFolderFixture folder;
    WatchedDesktop desktop;
    Form1 form;

    // The titles the grid shows, top to bottom.
    QStringList gridTitles() const;
    // Makes a row of the grid current, as a click on it does.
    void selectRow(int row);
    // Every row of the films table, every column, by key; and the next key the table gives.
    QList<QVariantList> everything() const;
    // True when Data3 has no database and no record source and holds no file.
    bool exchangeIdle() const;
    // The exchange file of a title in this program folder.
    QString exchangeFile(const QString &title) const;
};

} // namespace vorna::test
