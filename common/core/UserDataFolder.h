#pragma once

#include <QString>

namespace vorna {

// Makes the user's data folder ready for the installed program. A folder that holds a catalogue
// is used as it is: nothing in it is replaced, also not by a newer shipped catalogue. Otherwise
// the shipped files of share (the catalogue, the exchange template, listado.rpt and Skins/) are
// copied into a folder of their own beside it, made owner-only and renamed into place in one
// step, so that a seed that fails half-way leaves no folder behind. A folder that exists without
// a catalogue keeps what it holds and gets the shipped files it lacks, the catalogue last.
// A failure raises the cause's error, its description a Spanish message that names the folder and
// the cause.
void prepareUserDataFolder(const QString &folder, const QString &share);

} // namespace vorna
