#include "tests/reliability/CrashPlan.h"
#include "tests/support/Installers.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/SqliteFile.h"

#include "common/core/ProgramFolder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

#include <csignal>
#include <unistd.h>

using namespace vorna::test;
namespace crash = vorna::test::crash;

// The catalogue's write commands killed at random moments: after every kill the catalogue is
// sound and holds every change reported done, the in-flight change whole or not at all (a CSV
// import of some hundred films too, and a restore), and the settings file, the exchange files and
// the listing are each a complete old or new file. An update's install killed half-way is finished
// or undone by the next start: the program folder runs and holds one version whole.
class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedAtRandomMomentsLosesNothing();
};

namespace {

// What one program folder holds after the changes reported done, as far as the test follows it.
struct Expected
{
    qint64 edit[crash::Films + 1] = {};
    qint64 cover[crash::Films + 1][3] = {};
    int loaded = 0;
    QSet<qint64> imports; // imports reported done since the last check
    std::optional<QByteArray> settings; // none until start-up first made the file
    int version = 0; // the version installed last
};

// The version a program folder holds whole, by number, or -1.
int versionIn(const Versions &versions, const QString &folder)
{
    const QByteArray mark = versions.in(folder);
    return mark == crash::VersionMarks[0] ? 0 : mark == crash::VersionMarks[1] ? 1 : -1;
}

// The command a worker was killed in, from its output: the last "begin" without a "done".
struct InFlight
{
    QStringList words;
    bool is(const char *command) const { return !words.isEmpty() && words[0] == QLatin1String(command); }
    int number(int at) const { return words.value(at).toInt(); }
    qint64 seq(int at) const { return words.value(at).toLongLong(); }
};

QByteArray settingsContent(const QString &skinPath)
{
    return '"' + skinPath.toLocal8Bit() + "\"\r\n";
}

class Slot
{
public:
    Slot(int number, const Versions &versions)
        : m_number(number)
        , m_versions(versions)
    {
        makeVersion(m_folder.path(), crash::VersionMarks[0]);
        for (int version = 0; version < 2; ++version)
            QFile::link(
                versions.installer(crash::VersionMarks[version]), m_side.filePath(crash::installerName(version)));
        QDir(m_side.path()).mkdir(QStringLiteral("tmp"));
        QDir(m_side.path()).mkdir(QStringLiteral("runtime"));
        QFile::setPermissions(
            m_side.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString templ = m_folder.file(QStringLiteral("Peliculas Temporal.mdb"));
        for (int key = 1; key <= crash::Films; ++key)
            m_folder.addFilm({ { "titulo", crash::title(key, 0) }, { "Observaciones", crash::notes(0) } });
        m_source = m_side.filePath(QStringLiteral("source.int"));
        QFile::copy(templ, m_source);
        execOn(m_source, QStringLiteral("INSERT INTO Peliculas (titulo, Observaciones, Front) VALUES (?, ?, ?)"),
            { crash::LoadedTitle, crash::LoadedNotes, m_sourceCover });
        QDir(m_side.path()).mkdir(QStringLiteral("cache"));
        QDir(m_side.path()).mkdir(QStringLiteral("tmp"));
    }

    int kills = 0;
    int done = 0;
    // Kills by the command they interrupted ("between" when none was under way).
    QMap<QString, int> killedIn;
    QString failure;
    int leftovers = 0;
    // Kills while an install ran, and the versions found after the next start.
    int installsKilled = 0;
    int versionFound[2] = {};

    void start(int round, QRandomGenerator &random)
    {
        m_output.clear();
        m_process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_side.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("TMPDIR"), m_side.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_side.filePath(QStringLiteral("runtime")));
        m_process->setProcessEnvironment(environment);
        // A group of its own, so that a kill takes the installer it runs with it.
        m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        const int killAfter = int(random.bounded(700));
        // Some kills land in the start-up, the rest while commands run.
        const bool inStartUp = random.bounded(10) == 0;
        QObject::connect(
            m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(), [this, killAfter, inStartUp] {
                const bool wasReady = m_output.startsWith("ready");
                m_output += m_process->readAllStandardOutput();
                if (!wasReady && !inStartUp && m_output.startsWith("ready"))
                    QTimer::singleShot(killAfter, m_process.get(), [this] { kill(); });
            });
        if (inStartUp)
            QTimer::singleShot(killAfter / 4, m_process.get(), [this] { kill(); });
        m_process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/crash_worker"),
            { m_folder.path(), m_side.path(), m_source, QString::number(m_number * 7919 + round),
                QString::number(qint64(round) * 1000000 + 1) });
    }

    QProcess &process() const { return *m_process; }
    QString folder() const { return m_folder.path(); }

    // Kills the worker and whatever it started.
    void kill() const
    {
        if (m_process->processId() > 0)
            ::kill(-pid_t(m_process->processId()), SIGKILL);
        m_process->kill();
    }

    // What the installs and the commands left in the temporary folder.
    QStringList temporaryLeftovers() const
    {
        return QDir(m_side.filePath(QStringLiteral("tmp")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // What an install left in the program folder.
    QStringList installLeftovers() const { return vorna::test::installLeftovers(m_folder.path()); }

    // The temporary files of killed commands in the folder: partial files, files saved under a
    // name of six random characters, super-journals, an empty journal beside the catalogue.
    int unfinishedFiles() const
    {
        const QDir folder(m_folder.path());
        const QFileInfo journal(m_folder.file(QStringLiteral("peliculas.mdb-journal")));
        return int(folder.entryList(QDir::Files | QDir::Hidden)
                       .filter(QRegularExpression(QStringLiteral("partial|\\.[A-Za-z0-9]{6}$|\\.mdb-mj[0-9A-Fa-f]+$")))
                       .size())
            + (journal.exists() && journal.size() == 0 ? 1 : 0);
    }

    // Starts the program once more in the folder and lets it end by itself.
    QString startAgain() const
    {
        waitUntilUnlocked(m_folder.path());
        QProcess again;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_side.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("TMPDIR"), m_side.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_side.filePath(QStringLiteral("runtime")));
        again.setProcessEnvironment(environment);
        again.start(QCoreApplication::applicationDirPath() + QStringLiteral("/crash_worker"), { m_folder.path() });
        if (!again.waitForFinished(60000) || again.exitStatus() != QProcess::NormalExit || again.exitCode() != 0)
            return QStringLiteral("the program did not start again: %1")
                .arg(QString::fromLocal8Bit(again.readAllStandardError()));
        return runsInstalled();
    }

    // Starts the program folder's own catalogue, which finishes or undoes an install cut short
    // first thing, and lets it answer its version.
    QString runsInstalled() const
    {
        QProcess installed;
        installed.start(m_folder.file(QStringLiteral("vorna")), { QStringLiteral("--version") });
        if (!installed.waitForFinished(60000) || installed.exitStatus() != QProcess::NormalExit
            || installed.exitCode() != 0 || !installed.readAllStandardOutput().startsWith("Vorna "))
            return QStringLiteral("the installed program does not run");
        return {};
    }

    // Checks the folder after the worker ended; on success what was found becomes the expected.
    void afterKill()
    {
        m_output += m_process->readAllStandardOutput();
        if (m_process->exitStatus() != QProcess::CrashExit) {
            failure = QStringLiteral("the worker ended by itself: %1")
                          .arg(QString::fromLocal8Bit(m_process->readAllStandardError()));
            return;
        }
        ++kills;
        InFlight inFlight;
        const QList<QByteArray> lines = m_output.split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("begin ")) {
                inFlight.words = QString::fromLatin1(line.mid(6)).split(QLatin1Char(' '));
            } else if (line == "done") {
                ++done;
                reportedDone(inFlight);
                inFlight.words.clear();
            } else if (line == "ready" && !m_expected.settings) {
                m_expected.settings = settingsContent(skinPath(QStringLiteral("chizh.skn")));
            }
        }
        ++killedIn[!m_output.startsWith("ready") ? QStringLiteral("start-up")
                : inFlight.words.isEmpty()       ? QStringLiteral("between")
                                                 : inFlight.words[0]];
        try {
            checkCatalogue(inFlight);
            if (failure.isEmpty())
                checkSettings(inFlight);
            if (failure.isEmpty())
                checkExchangeFiles();
            if (failure.isEmpty())
                checkListing();
            if (failure.isEmpty())
                forgetImports();
            if (failure.isEmpty())
                checkInstall(inFlight);
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        if (!failure.isEmpty())
            failure = QStringLiteral("after kill %1 in \"%2\": %3").arg(kills).arg(inFlight.words.join(' '), failure);
    }

private:
    QString skinPath(const QString &name) const
    {
        return vorna::inFolder(m_folder.path(), QStringLiteral("Skins")) + QDir::separator() + name;
    }

    // A command the worker finished: what it wrote must be there from now on.
    void reportedDone(const InFlight &command)
    {
        if (command.is("edit"))
            m_expected.edit[command.number(1)] = command.seq(2);
        else if (command.is("cover"))
            m_expected.cover[command.number(1)][command.number(2)] = command.seq(3);
        else if (command.is("load"))
            ++m_expected.loaded;
        else if (command.is("import"))
            m_expected.imports.insert(command.seq(1));
        else if (command.is("skin"))
            m_expected.settings = settingsContent(skinPath(QLatin1String(crash::SkinNames[command.number(1)])));
        else if (command.is("install"))
            m_expected.version = command.number(1);
    }

    // After the next start the folder runs and holds the version installed last, or the one whose
    // install was under way, whole; nothing of the install is left.
    void checkInstall(const InFlight &inFlight)
    {
        if (inFlight.is("install"))
            ++installsKilled;
        waitUntilUnlocked(m_folder.path());
        if (const QString problem = runsInstalled(); !problem.isEmpty())
            return void(failure = problem);
        const int found = versionIn(m_versions, m_folder.path());
        if (found != m_expected.version && !(inFlight.is("install") && found == inFlight.number(1)))
            return void(failure = QStringLiteral("the program folder holds version %1, %2 expected")
                                      .arg(found)
                                      .arg(m_expected.version));
        if (const QStringList left = installLeftovers(); !left.isEmpty())
            return void(failure = QStringLiteral("the install left ") + left.join(QStringLiteral(", ")));
        m_expected.version = found;
        ++versionFound[found];
    }

    void checkCatalogue(const InFlight &inFlight)
    {
        // Opening it for writing rolls back what the killed program left half done.
        const QVariantList integrity = m_folder.column(QStringLiteral("PRAGMA integrity_check"));
        if (integrity != QVariantList { QStringLiteral("ok") })
            return void(failure = QStringLiteral("the catalogue is damaged"));
        const auto rows = rowsOf(m_folder.catalogue(),
            QStringLiteral("SELECT Clave, titulo, Observaciones, Front, back "
                           "FROM Peliculas WHERE Clave <= %1 ORDER BY Clave")
                .arg(crash::Films));
        if (rows.size() != crash::Films)
            return void(failure = QStringLiteral("films are missing"));
        for (const QVariantList &row : rows) {
            const int key = row[0].toInt();
            QList<qint64> edits { m_expected.edit[key] };
            if (inFlight.is("edit") && inFlight.number(1) == key)
                edits << inFlight.seq(2);
            const auto edit = std::find_if(edits.begin(), edits.end(), [&](qint64 seq) {
                return row[1].toString() == crash::title(key, seq) && row[2].toString() == crash::notes(seq);
            });
            if (edit == edits.end())
                return void(failure
                    = QStringLiteral("film %1 holds %2 / %3").arg(key).arg(row[1].toString(), row[2].toString()));
            m_expected.edit[key] = *edit;
            for (int side = 1; side <= 2; ++side) {
                const QVariant &stored = row[2 + side];
                const qint64 found = stored.isValid() ? crash::coverSeq(stored.toByteArray()) : 0;
                const bool storing = inFlight.is("cover") && inFlight.number(1) == key && inFlight.number(2) == side;
                if (found != m_expected.cover[key][side] && !(storing && found == inFlight.seq(3)))
                    return void(
                        failure = QStringLiteral("film %1 side %2 holds cover %3").arg(key).arg(side).arg(found));
                m_expected.cover[key][side] = found;
            }
        }
        const auto others = rowsOf(m_folder.catalogue(),
            QStringLiteral("SELECT titulo, Observaciones, Front, back, Prestamo, Vista, Caratula "
                           "FROM Peliculas WHERE Clave > %1")
                .arg(crash::Films));
        int loaded = 0;
        QMap<qint64, int> imported; // import -> its films found
        for (const QVariantList &row : others) {
            if (row[0].toString() == crash::LoadedTitle) {
                if (row.mid(0, 4) != QVariantList { crash::LoadedTitle, crash::LoadedNotes, m_sourceCover, QVariant() })
                    return void(failure = QStringLiteral("a loaded film is incomplete"));
                ++loaded;
                continue;
            }
            const QStringList words = row[0].toString().split(QLatin1Char(' '));
            const qint64 seq = words.value(1).toLongLong();
            const int number = words.value(2).toInt();
            if (words.size() != 3 || row[0].toString() != crash::importedTitle(seq, number)
                || row[1].toString() != crash::importedNotes(seq, number) || row[2].isValid() || row[3].isValid()
                || row[4].toString() != crash::importedBorrower(number)
                || row[5].toBool() != crash::importedSeen(number) || row[6].toBool())
                return void(failure = QStringLiteral("film \"%1\" is no imported film").arg(row[0].toString()));
            ++imported[seq];
        }
        if (loaded != m_expected.loaded && !(inFlight.is("load") && loaded == m_expected.loaded + 1))
            return void(failure = QStringLiteral("%1 loaded films, %2 reported").arg(loaded).arg(m_expected.loaded));
        m_expected.loaded = loaded;
        // Each import whole or not at all: the ones reported done, and perhaps the one under way.
        QSet<qint64> imports = m_expected.imports;
        if (inFlight.is("import") && imported.contains(inFlight.seq(1)))
            imports.insert(inFlight.seq(1));
        for (auto it = imported.cbegin(); it != imported.cend(); ++it)
            if (it.value() != crash::ImportedFilms || !imports.contains(it.key()))
                return void(failure = QStringLiteral("%1 films of import %2").arg(it.value()).arg(it.key()));
        if (imported.size() != imports.size())
            return void(
                failure = QStringLiteral("%1 imports found, %2 expected").arg(imported.size()).arg(imports.size()));
    }

    // Takes the imported films and their exchange files away once checked, so that the catalogue
    // and the folder stay the size of the other commands' films.
    void forgetImports()
    {
        execOn(m_folder.catalogue(), QStringLiteral("DELETE FROM Peliculas WHERE titulo LIKE 'Importada %'"));
        QDir folder(m_folder.path());
        for (const QString &name : folder.entryList({ QStringLiteral("Importada *.int") }, QDir::Files))
            folder.remove(name);
        m_expected.imports.clear();
    }

    void checkSettings(const InFlight &inFlight)
    {
        const QString file = m_folder.file(QStringLiteral("PELICULAS.INI"));
        // Until start-up first made the file, the start-up is what may have been under way.
        QList<QByteArray> allowed { m_expected.settings.value_or(
            settingsContent(skinPath(QStringLiteral("chizh.skn")))) };
        if (inFlight.is("skin"))
            allowed << settingsContent(skinPath(QLatin1String(crash::SkinNames[inFlight.number(1)])));
        if (!QFileInfo::exists(file)) {
            if (m_expected.settings)
                failure = QStringLiteral("the settings file is gone");
            return;
        }
        const QByteArray content = readAll(file);
        if (!allowed.contains(content))
            return void(
                failure = QStringLiteral("the settings file holds \"%1\"").arg(QString::fromLocal8Bit(content)));
        m_expected.settings = content;
    }

    void checkExchangeFiles()
    {
        const QDir folder(m_folder.path());
        static const QRegularExpression filmTitle(QStringLiteral("^Film (\\d)([ab])$"));
        for (const QString &name : folder.entryList({ QStringLiteral("*.int") }, QDir::Files)) {
            const QString file = folder.filePath(name);
            const QString title = QFileInfo(name).completeBaseName();
            if (rowsOf(file, QStringLiteral("PRAGMA integrity_check"))
                != QList<QVariantList> { { QStringLiteral("ok") } })
                return void(failure = name + QStringLiteral(" is damaged"));
            const auto rows = rowsOf(file, QStringLiteral("SELECT titulo, Observaciones, Front, back FROM Peliculas"));
            if (rows.size() != 1 || rows[0][0].toString() != title)
                return void(failure = name + QStringLiteral(" does not hold its one film"));
            const QVariantList &row = rows[0];
            if (title.startsWith(QLatin1String("Importada "))) {
                const QStringList words = title.split(QLatin1Char(' '));
                if (row[1].toString() != crash::importedNotes(words.value(1).toLongLong(), words.value(2).toInt()))
                    return void(failure = name + QStringLiteral(" is not the imported film"));
                continue;
            }
            if (title == crash::LoadedTitle) {
                if (row != QVariantList { crash::LoadedTitle, crash::LoadedNotes, m_sourceCover, QVariant() })
                    return void(failure = name + QStringLiteral(" is not the loaded film"));
                continue;
            }
            // A film as it once was: notes of the edit that gave it this title, covers whole.
            const QRegularExpressionMatch match = filmTitle.match(title);
            const qint64 seq = row[1].toString().mid(1).toLongLong();
            if (!match.hasMatch() || crash::title(match.captured(1).toInt(), seq) != title
                || row[1].toString() != crash::notes(seq))
                return void(failure = name + QStringLiteral(" holds notes %1").arg(row[1].toString()));
            for (int side = 2; side <= 3; ++side)
                if (row[side].isValid() && crash::coverSeq(row[side].toByteArray()) < 0)
                    return void(failure = name + QStringLiteral(" holds a broken cover"));
        }
        leftovers = unfinishedFiles();
    }

    void checkListing()
    {
        const QString file = m_folder.file(QStringLiteral("Peliculas.TXT"));
        if (!QFileInfo::exists(file))
            return;
        static const QRegularExpression complete(
            QStringLiteral("^Listado de Peliculas al dia .*\r\nTotal Peliculas = \\d+\r\n$"),
            QRegularExpression::DotMatchesEverythingOption);
        if (!complete.match(QString::fromLocal8Bit(readAll(file))).hasMatch())
            failure = QStringLiteral("Peliculas.TXT is incomplete");
    }

    int m_number;
    const Versions &m_versions;
    ProgramFolderFixture m_folder;
    QTemporaryDir m_side;
    QString m_source;
    const QByteArray m_sourceCover = crash::cover(0);
    Expected m_expected;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
};

} // namespace

void TestCrashSafety::killedAtRandomMomentsLosesNothing()
{
    const int wanted = qEnvironmentVariableIntValue("VORNA_CRASH_KILLS") > 0
        ? qEnvironmentVariableIntValue("VORNA_CRASH_KILLS")
        : 520;
    const int parallel = 8;
    QRandomGenerator random(QRandomGenerator::global()->generate());
    const Versions versions({ crash::VersionMarks[0], crash::VersionMarks[1] });
    std::vector<std::unique_ptr<Slot>> all;
    all.reserve(size_t(parallel));
    for (int i = 0; i < parallel; ++i)
        all.push_back(std::make_unique<Slot>(i, versions));

    QEventLoop loop;
    int started = 0, running = 0, survived = 0;
    // A slow build (sanitizers, few cores) stops starting kills after a while rather than fail.
    bool outOfTime = false;
    QTimer::singleShot(200000, &loop, [&] { outOfTime = true; });
    QString failure;
    // A run is counted when it is scheduled, so that finishes handled together cannot start more
    // runs than wanted.
    std::function<void(Slot &, int)> next = [&](Slot &slot, int number) {
        ++running;
        slot.start(number, random);
        QObject::connect(&slot.process(), &QProcess::finished, &loop, [&, s = &slot] {
            --running;
            s->afterKill();
            if (!s->failure.isEmpty() && failure.isEmpty())
                failure = s->failure;
            if (s->failure.isEmpty())
                ++survived;
            if (failure.isEmpty() && started < wanted && !outOfTime) {
                const int number = ++started;
                QTimer::singleShot(0, &loop, [&, s, number] { next(*s, number); });
            } else if (running == 0)
                loop.quit();
        });
    };
    for (auto &slot : all)
        next(*slot, ++started);
    QTimer::singleShot(500000, &loop, [&] {
        failure = QStringLiteral("a worker hung");
        loop.quit();
    });
    loop.exec();
    for (auto &slot : all)
        if (slot->process().state() != QProcess::NotRunning) {
            slot->kill();
            slot->process().waitForFinished();
        }

    // The next run of the program in each folder cleans up after the killed ones.
    int leftovers = 0, afterStart = 0, done = 0;
    int installLeft = 0, temporaryLeft = 0, installsKilled = 0, wholeVersion = 0, versionFound[2] = {};
    QStringList temporaryNames;
    QMap<QString, int> killedIn;
    for (auto &slot : all) {
        leftovers += slot->leftovers;
        if (const QString again = slot->startAgain(); !again.isEmpty() && failure.isEmpty())
            failure = again;
        afterStart += slot->unfinishedFiles();
        installLeft += slot->installLeftovers().size();
        temporaryLeft += slot->temporaryLeftovers().size();
        temporaryNames += slot->temporaryLeftovers();
        installsKilled += slot->installsKilled;
        if (versionIn(versions, slot->folder()) >= 0)
            ++wholeVersion;
        for (int version = 0; version < 2; ++version)
            versionFound[version] += slot->versionFound[version];
        done += slot->done;
        for (auto it = slot->killedIn.cbegin(); it != slot->killedIn.cend(); ++it)
            killedIn[it.key()] += it.value();
    }
    QStringList where;
    for (auto it = killedIn.cbegin(); it != killedIn.cend(); ++it)
        where << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    qInfo("%d kills survived with nothing lost, %d commands finished; killed in: %s", survived, done,
        qPrintable(where.join(QStringLiteral(", "))));
    qInfo("%d unfinished temporary files of killed commands lay in the program folders after the last kill", leftovers);
    qInfo("%d unfinished temporary files of killed commands lie in the program folders", afterStart);
    qInfo("%d installs killed; after each kill the next start left every program folder running and holding one "
          "version whole (version 1 %d times, version 2 %d times); at the end %d of %zu folders hold one version, "
          "with %d files of an install left, and %d files in the temporary folders",
        installsKilled, versionFound[0], versionFound[1], wholeVersion, all.size(), installLeft, temporaryLeft);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(afterStart, 0);
    QCOMPARE(wholeVersion, int(all.size()));
    QCOMPARE(installLeft, 0);
    QVERIFY2(temporaryLeft == 0, qPrintable(temporaryNames.join(QStringLiteral(", "))));
    QCOMPARE(survived, started);
    if (!outOfTime)
        QCOMPARE(survived, wanted);
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "TestCrashSafety.moc"
