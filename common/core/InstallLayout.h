#pragma once

#include <QString>

namespace vorna {

// Where a program keeps its files. Portable: everything in the program folder beside the
// executable. Installed: the shipped files read-only in share/vorna, found relative to the
// executable, and the user's own files in the user's data folder, which then stands in for the
// program folder.
struct InstallLayout
{
    enum class Kind { Portable, Installed };
    Kind kind = Kind::Portable;
    // The folder every file of the program is kept in and every path is built from.
    QString programFolder;
    // Installed only: the shipped files.
    QString shareFolder;

    bool installed() const { return kind == Kind::Installed; }

    // Portable when the executable's folder is a writable program folder (it holds a catalogue),
    // or when there is no share folder at shareFromExecutable (a path relative to the executable's
    // folder); installed otherwise, with the user's data folder as the program folder.
    static InstallLayout detect(const QString &executableFolder, const QString &shareFromExecutable);
};

// The user's data folder: the AppDataLocation of the application "Vorna", ~/.local/share/Vorna.
QString userDataFolder();

} // namespace vorna
