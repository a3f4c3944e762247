#include "vorna/catalogue/views/ViewCommands.h"

#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/engine/TextCompare.h"

namespace vorna {

ViewCommands::ViewCommands(CommandContext &context)
    : m_context(context)
{ }

void ViewCommands::Todas_Click()
{
    m_context.showAllFilms();
}

void ViewCommands::Prestadas_Click()
{
    m_context.showView(QStringLiteral("SELECT * from peliculas where Prestamo <> ''ORDER BY Titulo"));
}

void ViewCommands::Sin_Caratula_Click()
{
    m_context.showView(QStringLiteral("SELECT * from peliculas where Caratula = False ORDER BY Titulo"));
}

void ViewCommands::Si_Click()
{
    m_context.showView(QStringLiteral("SELECT * from peliculas where Vista = True ORDER BY Titulo"));
}

void ViewCommands::No_Click()
{
    m_context.showView(QStringLiteral("SELECT * from peliculas where Vista = False ORDER BY Titulo"));
}

void ViewCommands::Repetidas_Click()
{
    // Titles repeat by their key, as an import finds them; a film without title, whose key has no
    // value, is in no list of keys and repeats none.
    m_context.showView(
        QStringLiteral("SELECT * from peliculas where title_key(titulo) in "
                       "(SELECT title_key(titulo) from peliculas GROUP BY 1 HAVING count(*) > 1) ORDER BY Titulo"));
}

void ViewCommands::search(const QString &prompt, const QString &column)
{
    const QString text = m_context.desktop.inputBox(prompt, QStringLiteral("BUSCAR"), QString());
    if (text.isEmpty())
        return;
    // The typed text is a parameter, every character of it matched literally.
    m_context.showView(QStringLiteral("SELECT * from peliculas where %1 like ? ORDER BY Titulo").arg(column),
        { containsPattern(text) });
}

void ViewCommands::titulo_Click()
{
    search(QStringLiteral("El titulo contiene..."), QStringLiteral("titulo"));
}

void ViewCommands::Ficha_Click()
{
    search(QStringLiteral("En la ficha aparece..."), QStringLiteral("Observaciones"));
}

} // namespace vorna
