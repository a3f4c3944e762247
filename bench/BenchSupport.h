#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <sys/types.h>

#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vorna::bench {

// Made before the QApplication: windows offscreen unless a platform is set, and a cache folder of
// the run's own.
struct HeadlessStart
{
    HeadlessStart();
    QTemporaryDir cache;
};

// Raises the engine's message for a result code that is no success.
void check(int rc, sqlite3 *db);

// Rows inserted on a bare connection to a catalogue file, with the program's text functions: one
// transaction begun with begin, one prepared statement. Raises the engine's message on a failure;
// what is not committed is rolled back when it goes.
class BareInsert
{
public:
    BareInsert(const QString &file, const char *begin, const char *sql);
    ~BareInsert();
    BareInsert(const BareInsert &) = delete;
    BareInsert &operator=(const BareInsert &) = delete;

    // The statement, for binding a row's values.
    sqlite3_stmt *statement() const { return m_insert; }
    // Inserts the row bound and resets the statement for the next one.
    void row();
    // Commits the rows and closes the connection.
    void commit();

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};

// Starts a benchmark's program folder: its Skins folder with the shipped skin, and a copy of the
// built empty catalogue as peliculas.mdb.partial, whose path it returns, to be filled and renamed.
QString startCatalogueCopy(const QString &folder);

// A catalogue of n films with notes; every tenth film carries two covers of about 50 KB (a real
// JPEG, coverBytes() long). Made once per size under the bench folder and reused; returns the
// program folder.
QString catalogueFolder(int films);
qsizetype coverBytes();

// A JPEG of at most maxBytes: noise over a gradient, so that it does not compress away, different
// for each seed.
QByteArray noiseJpeg(const QSize &size, qsizetype maxBytes, quint32 seed);

// The median of some times.
double median(std::vector<double> values);
// A figure of this process's /proc status in KiB ("VmRSS:" resident, "VmHWM:" its peak), and a
// new peak started from the present size.
long statusKiB(const char *key);
void resetPeakMemory();

// Writes a program folder holding a copy of the built data files, for commands that need one.
QString builtProgramFolder();

struct Measure
{
    double milliseconds; // median of the runs
    double peakMegabytes; // peak resident memory of the process that ran it
};

// Runs work in a fresh child process, several times, after an untimed setup in the same child;
// the median time and the largest peak.
Measure measure(const std::function<void()> &work, const std::function<void()> &setup = {}, int runs = 3);
// Waits for a child process that ran a measured work and said whether it reported its result;
// raises when it failed. Returns its peak memory in megabytes.
double awaitRun(pid_t child, bool reported);

// Several works measured in turns, one run of each in each round, so that a change in the
// machine's load during the measuring falls on all of them alike; each after its untimed setup,
// when given one.
std::vector<Measure> measureInTurns(
    const std::vector<std::function<void()>> &works, int runs, const std::vector<std::function<void()>> &setups = {});

// Which text functions a bare connection runs a statement with: the program's own NOCASE and
// like, or SQLite's built-in ones.
enum class TextFunctions { Program, BuiltIn };

// Steps a statement to its end on a plain read-only SQLite connection, with one text parameter
// when it is not empty, keeping the first column of every row as a number (the row keys, as a
// record set keeps them); returns the number of rows. Aborts on a failure.
long bareStatement(
    const QString &catalogue, const QByteArray &sql, TextFunctions functions, const QByteArray &parameter = {});

// The keys-only form of a "SELECT * FROM ..." statement, as the program runs it.
QByteArray keysOnly(const QString &statement);

// Refreshes a catalogue view on the statement, as the window does; returns its row count.
long refreshView(const QString &catalogue, const QString &source, const QVariantList &parameters = {});

// The catalogue sizes named on the command line, or the defaults when none is.
QList<int> sizesFromArguments(int argc, char *argv[], const QList<int> &defaults);

// One row of the result table: an operation's figure beside its baseline measured in the same
// run, both in one unit ("ms", "MB", "films/s", "bytes"), and the goal it is held to.
struct Row
{
    QString operation;
    double figure;
    double baseline;
    QString unit;
    QString goal = QStringLiteral("-");
};

// The table is Markdown, so that every benchmark's rows join into one table: operation, figure,
// baseline, ratio (figure / baseline), goal.
void printHeader();
void printRow(const Row &row);
// A measured operation: a row for its time and one for its peak memory.
void printRow(const QString &operation, const Measure &figure, const Measure &baseline, const QString &timeGoal,
    const QString &memoryGoal = QStringLiteral("-"));
// An ordered view: its time beside the keys-only statement under the program's text functions
// and under the built-in ones (the goal is held to the latter), and its peak memory.
void printAgainstBoth(const QString &operation, const Measure &figure, const Measure &program, const Measure &builtIn,
    const QString &builtInGoal, const QString &memoryGoal = QStringLiteral("-"));

} // namespace vorna::bench
