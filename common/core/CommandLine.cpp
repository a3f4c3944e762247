/*
 * Decides, before the program starts, whether the command line asks for an answer instead. The
 * arguments are read from left to right, and the first that is neither a Qt option nor the value
 * of one settles the result. qtOptionLength tells the loop how many arguments to pass over, so a
 * Qt option's value is never taken for an argument of its own.
 */
#include "common/core/CommandLine.h"

#include "common/core/VersionText.h"

namespace vorna {

namespace {

const char usage[] = "Uso: vorna [--help | --version]\n"
                     "\n"
                     "Catálogo de una colección de películas.\n"
                     "\n"
                     "  --help     muestra esta ayuda y termina\n"
                     "  --version  muestra la versión y termina\n"
                     "\n"
                     "Sin opciones abre el catálogo. Instalado en el sistema, guarda el catálogo y sus\n"
                     "ficheros en ~/.local/share/Vorna/; en una carpeta portátil, junto al programa.\n";

// The options Qt itself reads from the command line (a session's restart passes -session), with
// whether each takes a value. They may also be written with two dashes, or as -name=value.
struct QtOption
{
    // Without dashes, as qtOptionLength strips them before comparing.
    const char *name;
    bool takesValue;
};
constexpr QtOption qtOptions[] = { { "platform", true }, { "platformpluginpath", true }, { "platformtheme", true },
    { "plugin", true }, { "qmljsdebugger", true }, { "qwindowgeometry", true }, { "qwindowicon", true },
    { "qwindowtitle", true }, { "reverse", false }, { "session", true }, { "style", true }, { "stylesheet", true },
    { "widgetcount", false }, { "display", true }, { "geometry", true }, { "title", true }, { "name", true },
    { "visual", true }, { "ncols", true }, { "cmap", false }, { "nograb", false }, { "dograb", false },
    { "sync", false } };

// How many arguments a Qt option at arguments[i] spans, or 0 when it is none of Qt's.
int qtOptionLength(const QStringList &arguments, qsizetype i)
{
    QString argument = arguments[i];
    // Two dashes become one, so --style and -style are looked up alike.
    if (argument.startsWith(QLatin1String("--")))
        argument.remove(0, 1);
    // A lone dash, or two, has no name to look up and ends as an unknown option.
    if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
        return 0;
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    // For -style=fusion the equals sign is at 6, so mid(1, 5) gives style; without one, -1 takes
    // the rest.
    const QString name = argument.mid(1, equals < 0 ? -1 : equals - 1);
    for (const QtOption &option : qtOptions)
        if (name == QLatin1String(option.name)) {
            if (!option.takesValue || equals >= 0)
                return 1;
            // A value in the next argument makes the option span two. When the option comes last
            // its value is missing, and 0 makes the caller report it as unknown.
            return i + 1 < arguments.size() ? 2 : 0;
        }
    return 0;
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--version"))
            return CommandLineAnswer { QStringLiteral("Vorna %1\n").arg(versionText()) };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return CommandLineAnswer { QString::fromUtf8(usage) };
        // With -style fusion --help the length is 2: i moves from 0 to 1 here, the loop's own step
        // makes it 2, and --help is read next. In -title --version the second word is a title and
        // gives no answer.
        if (const int length = qtOptionLength(arguments, i)) {
            i += length - 1;
            continue;
        }
        const QString problem = argument.startsWith(QLatin1Char('-'))
            ? QStringLiteral("vorna: opción desconocida: %1\n\n").arg(argument)
            : QStringLiteral("vorna: argumento no esperado: %1\n\n").arg(argument);
        // The problem comes first, then the usage, with exit code 2 and the flag for standard
        // error.
        return CommandLineAnswer { problem + QString::fromUtf8(usage), 2, true };
    }
    return std::nullopt;
}

} // namespace vorna
