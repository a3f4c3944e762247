/*
 * Walks the arguments in order and builds the answer for the first one it knows, so --help
 * --version gives the help and never reaches the version.
 */
#include "common/CommandLine.h"

#include "common/VersionText.h"

namespace vorna {

std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // The comparison is exact and case-sensitive: --Version or --version=1 falls through like
        // an unknown argument.
        if (argument == QLatin1String("--version"))
            return CommandLineAnswer { QStringLiteral("Vorna %1\n").arg(versionText()) };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return CommandLineAnswer { QStringLiteral(
                "Uso: vorna [--help | --version]\n"
                "\n"
                "Catálogo de una colección de películas.\n"
                "\n"
                "  --help     muestra esta ayuda y termina\n"
                "  --version  muestra la versión y termina\n"
                "\n"
                "Sin opciones abre el catálogo. Instalado en el sistema, guarda el catálogo y sus\n"
                "ficheros en ~/.local/share/Vorna/; en una carpeta portátil, junto al programa.\n") };
    }
    // Also the result for an empty list, as the loop then does not run.
    return std::nullopt;
}

} // namespace vorna
