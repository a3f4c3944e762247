#pragma once

#include <QString>

namespace vorna::exchange {

// The file systems whose naming rules the check knows.
enum class FileSystem { Posix, Windows };
FileSystem currentFileSystem();

// True when name can be created as one file directly inside a folder: no separator, drive or
// stream mark, control character or over-long name, nor what the file system itself refuses.
bool isPlainFileName(const QString &name, FileSystem fileSystem = currentFileSystem());

// The exchange file of a title: the folder, the separator, the title unchanged and ".int". A title
// that would not name one file of the folder raises the path error before anything is written.
QString exchangeFilePath(const QString &folder, const QString &title);

} // namespace vorna::exchange
