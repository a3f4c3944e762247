#include "vorna/catalogue/views/ViewCommands.h"

#include "common/desktop/Desktop.h"
#include "vorna/catalogue/controls/CommandContext.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/TextCompare.h"

namespace vorna {

ViewCommands::ViewCommands(CommandContext &context, const Controls &c)
    : m_context(context)
{
    const std::pair<QAction *, void (ViewCommands::*)()> commands[] = {
        { &c.Todas, &ViewCommands::Todas_Click },
        { &c.Prestadas, &ViewCommands::Prestadas_Click },
        { &c.Sin_Caratula, &ViewCommands::Sin_Caratula_Click },
        { &c.Si, &ViewCommands::Si_Click },
        { &c.No, &ViewCommands::No_Click },
        { &c.titulo, &ViewCommands::titulo_Click },
        { &c.Ficha, &ViewCommands::Ficha_Click },
        { &c.Repetidas, &ViewCommands::Repetidas_Click },
    };
    for (const auto &[action, handler] : commands)
        m_context.onTriggered(action, [this, handler = handler] { (this->*handler)(); });
}

void ViewCommands::showView(const QString &statement, const QVariantList &parameters)
{
    // What the user changed in the current row is stored before the view is replaced; a refused
    // change has been reported and keeps the view as it is.
    if (!m_context.grid().commitRow())
        return;
    m_context.Data1.setRecordSource(statement, parameters);
    m_context.Data1.Refresh();
    m_context.totaliza();
}

void ViewCommands::Todas_Click()
{
    showView(QStringLiteral("SELECT * from Peliculas ORDER BY Titulo"));
}

void ViewCommands::Prestadas_Click()
{
    showView(QStringLiteral("SELECT * from peliculas where Prestamo <> ''ORDER BY Titulo"));
}

void ViewCommands::Sin_Caratula_Click()
{
    showView(QStringLiteral("SELECT * from peliculas where Caratula = False ORDER BY Titulo"));
}

void ViewCommands::Si_Click()
{
    showView(QStringLiteral("SELECT * from peliculas where Vista = True ORDER BY Titulo"));
}

void ViewCommands::No_Click()
{
    showView(QStringLiteral("SELECT * from peliculas where Vista = False ORDER BY Titulo"));
}

void ViewCommands::Repetidas_Click()
{
    // Titles repeat by their key, as an import finds them; a film without title, whose key has no
    // value, is in no list of keys and repeats none.
    showView(
        QStringLiteral("SELECT * from peliculas where title_key(titulo) in "
                       "(SELECT title_key(titulo) from peliculas GROUP BY 1 HAVING count(*) > 1) ORDER BY Titulo"));
}

void ViewCommands::search(const QString &prompt, const QString &column)
{
    const QString text = m_context.desktop.inputBox(prompt, QStringLiteral("BUSCAR"), QString());
    if (text.isEmpty())
        return;
    // The typed text is a parameter, every character of it matched literally.
    showView(QStringLiteral("SELECT * from peliculas where %1 like ? ORDER BY Titulo").arg(column),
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
