#pragma once

#include "vorna/catalogue/engine/UndoHistory.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;

namespace vorna {

// "Películas borradas": the deleted films still kept, newest first, with "Recuperar" for the
// chosen one.
class DeletedFilmsWindow : public QDialog
{
    Q_OBJECT

public:
    DeletedFilmsWindow(QWidget *parent, std::function<void(qint64 id)> recover);

    void showFilms(const QList<DeletedFilm> &films);

    QTableWidget *list() const { return m_list; }
    QPushButton *recoverButton() const { return m_recover; }

private:
    std::function<void(qint64)> m_recoverFilm;
    QTableWidget *m_list;
    QPushButton *m_recover;
};

} // namespace vorna
