#pragma once

#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/WatchedDesktop.h"
#include "vorna/catalogue/window/Form1.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QTableView;

namespace vorna::test {

// A started main window on a fresh program folder holding the given films.
class Catalogue
{
public:
    explicit Catalogue(const QList<QVariantMap> &films = {});

    ProgramFolderFixture folder;
    WatchedDesktop desktop;
    Form1 form;

    // Triggers a menu item by its name, as a click on it does.
    void trigger(const char *item);
    // The grid, found by its name.
    QTableView *grid() const;
    // The titles the grid shows, top to bottom.
    QStringList gridTitles() const;
    // Makes a row of the grid current, as a click on it does.
    void selectRow(int row);
    // Every row of the films table, every column, by key; and the next key the table gives.
    QList<QVariantList> everything() const;
    // True when Data3 has no database and no record source and holds no file.
    bool exchangeIdle() const;
    // The exchange file of a title in this program folder.
    QString exchangeFile(const QString &title) const;
};

} // namespace vorna::test
