// Runs the catalogue's write commands on one program folder, headless, until it is killed:
// grid edits, cover stores, exchange loads and writes, the export, CSV imports, the skin choice,
// Runs the catalogue's write commands on one program folder, headless, until it is killed:
// grid edits, cover stores, exchange loads and writes, the export, CSV imports, the skin choice,
// the text listing, an update's install and the restore of a backup of the catalogue as it is.
// Before each command it prints "begin" and the command, after it "done", flushed, so that
// whoever kills it knows what was finished and what was under way.
#include "common/core/InterruptedInstall.h"
#include "tests/reliability/CrashPlan.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/backup/BackupCommands.h"
#include "vorna/catalogue/controls/GridController.h"
#include "vorna/catalogue/skins/SkinCommands.h"
#include "vorna/catalogue/window/Form1.h"
#include "vorna/catalogue/window/GridEvents.h"
#include "vorna/covers/CoverCommands.h"
#include "vorna/covers/core/CoverSide.h"
#include "vorna/exchange/ExchangeCommands.h"
#include "vorna/exchange/collection/CollectionCommands.h"
#include "vorna/listings/ListingCommands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTableView>

#include <cstdio>
#include <cstdlib>

using namespace vorna;
using namespace vorna::test;

namespace {

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(1);
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class Worker
{
public:
    Worker(const QString &folder, QString scratch)
        : m_desktop(folder)
        , m_form(m_desktop)
        , m_scratch(std::move(scratch))
    { }

    void start()
    {
        m_form.Form_Paint();
        if (!m_form.startupDone())
            fail(QStringLiteral("start-up failed"));
    }

    void edit(int key, qint64 seq)
    {
        showFilm(key);
        QAbstractItemModel &model = *m_form.ui().DBGrid1->model();
        model.setData(model.index(key - 1, 0), crash::title(key, seq));
        m_form.ui().Text2->setPlainText(crash::notes(seq));
        if (!m_form.context().grid().commitRow())
            fail(QStringLiteral("the grid refused an edit"));
    }

    void storeCover(int key, int side, qint64 seq)
    {
        showFilm(key);
        const QString file = QDir(m_scratch).filePath(QStringLiteral("cover.bin"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(crash::cover(seq)) < 0)
            fail(QStringLiteral("cannot write ") + file);
        out.close();
        m_form.covers().GUARDA(file, side);
        // GUARDA fails silently; a store it did not make must not be reported done.
        if (m_form.Data1.Recordset()->Fields(covers::coverColumn(side)).Value().toByteArray() != crash::cover(seq))
            fail(QStringLiteral("GUARDA did not store the cover"));
    }

    void load(const QString &file)
    {
        m_desktop.answerFile(file);
        m_form.exchange().Carga_Intercambio_Click();
    }

    void writeOne(int key)
    {
        showFilm(key);
        m_desktop.answerMessage(QMessageBox::Ok);
        m_form.exchange().Crea_Intercambio_Click();
    }

    void exportAll()
    {
        m_desktop.answerMessage(QMessageBox::Yes);
        m_desktop.answerMessage(QMessageBox::Ok);
        m_form.exchange().Genera_Todos_INT_Click();
    }

    void importCsv(qint64 seq)
    {
        const QString file = QDir(m_scratch).filePath(QStringLiteral("import.csv"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(crash::importCsv(seq)) < 0)
            fail(QStringLiteral("cannot write ") + file);
        out.close();
        m_desktop.answerFile(file);
        m_desktop.answerMessage(QMessageBox::Ok);
        m_form.collection().Importar_CSV_Click();
    }

    void chooseSkin(int which)
    {
        m_desktop.answerFile(m_form.context().programFile(QStringLiteral("Skins")) + QDir::separator()
            + QLatin1String(crash::SkinNames[which]));
        m_form.skins().Seleccionar_Click();
    }

    void listing()
    {
        m_desktop.answerMessage(QMessageBox::Ok);
        m_form.listings().FicheroI_Click();
    }

    // Installs a version of the program into the program folder, as the updater runs the installer.
    void install(int which)
    {
        QProcess installer;
        installer.setWorkingDirectory(m_desktop.programFolder());
        installer.start(QStringLiteral("/bin/sh"), { QDir(m_scratch).filePath(crash::installerName(which)) });
        if (!installer.waitForFinished(-1) || installer.exitStatus() != QProcess::NormalExit
            || installer.exitCode() != 0)
            fail(QStringLiteral("the installer failed: ") + QString::fromLocal8Bit(installer.readAllStandardError()));
    }

    // Backs the catalogue up and restores the backup: the same films under the same keys, put in
    // place as a restore puts any copy. The catalogue kept beside it is removed once done.
    void restoreItself()
    {
        const QString copy = QDir(m_scratch).filePath(QStringLiteral("copia.mdb"));
        QFile::remove(copy);
        m_desktop.answerFile(copy);
        m_desktop.answerMessage(QMessageBox::Ok);
        m_form.backup().Copia_Seguridad_Click();
        restore(copy);
        QDir folder(m_desktop.programFolder());
        for (const QString &kept : folder.entryList({ QStringLiteral("peliculas-*.mdb") }, QDir::Files))
            folder.remove(kept);
    }

    // Restores a chosen copy, answering Yes.
    void restore(const QString &copy)
    {
        m_desktop.answerFile(copy);
        m_desktop.answerMessage(QMessageBox::Yes);
        m_desktop.answerMessage(QMessageBox::Ok);
        // The changes made before are forgotten, and the user told, when there were any.
        if (m_form.context().history().canUndo() || m_form.context().history().canRedo())
            m_desktop.answerMessage(QMessageBox::Ok);
        m_form.backup().Restaurar_Copia_Click();
    }

    void checkAnswered() const
    {
        if (!m_desktop.problems().isEmpty() || m_desktop.pendingAnswers() != 0)
            fail(QStringLiteral("unexpected dialogs: ") + m_desktop.problems().join(QLatin1Char('\n')));
    }

private:
    // Makes the film of a key the grid's current row: the grid sorted by key shows the worker's
    // films first.
    void showFilm(int key)
    {
        m_form.gridEvents().DBGrid1_HeadClick(1);
        QTableView &grid = *m_form.ui().DBGrid1;
        grid.setCurrentIndex(grid.model()->index(key - 1, 0));
        const QVariant shown = m_form.Data1.Recordset()->Fields(QStringLiteral("Clave")).Value();
        if (shown.toInt() != key)
            fail(QStringLiteral("film %1 is not current").arg(key));
    }

    ScriptedDesktop m_desktop;
    Form1 m_form;
    QString m_scratch;
};

} // namespace

// Arguments: program folder, scratch folder, exchange file to load, seed, first sequence number;
// or the program folder alone, to start the program there once and end; or the program folder,
// "restore" and a copy, to restore the copy there once and end.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // As the program's own start does, first thing.
    if (argc >= 2)
        finishInterruptedInstall(QString::fromLocal8Bit(argv[1]));
    if (argc == 2) {
        ScriptedDesktop desktop(QString::fromLocal8Bit(argv[1]));
        Form1 form(desktop);
        form.Form_Paint();
        return form.startupDone() ? 0 : 1;
    }
    if (argc == 4 && qstrcmp(argv[2], "restore") == 0) {
        Worker worker(QString::fromLocal8Bit(argv[1]), QString());
        worker.start();
        worker.restore(QString::fromLocal8Bit(argv[3]));
        worker.checkAnswered();
        return 0;
    }
    if (argc != 6)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString scratch = QString::fromLocal8Bit(argv[2]);
    const QString source = QString::fromLocal8Bit(argv[3]);
    QRandomGenerator random(quint32(std::atoll(argv[4])));
    qint64 seq = std::atoll(argv[5]);

    try {
        Worker worker(folder, scratch);
        worker.start();
        say(QStringLiteral("ready"));
        for (;; ++seq) {
            const int pick = int(random.bounded(100));
            const int key = 1 + int(random.bounded(crash::Films));
            if (pick < 30) {
                say(QStringLiteral("begin edit %1 %2").arg(key).arg(seq));
                worker.edit(key, seq);
            } else if (pick < 55) {
                const int side = 1 + int(random.bounded(2));
                say(QStringLiteral("begin cover %1 %2 %3").arg(key).arg(side).arg(seq));
                worker.storeCover(key, side, seq);
            } else if (pick < 65) {
                say(QStringLiteral("begin load"));
                worker.load(source);
            } else if (pick < 73) {
                say(QStringLiteral("begin single %1").arg(key));
                worker.writeOne(key);
            } else if (pick < 76) {
                say(QStringLiteral("begin export"));
                worker.exportAll();
            } else if (pick < 84) {
                say(QStringLiteral("begin import %1").arg(seq));
                worker.importCsv(seq);
            } else if (pick < 88) {
                say(QStringLiteral("begin restore"));
                worker.restoreItself();
            } else if (pick < 93) {
                const int skin = int(random.bounded(2));
                say(QStringLiteral("begin skin %1").arg(skin));
                worker.chooseSkin(skin);
            } else if (pick < 99) {
                say(QStringLiteral("begin listing"));
                worker.listing();
            } else {
                const int version = int(random.bounded(2));
                say(QStringLiteral("begin install %1").arg(version));
                worker.install(version);
            }
            worker.checkAnswered();
            say(QStringLiteral("done"));
        }
    } catch (const RuntimeError &error) {
        fail(QStringLiteral("%1 %2").arg(error.number()).arg(error.description()));
    }
}
