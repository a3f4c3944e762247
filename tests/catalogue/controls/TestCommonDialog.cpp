/*
 * The tests run a CommonDialog against a ScriptedDesktop, which hands out queued file answers in
 * turn and records in its shown list what each dialog was asked to display. A test therefore
 * queues its answers first, sets the properties, calls ShowOpen or ShowSave, and then compares the
 * returned name, the properties and the record. The last test also opens a real QFileDialog
 * through QtDesktop and operates it from a timer, then feeds the filter it got back into a
 * scripted run.
 */
#include "common/core/RuntimeError.h"
#include "common/desktop/QtDesktop.h"
#include "tests/support/ScriptedDesktop.h"
#include "vorna/catalogue/controls/CommonDialog.h"

#include <QFileDialog>
#include <QtTest>

using namespace vorna;
using vorna::test::ScriptedDesktop;

// The window's one file dialog: what it asks the desktop, what it returns, what it keeps.
class TestCommonDialog : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void propertiesReachTheDialogAndStay();
    void theChosenFilterIsKept();
};

void TestCommonDialog::answers_data()
{
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<QVariant>("chosen"); // invalid: cancelled
    QTest::addColumn<QString>("defaultExt");
    QTest::addColumn<QString>("result"); // "!" : the cancel error was raised
    QTest::addColumn<QString>("fileName"); // afterwards

    QTest::newRow("chosen, with its extension") << true << QVariant("/c/a.bmp") << "jpg"
                                                << "/c/a.bmp"
                                                << "/c/a.bmp";
    // The dot in "/c.d/a" belongs to the folder, not to the file name. Looking for the last dot in
    // the whole path would take the name as having an extension and leave out ".jpg".
    QTest::newRow("chosen without extension gets the default") << true << QVariant("/c.d/a") << "jpg"
                                                               << "/c.d/a.jpg"
                                                               << "/c.d/a.jpg";
    QTest::newRow("no default extension") << false << QVariant("/c/a") << ""
                                          << "/c/a"
                                          << "/c/a";
    // The cancel leaves FileName at "before", so a caller that handles the error still has its
    // earlier name.
    QTest::newRow("cancelled with CancelError raises") << true << QVariant() << "jpg"
                                                       << "!"
                                                       << "before";
    QTest::newRow("cancelled without CancelError") << false << QVariant() << "jpg"
                                                   << ""
                                                   << "before";
}

void TestCommonDialog::answers()
{
    QFETCH(bool, cancelError);
    QFETCH(QVariant, chosen);
    QFETCH(QString, defaultExt);
    QFETCH(QString, result);
    QFETCH(QString, fileName);
    ScriptedDesktop desktop;
    // An invalid QVariant has to become nullopt, the scripted cancel. Its toString() alone would
    // give an empty string, which is an answer and not a cancel.
    desktop.answerFile(chosen.isValid() ? std::optional<QString>(chosen.toString()) : std::nullopt);
    CommonDialog dialog(desktop);
    dialog.CancelError = cancelError;
    dialog.DefaultExt = defaultExt;
    dialog.FileName = "before";
    // When ShowOpen raises, the assignment never happens and "!" stays. A row that expects a path
    // thus fails if the error comes up, and the "!" row fails if it does not.
    QString returned = "!";
    try {
        returned = dialog.ShowOpen();
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), err::CancelSelected);
    }
    QCOMPARE(returned, result);
    QCOMPARE(dialog.FileName, fileName);
}

void TestCommonDialog::propertiesReachTheDialogAndStay()
{
    ScriptedDesktop desktop;
    // Answers are used up in the order they are queued: uno.skn goes to ShowSave and dos.jpg to
    // ShowOpen.
    desktop.answerFile(QStringLiteral("/films/uno.skn"));
    desktop.answerFile(QStringLiteral("/films/dos.jpg"));
    CommonDialog dialog(desktop);
    dialog.DialogTitle = "Elegir";
    dialog.InitDir = "/films";
    dialog.DefaultExt = "skn";
    dialog.Filter = "Skin|*.skn|Todos los Archivos (*.*)|*.*";
    dialog.FilterIndex = 2;
    dialog.FileName = "propuesto";
    dialog.ShowSave();
    // A second use that sets only some properties finds the others as the first left them.
    dialog.DialogTitle = "Otra";
    dialog.ShowOpen();

    QCOMPARE(desktop.shown.size(), 2);
    // Read only after the size check, because a failed QCOMPARE leaves the function before an
    // index could run past the end.
    const FileDialog first = desktop.shown[0].file, second = desktop.shown[1].file;
    QVERIFY(first.mode == FileDialog::Mode::Save);
    QCOMPARE(first.title, QStringLiteral("Elegir"));
    QCOMPARE(first.initDir, QStringLiteral("/films"));
    QCOMPARE(first.defaultExt, QStringLiteral("skn"));
    QCOMPARE(first.filter, QStringLiteral("Skin|*.skn|Todos los Archivos (*.*)|*.*"));
    QCOMPARE(first.filterIndex, 2);
    QCOMPARE(first.fileName, QStringLiteral("propuesto"));
    QVERIFY(second.mode == FileDialog::Mode::Open);
    QCOMPARE(second.title, QStringLiteral("Otra"));
    QCOMPARE(second.initDir, QStringLiteral("/films"));
    QCOMPARE(second.filterIndex, 2);
    // The file chosen in the first dialog has replaced "propuesto" and is what the second one
    // proposes.
    QCOMPARE(second.fileName, QStringLiteral("/films/uno.skn"));
    QCOMPARE(dialog.FileName, QStringLiteral("/films/dos.jpg"));
}

void TestCommonDialog::theChosenFilterIsKept()
{
    // The user picks the second entry of the window system's dialog...
    QTemporaryDir folder;
    const QString chosen = folder.filePath("uno.jpg");
    QVERIFY(QFile(chosen).open(QIODevice::WriteOnly));
    QtDesktop desktop;
    FileDialog offered;
    offered.title = "Elegir";
    offered.initDir = folder.path();
    offered.defaultExt = "skn";
    offered.filter = "Skin|*.skn|Todos los Archivos (*.*)|*.*";
    QString offeredFilter;
    // Queued before chooseFile, which returns only when the dialog has closed. The lambda runs in
    // the event loop that spins while the dialog is open.
    QTimer::singleShot(0, [&] {
        QFileDialog *shown = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible())
                shown = dialog;
        if (!shown)
            return;
        QTimer::singleShot(2000, shown, &QDialog::reject); // never left open
        // Read before another filter is selected, so it holds the entry the dialog started with.
        offeredFilter = shown->selectedNameFilter();
        shown->selectNameFilter(QStringLiteral("Todos los Archivos (*.*) (*.*)"));
        shown->selectFile(chosen);
        // QFileDialog declares accept() protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(shown, "accept");
    });
    QCOMPARE(desktop.chooseFile(offered), chosen);
    QVERIFY2(offeredFilter.startsWith(QStringLiteral("Skin")), qPrintable(offeredFilter));
    QCOMPARE(offered.filterIndex, 2);

    // ...and the window's dialog offers it again next time.
    ScriptedDesktop scripted;
    scripted.answerFile(chosen, 2);
    scripted.answerFile(std::nullopt);
    CommonDialog dialog(scripted);
    dialog.Filter = offered.filter;
    dialog.ShowOpen();
    QCOMPARE(dialog.FilterIndex, 2);
    dialog.ShowOpen();
    QCOMPARE(scripted.shown[1].file.filterIndex, 2);
}

QTEST_MAIN(TestCommonDialog)
#include "TestCommonDialog.moc"
