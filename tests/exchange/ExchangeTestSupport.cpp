/*
 * Gives the exchange tests a running main window on its own program folder, and ways to compare
 * what the program leaves in files and tables. Catalogue fills the folder and starts the form,
 * while WatchedDesktop runs a test's hooks around the scripted answers. The other functions reduce
 * pictures, files and rows to values that can be compared before and after an operation.
 */
#include "tests/exchange/ExchangeTestSupport.h"

#include "common/ProgramFolder.h"
#include "ui_Form1.h"
#include "vorna/exchange/ExchangeCommands.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTableView>

#include <sqlite3.h>

#include <stdexcept>

namespace vorna {

char *toString(const MessageBox &box)
{
    // Qt Test releases the returned text with delete[], so it has to come from qstrdup.
    return qstrdup(QStringLiteral("{\"%1\", \"%2\", icon %3, buttons %4}")
                       .arg(box.text, box.title)
                       .arg(int(box.icon))
                       .arg(int(box.buttons))
                       .toUtf8()
                       .constData());
}

} // namespace vorna

namespace vorna::test {

QList<QVariantList> exchangeRows(const QString &file)
{
    return rowsOf(file, QStringLiteral("SELECT %1 FROM Peliculas ORDER BY Clave").arg(ExchangeColumns));
}

QByteArray pictureBytes(const char *format, int seed)
{
    // The seed sets the width, the hue and the number drawn. Seed 10 gives a width of 74 and the
    // hue 370 % 360 = 10; seeds 0 and 360 share a hue but differ in width.
    QImage image(64 + seed, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 200, 220));
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(seed));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray fingerprint(const QString &file)
{
    // Size and time of the last change, and the bytes of the first megabyte.
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    const QFileInfo info(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(input.read(1 << 20));
    return QByteArray::number(info.size()) + ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' '
        + hash.result().toHex();
}

QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void WatchedDesktop::doEvents()
{
    if (beforeDoEvents)
        beforeDoEvents();
    ScriptedDesktop::doEvents();
}

QMessageBox::StandardButton WatchedDesktop::message(const MessageBox &box)
{
    if (beforeMessage)
        beforeMessage(box);
    return ScriptedDesktop::message(box);
}

std::optional<QString> WatchedDesktop::chooseFile(FileDialog &dialog)
{
    // The answer is taken first, so the hook can act between the choice and the caller's use of
    // it. It also runs when no file was chosen.
    const std::optional<QString> chosen = ScriptedDesktop::chooseFile(dialog);
    if (afterFileChosen)
        afterFileChosen();
    return chosen;
}

Catalogue::Catalogue(const QList<QVariantMap> &films)
    : desktop(folder.path())
    , form(desktop)
{
    // The films go in before Form_Paint starts the window, so its first load finds them.
    for (const QVariantMap &film : films)
        folder.addFilm(film);
    form.Form_Paint();
    if (!form.startupDone())
        throw std::runtime_error("the catalogue did not start");
}

QStringList Catalogue::gridTitles() const
{
    QStringList titles;
    const QAbstractItemModel *model = form.ui().DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 1).data().isValid()) // the new-row line has no key
            titles << model->index(row, 0).data().toString();
    return titles;
}

void Catalogue::selectRow(int row)
{
    QTableView *grid = form.ui().DBGrid1;
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

QList<QVariantList> Catalogue::everything() const
{
    QList<QVariantList> rows = rowsOf(folder.catalogue(), QStringLiteral("SELECT * FROM Peliculas ORDER BY Clave"));
    // The sequence value is added as a last row of one column. AUTOINCREMENT keeps the highest key
    // given, so this reveals even a row that was inserted and deleted again.
    rows << rowsOf(folder.catalogue(), QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Peliculas'"));
    return rows;
}

bool Catalogue::exchangeIdle() const
{
    return form.exchange().Data3.DatabaseName().isEmpty() && form.exchange().Data3.RecordSource().isEmpty()
        && !form.exchange().Data3.isAttached() && !form.exchange().Data3.Recordset();
}

QString Catalogue::exchangeFile(const QString &title) const
{
    return inFolder(folder.path(), title + QStringLiteral(".int"));
}

} // namespace vorna::test
