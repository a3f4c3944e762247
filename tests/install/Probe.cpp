// Preloaded into a real run of vorna (LD_PRELOAD), reports what the window shows to the file
// named by VORNA_PROBE_REPORT: every message box (closed at once), the title, the record count
// and the films of the grid once the start-up is done. With VORNA_PROBE_ADD it then types that
// title into the new-row line and leaves it with Down, as a user stores a film; then it ends the
// program through Fichero > Salir. With VORNA_PROBE_SCREENSHOT it first saves the window as that
// picture.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

void report(const QString &line)
{
    QFile file(qEnvironmentVariable("VORNA_PROBE_REPORT"));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8() + '\n');
}

QMainWindow *readyWindow(QLabel **count)
{
    static const QRegularExpression total(QStringLiteral("^Total Registros = \\d+$"));
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<QMainWindow *>(widget);
        if (!window || !window->isVisible())
            continue;
        for (QLabel *label : window->statusBar()->findChildren<QLabel *>())
            if (total.match(label->text()).hasMatch()) {
                *count = label;
                return window;
            }
    }
    return nullptr;
}

void storeFilm(QTableView *grid, const QString &title)
{
    QAbstractItemModel *model = grid->model();
    grid->setFocus();
    grid->setCurrentIndex(model->index(model->rowCount() - 1, 0));
    QTest::keyClicks(grid, title.left(1));
    auto *editor = grid->findChild<QLineEdit *>();
    if (!editor) {
        report(QStringLiteral("no editor"));
        return;
    }
    QTest::keyClicks(editor, title.mid(1));
    QTest::keyClick(editor, Qt::Key_Down);
    QCoreApplication::processEvents();
}

void poll()
{
    static int ticks = 0;
    if (++ticks > 600) {
        report(QStringLiteral("timeout"));
        QCoreApplication::exit(3);
        return;
    }
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
            report(QStringLiteral("box: %1 | %2").arg(box->windowTitle(), box->text()));
            box->done(QMessageBox::Ok);
        }
    QLabel *count = nullptr;
    QMainWindow *window = readyWindow(&count);
    if (!window) {
        QTimer::singleShot(50, poll);
        return;
    }
    report(QStringLiteral("title: ") + window->windowTitle());
    report(QStringLiteral("count: ") + count->text());
    auto *grid = window->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    for (int row = 0; row + 1 < grid->model()->rowCount(); ++row)
        report(QStringLiteral("film: ") + grid->model()->index(row, 0).data().toString());
    if (const QString picture = qEnvironmentVariable("VORNA_PROBE_SCREENSHOT"); !picture.isEmpty())
        window->grab().save(picture);
    const QString add = qEnvironmentVariable("VORNA_PROBE_ADD");
    if (!add.isEmpty())
        storeFilm(grid, add);
    window->findChild<QAction *>(QStringLiteral("Salir"))->trigger();
}

void start()
{
    if (qEnvironmentVariableIsSet("VORNA_PROBE_REPORT"))
        QTimer::singleShot(50, poll);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
