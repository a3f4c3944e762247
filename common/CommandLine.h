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
};

// The answer to --version ("Vorna 1.0.5") or --help (a short usage text in Spanish) among the
// arguments after the program's name, or nothing when the program starts as usual: any other
// argument is ignored, as it always was.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments);

} // namespace vorna
