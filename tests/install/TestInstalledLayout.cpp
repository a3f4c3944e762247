// The installed layout below the window: which layout an executable's folder makes, the seed of
// the user's data folder from the shipped files, the update command left to the package manager,
// and the command-line options of the built program.
#include "common/core/CommandLine.h"
#include "common/core/InstallLayout.h"
#include "common/core/UserDataFolder.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorna;
using namespace vorna::test;

// Checks the layout, seeding, update and command-line behaviour of an installed program at four
// levels: direct calls to InstallLayout::detect and prepareUserDataFolder, a Form1 driven through
// a scripted desktop, and the built executable run as a separate process. The folder tests share
// one temporary directory, in which each takes a differently named subfolder, so they don't depend
// on one another's files. Most of them build a share folder with makeShare, act on it, and then
// compare complete directory listings, so a stray file fails a test just as a missing one does.
// The command-line test is table-driven, with its rows in versionAndHelp_data.
class TestInstalledLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutOfTheExecutablesFolder();
    void firstStartSeedsAnOwnerOnlyFolder();
    void anExistingCatalogueIsNeverReplaced();
    void aFolderWithoutCatalogueKeepsWhatItHolds();
    void aSeedFailingHalfWayLeavesNothing();
    void updatesAreLeftToThePackageManager();
    void versionAndHelp_data();
    void versionAndHelp();

private:
    // A share folder as installed: a copy of the built program folder's shipped files.
    QString makeShare(const QString &parent) const;
    // Hidden entries are included so that leftover dot files show up in the comparisons. Sorting
    // by name puts capitals before small letters, which is why expected lists read
    // "PELICULAS.INI", "Peliculas Temporal.mdb", "Skins", "listado.rpt". A folder that doesn't
    // exist gives an empty list, the same as an empty one.
    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Null until initTestCase has run. The directory and everything the tests put in it are
    // removed when this object is destroyed.
    std::unique_ptr<QTemporaryDir> m_work;
};

void TestInstalledLayout::initTestCase()
{
    // Test mode would redirect the writable locations of QStandardPaths, while
    // layoutOfTheExecutablesFolder expects a path under the real home folder.
    QStandardPaths::setTestModeEnabled(false);
    m_work = std::make_unique<QTemporaryDir>();
    // A failure here makes QtTest skip the test functions, so none of them runs with an unusable
    // work folder.
    QVERIFY(m_work->isValid());
}

// Gives a share folder the caller may alter or damage, since it works on copies. Use a new parent
// for each call: QFile::copy refuses to overwrite, so a second call with the same parent would
// abort the run. qFatal is used because QVERIFY returns without a value and can't be used in a
// function that returns a QString.
QString TestInstalledLayout::makeShare(const QString &parent) const
{
    const ProgramFolderFixture shipped;
    QString share = parent + QStringLiteral("/share/vorna");
    QDir().mkpath(share + QStringLiteral("/Skins"));
    for (const QString &name : { QStringLiteral("peliculas.mdb"), QStringLiteral("Peliculas Temporal.mdb"),
             QStringLiteral("listado.rpt"), QStringLiteral("Skins/chizh.skn"), QStringLiteral("Skins/noche.skn") })
        if (!QFile::copy(shipped.file(name), share + QLatin1Char('/') + name))
            qFatal("cannot copy %s", qPrintable(name));
    return share;
}

void TestInstalledLayout::layoutOfTheExecutablesFolder()
{
    const QString root = m_work->filePath(QStringLiteral("layout"));
    const QString share = makeShare(root);
    QDir().mkpath(root + QStringLiteral("/bin"));

    // An installed executable: its folder holds no catalogue, its share folder does.
    InstallLayout layout = InstallLayout::detect(root + QStringLiteral("/bin"), QStringLiteral("../share/vorna"));
    QVERIFY(layout.installed());
    // The relative path is resolved against the executable's folder: from <root>/bin,
    // "../share/vorna" gives <root>/share/vorna. The comparison is textual, so the result must not
    // keep the "..".
    QCOMPARE(layout.shareFolder, share);
    QCOMPARE(layout.programFolder, QDir::homePath() + QStringLiteral("/.local/share/Vorna"));

    // A portable program folder, also one that sits where a share folder is found.
    const ProgramFolderFixture portable;
    layout = InstallLayout::detect(portable.path(), QStringLiteral("../share/vorna"));
    QVERIFY(!layout.installed());
    QCOMPARE(layout.programFolder, portable.path());
    // The same bin folder that was detected as installed above turns portable once a catalogue
    // lies beside the executable, although the share folder is still there. The catalogue
    // therefore takes precedence over the share folder.
    QVERIFY(QFile::copy(portable.catalogue(), root + QStringLiteral("/bin/peliculas.mdb")));
    QVERIFY(!InstallLayout::detect(root + QStringLiteral("/bin"), QStringLiteral("../share/vorna")).installed());

    // No share folder: portable as always, and the start-up reports what is missing.
    const QTemporaryDir bare;
    layout = InstallLayout::detect(bare.path(), QStringLiteral("../share/vorna"));
    QVERIFY(!layout.installed());
    QCOMPARE(layout.programFolder, bare.path());
}

void TestInstalledLayout::firstStartSeedsAnOwnerOnlyFolder()
{
    const QString root = m_work->filePath(QStringLiteral("seed"));
    const QString share = makeShare(root);
    const QString data = root + QStringLiteral("/home/.local/share/Vorna");

    // None of the folders under <root>/home exist yet, so the call has to create the parents as
    // well.
    prepareUserDataFolder(data, share);
    QCOMPARE(entries(data), QStringList({ "Peliculas Temporal.mdb", "Skins", "listado.rpt", "peliculas.mdb" }));
    QCOMPARE(entries(data + QStringLiteral("/Skins")), QStringList({ "chizh.skn", "noche.skn" }));
    // The mask 0x7077 keeps Qt's owner, group and other bits and drops the 0x0700 bits, which
    // describe the current user and would repeat the owner's rights. The folder must give 0x7000,
    // so any right for group or others fails the comparison.
    QCOMPARE(QFileInfo(data).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QFileInfo(data + QStringLiteral("/Skins")).permissions() & 0x7077,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char *name : { "peliculas.mdb", "Peliculas Temporal.mdb", "listado.rpt", "Skins/chizh.skn" }) {
        // With the same mask a file must give 0x6000: read and write for the owner, and no execute
        // bit.
        QCOMPARE(
            QFileInfo(data + QLatin1Char('/') + name).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readAll(data + QLatin1Char('/') + name), readAll(share + QLatin1Char('/') + name));
    }
    // Nothing of the seed is left beside the folder.
    QCOMPARE(entries(root + QStringLiteral("/home/.local/share")), QStringList { "Vorna" });
}

void TestInstalledLayout::anExistingCatalogueIsNeverReplaced()
{
    const QString root = m_work->filePath(QStringLiteral("kept"));
    const QString share = makeShare(root);
    const QString data = root + QStringLiteral("/Vorna");
    prepareUserDataFolder(data, share);
    const QByteArray stored = "the user's catalogue";
    writeAll(data + QStringLiteral("/peliculas.mdb"), stored);
    // Removing a shipped file tells two behaviours apart: if the second call filled in whatever is
    // missing, listado.rpt would come back. It must stay away, because the presence of
    // peliculas.mdb alone marks the folder as already seeded.
    QVERIFY(QFile::remove(data + QStringLiteral("/listado.rpt")));

    // An upgrade ships another catalogue and skin: the folder is used as it is.
    writeAll(share + QStringLiteral("/peliculas.mdb"), "a newer shipped catalogue");
    writeAll(share + QStringLiteral("/Skins/nueva.skn"), "skin");
    prepareUserDataFolder(data, share);
    QCOMPARE(readAll(data + QStringLiteral("/peliculas.mdb")), stored);
    QVERIFY(!QFile::exists(data + QStringLiteral("/listado.rpt")));
    QVERIFY(!QFile::exists(data + QStringLiteral("/Skins/nueva.skn")));
}

// Covers the case between a first start and a seeded folder: the folder exists but has no
// peliculas.mdb. Missing shipped files are added one by one, also inside Skins, and a file that is
// already there wins over the shipped one of the same name. Here noche.skn is added while the
// user's chizh.skn keeps its content.
void TestInstalledLayout::aFolderWithoutCatalogueKeepsWhatItHolds()
{
    const QString root = m_work->filePath(QStringLiteral("partial"));
    const QString share = makeShare(root);
    const QString data = root + QStringLiteral("/Vorna");
    QDir().mkpath(data + QStringLiteral("/Skins"));
    writeAll(data + QStringLiteral("/PELICULAS.INI"), "\"/elsewhere/mio.skn\"\r\n");
    writeAll(data + QStringLiteral("/Skins/chizh.skn"), "the user's own chizh");
    writeAll(data + QStringLiteral("/Skins/mio.skn"), "the user's own skin");

    prepareUserDataFolder(data, share);
    QCOMPARE(entries(data),
        QStringList({ "PELICULAS.INI", "Peliculas Temporal.mdb", "Skins", "listado.rpt", "peliculas.mdb" }));
    QCOMPARE(entries(data + QStringLiteral("/Skins")), QStringList({ "chizh.skn", "mio.skn", "noche.skn" }));
    QCOMPARE(readAll(data + QStringLiteral("/PELICULAS.INI")), QByteArray("\"/elsewhere/mio.skn\"\r\n"));
    QCOMPARE(readAll(data + QStringLiteral("/Skins/chizh.skn")), QByteArray("the user's own chizh"));
    QCOMPARE(readAll(data + QStringLiteral("/peliculas.mdb")), readAll(share + QStringLiteral("/peliculas.mdb")));
    // mkpath created this folder with default permissions, so the check also covers restricting a
    // folder that already existed.
    QCOMPARE(QFileInfo(data).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(entries(root), QStringList({ "Vorna", "share" }));
}

void TestInstalledLayout::aSeedFailingHalfWayLeavesNothing()
{
    const QString root = m_work->filePath(QStringLiteral("failing"));
    const QString share = makeShare(root);
    // The catalogue's template and the skins copy, then listado.rpt cannot be read.
    QVERIFY(QFile::remove(share + QStringLiteral("/listado.rpt")));
    // A directory under the file's name is still found there but can't be copied as a file, which
    // makes the copy fail whatever rights the test runs with.
    QVERIFY(QDir().mkdir(share + QStringLiteral("/listado.rpt")));
    const QString parent = root + QStringLiteral("/home");
    const QString data = parent + QStringLiteral("/Vorna");

    const std::optional<RuntimeError> failure = raisedError([&] { prepareUserDataFolder(data, share); });
    // Must come before the dereference below, as the optional is empty when nothing was raised.
    QVERIFY(failure);
    const QString problem = failure->description();
    // The message uses carriage returns as line breaks: a heading, the data folder's path, an
    // empty line, and then the reason, which has to name the file that failed.
    QVERIFY2(problem.startsWith(QStringLiteral("No se ha podido preparar la carpeta de datos de Vorna:\r") + data
                 + QStringLiteral("\r\r")),
        qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("listado.rpt")), qPrintable(problem));
    // Neither the data folder nor a hidden working folder may remain. A half-filled folder that
    // already held peliculas.mdb would be taken as seeded by the next start and never completed.
    QCOMPARE(entries(parent), QStringList());

    // Once the shipped files are whole again, the next start seeds the folder.
    QVERIFY(QDir().rmdir(share + QStringLiteral("/listado.rpt")));
    writeAll(share + QStringLiteral("/listado.rpt"), "report");
    prepareUserDataFolder(data, share);
    QVERIFY(QFile::exists(data + QStringLiteral("/peliculas.mdb")));
}

void TestInstalledLayout::updatesAreLeftToThePackageManager()
{
    const ProgramFolderFixture folder;
    ScriptedDesktop desktop(folder.path());
    desktop.packageManaged = true;
    // The answer is queued before the action is triggered, because the message box is answered
    // while trigger() is still running.
    desktop.answerMessage(QMessageBox::Ok);
    Form1 form(desktop);
    form.Form_Paint();
    QVERIFY(form.startupDone());
    form.ui().Actualiza_Internet->trigger();

    const QList<MessageBox> boxes = desktop.messages();
    // Checked before the list is indexed, and it also shows that start-up itself raised no
    // message.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
        QStringLiteral("Esta instalación se actualiza con el gestor de paquetes del sistema.\r\rPara obtener una "
                       "versión nueva de Vorna, actualice el paquete vorna con el gestor de paquetes (por ejemplo, "
                       "con \"sudo apt upgrade\")."));
    QCOMPARE(boxes[0].title, QStringLiteral("Atención:"));
    QCOMPARE(boxes[0].icon, QMessageBox::Information);
    QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Nothing fetched, nothing started, the program goes on.
    QVERIFY(desktop.programsStarted().isEmpty());
    QVERIFY(!desktop.ended());
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("update.upd"))));
    QVERIFY(desktop.problems().isEmpty());
}

// Exit code 0 stands for an answered request and 2 for a rejected argument; versionAndHelp also
// uses it to choose the stream to read.
void TestInstalledLayout::versionAndHelp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("--version") << QStringList { "--version" } << "Vorna 1.0.5" << 0;
    QTest::newRow("--help") << QStringList { "--help" } << "Uso: vorna [--help | --version]" << 0;
    QTest::newRow("-h") << QStringList { "-h" } << "Uso: vorna [--help | --version]" << 0;
    QTest::newRow("after a Qt option") << QStringList { "-platform", "offscreen", "--version" } << "Vorna 1.0.5" << 0;
    // Mixes the forms a Qt option can take: a value as the next argument, a value after "=" with
    // two dashes, and no value at all. "1234_5" must be consumed as the value of -session and not
    // be reported as an unexpected argument.
    QTest::newRow("after a session's restart options")
        << QStringList { "-session", "1234_5", "--style=Fusion", "-reverse", "--version" } << "Vorna 1.0.5" << 0;
    QTest::newRow("unknown option") << QStringList { "--bogus" } << "vorna: opción desconocida: --bogus" << 2;
    // The first bad argument decides: the --version after it is not answered.
    QTest::newRow("unknown short option") << QStringList { "-x", "--version" } << "vorna: opción desconocida: -x" << 2;
    // With nothing after it to serve as its value, -platform is reported like an unknown option.
    QTest::newRow("Qt option without its value")
        << QStringList { "-platform" } << "vorna: opción desconocida: -platform" << 2;
    QTest::newRow("a file") << QStringList { "Casablanca.int" } << "vorna: argumento no esperado: Casablanca.int" << 2;
}

void TestInstalledLayout::versionAndHelp()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    QFETCH(int, exitCode);
    // The real program prints and ends without a display: no platform is named.
    QProcess vorna;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    vorna.setProcessEnvironment(environment);
    vorna.start(ProgramFolderFixture::builtProgramFolder() + QStringLiteral("/vorna"), arguments);
    QVERIFY(vorna.waitForFinished(10000));
    // Checked first because the exit code means nothing after a crash.
    QCOMPARE(vorna.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vorna.exitCode(), exitCode);
    // An error and the usage go to standard error, an answer to standard output.
    const QByteArray standardOutput = vorna.readAllStandardOutput();
    const QByteArray standardError = vorna.readAllStandardError();
    // The stream that isn't expected to carry the text must stay empty, so an error never mixes
    // into output that a script may capture.
    QCOMPARE((exitCode == 0 ? standardError : standardOutput), QByteArray());
    const QString output = QString::fromUtf8(exitCode == 0 ? standardOutput : standardError);
    QCOMPARE(output.section(QLatin1Char('\n'), 0, 0), firstLine);
    if (exitCode != 0)
        QVERIFY(output.contains(QStringLiteral("\n\nUso: vorna [--help | --version]\n")));
    QVERIFY(output.endsWith(QLatin1Char('\n')));
    // Only the --help row gets these checks; -h is compared by its first line, exit code and final
    // newline.
    if (arguments.contains(QStringLiteral("--help"))) {
        QVERIFY(output.contains(QStringLiteral("muestra la versión y termina")));
        QVERIFY(output.contains(QStringLiteral("~/.local/share/Vorna/")));
    }
}

QTEST_MAIN(TestInstalledLayout)
#include "TestInstalledLayout.moc"
