/*
 * Lists deleted films in a two-column table and hands the id of the chosen one to the callback
 * given at construction; it recovers nothing itself. showFilms fills the table and keeps the
 * film's id in the title cell, from which the recover button reads it back. The button follows the
 * selection, and the owner calls showFilms again after a change to keep the list current.
 */
#include "vorna/catalogue/undo/DeletedFilmsWindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorna {

DeletedFilmsWindow::DeletedFilmsWindow(QWidget *parent, std::function<void(qint64)> recover)
    : QDialog(parent)
    , m_recoverFilm(std::move(recover))
    , m_list(new QTableWidget(0, 2, this))
    , m_recover(new QPushButton(QStringLiteral("Recuperar"), this))
{
    setObjectName(QStringLiteral("Peliculas_Borradas"));
    setWindowTitle(QStringLiteral("Películas borradas"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Las películas borradas se guardan %1 días. Una película recuperada vuelve con una clave "
                       "nueva, entre las últimas del catálogo.")
            .arg(UndoHistory::KeptDays),
        this));
    // wordWrap is a property of QLabel, so it can be set through the plain QWidget pointer that
    // the layout gives back; item 0 is the label just added.
    layout->itemAt(0)->widget()->setProperty("wordWrap", true);
    m_list->setObjectName(QStringLiteral("Lista"));
    m_list->setHorizontalHeaderLabels({ QStringLiteral("Titulo"), QStringLiteral("Borrada") });
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->verticalHeader()->hide();
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(this);
    m_recover->setObjectName(QStringLiteral("Recuperar"));
    buttons->addButton(m_recover, QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_recover, &QPushButton::clicked, this, [this] {
        // The id is copied out of the item before the call, because a recovery can refill the
        // table and destroy that item. Without a current row currentRow() is -1 and nothing is
        // called.
        const int row = m_list->currentRow();
        if (row >= 0)
            m_recoverFilm(m_list->item(row, 0)->data(Qt::UserRole).toLongLong());
    });
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
        [this] { m_recover->setEnabled(m_list->currentRow() >= 0); });
    resize(520, 360);
}

void DeletedFilmsWindow::showFilms(const QList<DeletedFilm> &films)
{
    m_list->clearContents();
    m_list->setRowCount(int(films.size()));
    for (int row = 0; row < films.size(); ++row) {
        auto *title = new QTableWidgetItem(films[row].titulo);
        title->setData(Qt::UserRole, films[row].id);
        m_list->setItem(row, 0, title);
        m_list->setItem(row, 1,
            new QTableWidgetItem(QLocale::system().toString(films[row].deleted.toLocalTime(), QLocale::ShortFormat)));
    }
    if (!films.isEmpty())
        m_list->selectRow(0);
    // Set here as well: a list that is empty from the start changes no selection, so no signal
    // would disable the button.
    m_recover->setEnabled(!films.isEmpty());
}

} // namespace vorna
