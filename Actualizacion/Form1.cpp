#include "Actualizacion/Form1.h"

#include "ui_Form1.h"

#include "Actualizacion/InstallerDownload.h"
#include "common/Desktop.h"
#include "common/ProgramFolder.h"
#include "common/RuntimeError.h"
#include "common/UpdateFile.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

#include <limits>

// The window's pictures live in a static library, whose resources must be asked for by name.
static void initResources()
{
    Q_INIT_RESOURCE(updater);
}

namespace vorna::updater {

namespace {

// A name of the program folder itself: no folder part and no way out of it.
bool isBareFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char(':')) && !name.contains(QLatin1String(".."));
}

} // namespace

QString Form1::applicationTitle()
{
    return QStringLiteral("Actualización");
}

Form1::Form1(Desktop &desktop, QWidget *parent)
    : QMainWindow(parent)
    , m_desktop(desktop)
    , m_ui(std::make_unique<Ui::UpdaterForm1>())
{
    initResources();
    m_ui->setupUi(this);
    setFixedSize(size());
    for (int width : { 150, 270 }) {
        auto *label = new QLabel(m_ui->StatusBar1);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(width);
        m_ui->StatusBar1->addWidget(label, width);
        m_panels << label;
    }
    connect(m_ui->Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(m_ui->Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
}

Form1::~Form1() = default;

QLabel *Form1::panel(int number) const
{
    return m_panels.at(number - 1);
}

void Form1::message(const QString &text, const QString &title)
{
    m_desktop.message({ text, title, QMessageBox::Information, QMessageBox::Ok });
}

bool Form1::Form_Load()
{
    m_seconds = 0;
    const QString folder = m_desktop.programFolder();
    QStringList lines;
    try {
        lines = update_file::readLines(inFolder(folder, QString::fromLatin1(update_file::name)), 4);
        m_location = UpdateLocation::read(folder);
    } catch (const RuntimeError &error) {
        message(QStringLiteral("The update cannot start: %1").arg(error.description()), applicationTitle());
        m_desktop.endProgram();
        return false;
    }
    if (lines.size() < 4) {
        message(QStringLiteral("The update description update.upd is incomplete; nothing was updated."),
            applicationTitle());
        m_desktop.endProgram();
        return false;
    }
    m_version = lines[1];
    m_restartName = lines[2];
    m_restartPath = inFolder(folder, executableName(lines[2]));
    // Four lines; the label shows the carriage return that joins them as a line feed.
    m_ui->Label1->setText(QStringList { QStringLiteral("Localizada nueva versión del programa "),
        lines[0] + QLatin1Char('.'), QStringLiteral("Desea actualizar su aplicación a la versión "), lines[1] }
                              .join(QLatin1Char('\n')));
    Timer1_Timer();
    Timer1.start(500);
    return true;
}

void Form1::Command1_Click()
{
    m_seconds = 0;
    m_ui->Command1->setEnabled(false);
    Timer2.start(1000);
    InstallerDownload download;
    const bool fetched = download.fetch(Inet1, m_location, [this] {
        if (!m_closing)
            message(QStringLiteral("An error has occured in the file transfer or write.  Please try again later."),
                applicationTitle());
    });
    if (m_closing)
        return;
    m_ui->ProgressBar1->setValue(3);
    Timer2.stop();
    if (!fetched) {
        m_ui->Command1->setEnabled(true);
        return;
    }
    message(QStringLiteral("Descarga Completada!"), applicationTitle());
    m_ui->Command1->setEnabled(true);

    QString why;
    if (!download.verify(m_location.publicKey(), &why)) {
        message(
            QStringLiteral("The downloaded installer was not started because its signature is not valid: %1.").arg(why),
            applicationTitle());
        return;
    }
    // The window waits for the installer: neither button may start anything meanwhile.
    m_installing = true;
    m_ui->Command1->setEnabled(false);
    m_ui->Command2->setEnabled(false);
    const std::optional<int> exitCode = download.run(m_desktop, m_desktop.programFolder());
    m_installing = false;
    if (exitCode == 0)
        message(QStringLiteral("Nueva versión instalada"),
            QStringLiteral("Versión ") + m_version + QStringLiteral(" instalada."));
    else
        message(QStringLiteral("The installation of the new version failed; the program is started as it was."),
            applicationTitle());
    startAndEnd(inFolder(m_desktop.programFolder(), executableName(QStringLiteral("vorna"))));
}

void Form1::Command2_Click()
{
    if (!isBareFileName(m_restartName)) {
        message(QStringLiteral("The program to start again, \"%1\", is not a file of the program folder; nothing was "
                               "started.")
                    .arg(m_restartName),
            applicationTitle());
        m_desktop.endProgram();
        return;
    }
    startAndEnd(m_restartPath);
}

void Form1::startAndEnd(const QString &path)
{
    if (!m_desktop.startProgram(path, Desktop::Window::Normal))
        message(QStringLiteral("The program %1 could not be started.").arg(path), applicationTitle());
    m_desktop.endProgram();
}

void Form1::Timer1_Timer()
{
    panel(1)->setText(Inet1.StillExecuting()
            ? QStringLiteral("Status: Receiving %1 KB").arg(Inet1.bytesReceived() / 1024)
            : QStringLiteral("Status: Idle"));
}

void Form1::Timer2_Timer()
{
    if (m_seconds < std::numeric_limits<qint16>::max())
        ++m_seconds;
    panel(2)->setText(QStringLiteral("Download Time: %1 Segundos").arg(m_seconds));
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The installer is running: the window stays until it ends and the catalogue is started.
    if (m_installing) {
        event->ignore();
        return;
    }
    m_closing = true;
    Inet1.Cancel();
    QMainWindow::closeEvent(event);
}

} // namespace vorna::updater
