#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vorna {

// What the program prints for --version or --help, and its exit code.
struct CommandLineAnswer
{
    QString text;
    int exitCode = 0;
    // An error: the text goes to standard error.
    bool toStandardError = false;
};

// The answer to --version ("Vorna 1.0.5") or --help (a short usage text in Spanish) among the
// arguments after the program's name, or nothing when the program starts as usual. Qt's own
// options pass; any other argument is an error with the usage, and exit code 2.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments);

} // namespace vorna
