#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace vorna::bench {

// A catalogue of n films with notes; every tenth film carries two covers of about 50 KB (a real
// JPEG). Made once per size under the bench folder and reused; returns the program folder.
QString catalogueFolder(int films);

// Writes a program folder holding a copy of the built data files, for commands that need one.
QString builtProgramFolder();

struct Measure
{
    double milliseconds;  // fastest of the runs
    double peakMegabytes; // peak resident memory of the process that ran it
};

// Runs work in a fresh child process, several times, after an untimed setup in the same child;
// the fastest time and the largest peak.
Measure measure(const std::function<void()> &work, const std::function<void()> &setup = {}, int runs = 3);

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

} // namespace vorna::bench
