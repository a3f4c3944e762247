// The views and searches of the catalogue view.
#include "vorna/catalogue/Form1.h"

#include "ui_Form1.h"

#include "common/Desktop.h"
#include "vorna/catalogue/GridController.h"
#include "vorna/catalogue/TextCompare.h"

namespace vorna {

void Form1::showView(const QString &statement, const QVariantList &parameters)
{
    // What the user changed in the current row is stored before the view is replaced; a refused
    // change has been reported and keeps the view as it is.
    if (!m_grid->commitRow())
        return;
    Data1.setRecordSource(statement, parameters);
    Data1.Refresh();
    totaliza();
}

void Form1::Todas_Click()
{
    showView(QStringLiteral("SELECT * from Peliculas ORDER BY Titulo"));
}

void Form1::Prestadas_Click()
{
    showView(QStringLiteral("SELECT * from peliculas where Prestamo <> ''ORDER BY Titulo"));
}

void Form1::Sin_Caratula_Click()
{
    showView(QStringLiteral("SELECT * from peliculas where Caratula = False ORDER BY Titulo"));
}

void Form1::Si_Click()
{
    showView(QStringLiteral("SELECT * from peliculas where Vista = True ORDER BY Titulo"));
}

void Form1::No_Click()
{
    showView(QStringLiteral("SELECT * from peliculas where Vista = False ORDER BY Titulo"));
}

void Form1::search(const QString &prompt, const QString &column)
{
    const QString text = m_desktop.inputBox(prompt, QStringLiteral("BUSCAR"), QString());
    if (text.isEmpty())
        return;
    // The typed text is a parameter, every character of it matched literally.
    showView(QStringLiteral("SELECT * from peliculas where %1 like ? ORDER BY Titulo").arg(column),
             {containsPattern(text)});
}

void Form1::titulo_Click()
{
    search(QStringLiteral("El titulo contiene..."), QStringLiteral("titulo"));
}

void Form1::Ficha_Click()
{
    search(QStringLiteral("En la ficha aparece..."), QStringLiteral("Observaciones"));
}

void Form1::connectViews()
{
    const std::pair<QAction *, void (Form1::*)()> commands[] = {
        {m_ui->Todas, &Form1::Todas_Click}, {m_ui->Prestadas, &Form1::Prestadas_Click},
        {m_ui->Sin_Caratula, &Form1::Sin_Caratula_Click}, {m_ui->Si, &Form1::Si_Click},
        {m_ui->No, &Form1::No_Click}, {m_ui->titulo, &Form1::titulo_Click}, {m_ui->Ficha, &Form1::Ficha_Click},
    };
    for (const auto &[action, handler] : commands)
        onTriggered(action, handler);
}

} // namespace vorna
