// The program at a logout: opens the catalogue of a program folder headless, wired to the end
// signals as the program is, types into a grid cell without leaving it and prints "ready",
// flushed; then runs until the session's end has it end. Every box it shows is printed as
// "box <text>" and answered Ok.
#include "common/core/TerminationSignals.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui_Form1.h"
#include "vorna/catalogue/window/Form1.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cstdio>

using namespace vorna;
using namespace vorna::test;

namespace {

// Ends the event loop where the program's own desktop ends the program.
class EndingDesktop : public ScriptedDesktop
{
public:
    using ScriptedDesktop::ScriptedDesktop;

    QMessageBox::StandardButton message(const MessageBox &box) override
    {
        std::printf("box %s\n", qPrintable(box.text));
        std::fflush(stdout);
        answerMessage(QMessageBox::Ok);
        return ScriptedDesktop::message(box);
    }
    void endProgram() override
    {
        ScriptedDesktop::endProgram();
        QCoreApplication::exit(0);
    }
};

QLineEdit *openEditor()
{
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

} // namespace

// Arguments: the program folder, then "cell" to add to the first film's title in its open
// editor, "new" to type a title on the new-row line, or "refused" to type a title too long for
// its column.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString how = QString::fromLocal8Bit(argv[2]);
    EndingDesktop desktop(QString::fromLocal8Bit(argv[1]));
    Form1 form(desktop);
    // As the program's main() wires them.
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &form, &Form1::endSession);

    form.Form_Paint();
    form.show();
    if (!form.startupDone() || !QTest::qWaitForWindowActive(&form))
        return 3;
    QTableView &grid = *form.ui().DBGrid1;
    grid.setFocus();
    if (how == QLatin1String("new")) {
        grid.setCurrentIndex(grid.model()->index(1, 0));
        QTest::keyClicks(&grid, QStringLiteral("N"));
        if (!openEditor())
            return 4;
        QTest::keyClicks(openEditor(), QStringLiteral("ueva"));
    } else {
        QTest::keyClick(&grid, Qt::Key_F2);
        if (!openEditor())
            return 4;
        QTest::keyClick(openEditor(), Qt::Key_End);
        QTest::keyClicks(openEditor(), how == QLatin1String("refused") ? QString(101, QLatin1Char('x')) : " editado");
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const int code = application.exec();
    if (!desktop.problems().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(desktop.problems().join(QLatin1Char('\n'))));
        return 5;
    }
    return code;
}
