#include "Actualizacion/Form1.h"

#include "ui_Form1.h"

#include "Actualizacion/InstallerDownload.h"
#include "Actualizacion/SignedRelease.h"
#include "common/core/ProgramFolder.h"
#include "common/core/RuntimeError.h"
#include "common/desktop/Desktop.h"
#include "common/update/UpdateFile.h"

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

// A name of the updater itself, "update" in any letter case, with any extension and trailing blanks
// kept by the line reader: starting it again would ask the same question again.
bool isUpdaterName(QString name)
{
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    return base.compare(QLatin1String("update"), Qt::CaseInsensitive) == 0;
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
        message(
            QStringLiteral("No se puede iniciar la actualización: %1").arg(error.description()), applicationTitle());
        m_desktop.endProgram();
        return false;
    }
    if (lines.size() < 4) {
        message(QStringLiteral("El fichero de actualización update.upd está incompleto; no se ha actualizado nada."),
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
    InstallerDownload download(installerFolderBases);
    if (const std::optional<Refusal> refused = download.prepare()) {
        message(QStringLiteral("No se ha descargado el instalador porque no hay ninguna carpeta privada desde la que "
                               "se pueda ejecutar: %1.")
                    .arg(refused->reason),
            applicationTitle());
        m_ui->Command1->setEnabled(true);
        return;
    }
    Timer2.start(1000);
    bool fetched = false;
    try {
        fetched = download.fetch(Inet1, m_location, installerLimits, signatureLimits);
    } catch (const RuntimeError &error) {
        if (!m_closing)
            reportDownloadFailure(error);
    }
    // Closed during the download: the transfer has been cancelled, and the download's folder
    // goes with it; nothing is started.
    if (m_closing) {
        Timer2.stop();
        m_desktop.endProgram();
        return;
    }
    m_ui->ProgressBar1->setValue(3);
    Timer2.stop();
    if (!fetched) {
        m_ui->Command1->setEnabled(true);
        return;
    }
    message(QStringLiteral("Descarga Completada!"), applicationTitle());
    m_ui->Command1->setEnabled(true);

    QByteArray trustedComment;
    if (const std::optional<Refusal> refused = download.verify(m_location.publicKey(), &trustedComment)) {
        message(QStringLiteral("No se ha iniciado el instalador descargado porque su firma no es válida: %1.")
                    .arg(refused->reason),
            applicationTitle());
        return;
    }
    // A valid signature of another release, of another file or of an older version is refused:
    // the program as it is starts again.
    const std::optional<updater::SignedRelease> release = updater::SignedRelease::parse(trustedComment);
    const std::optional<Refusal> refused = release
        ? updater::refusal(*release, InstallerDownload::installerName(), m_version, runningVersion)
        : Refusal { QStringLiteral("su firma no indica la versión en la forma en que la firma el editor") };
    if (refused) {
        message(QStringLiteral("No se ha ejecutado el instalador descargado: %1. Se inicia el programa tal como "
                               "estaba.")
                    .arg(refused->reason),
            applicationTitle());
        startAndEnd(inFolder(m_desktop.programFolder(), executableName(QStringLiteral("vorna"))));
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
        message(QStringLiteral("La instalación de la nueva versión ha fallado; se inicia el programa tal como estaba."),
            applicationTitle());
    startAndEnd(inFolder(m_desktop.programFolder(), executableName(QStringLiteral("vorna"))));
}

void Form1::Command2_Click()
{
    QString refusal;
    if (!isBareFileName(m_restartName))
        refusal = QStringLiteral("El programa que se debía iniciar de nuevo, \"%1\", no es un archivo de la carpeta "
                                 "del programa; no se ha iniciado nada.")
                      .arg(m_restartName);
    else if (isUpdaterName(m_restartName))
        refusal = QStringLiteral(
            "update.upd names the updater itself as the program to start again; nothing has been started.");
    if (refusal.isEmpty()) {
        startAndEnd(m_restartPath);
        return;
    }
    message(refusal, applicationTitle());
    m_desktop.endProgram();
}

void Form1::reportDownloadFailure(const RuntimeError &error)
{
    QString text = QStringLiteral("An error has occured in the file transfer or write.  Please try again later.");
    // A full or failing disk is named, so that the user knows what to free or replace.
    if (error.isStorageFailure())
        text += QLatin1Char('\r') + error.description();
    message(text, applicationTitle());
}

void Form1::startAndEnd(const QString &path)
{
    if (!m_desktop.startProgram(path, Desktop::Window::Normal))
        message(QStringLiteral("No se ha podido iniciar el programa %1.").arg(path), applicationTitle());
    m_desktop.endProgram();
}

void Form1::Timer1_Timer()
{
    panel(1)->setText(Inet1.StillExecuting()
            ? QStringLiteral("Status: Recibiendo %1 KB").arg(Inet1.bytesReceived() / 1024)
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
