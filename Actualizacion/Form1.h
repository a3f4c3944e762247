#pragma once

#include "Actualizacion/InstallerDownload.h"
#include "common/core/VersionText.h"
#include "common/update/Inet.h"
#include "common/update/UpdateLocation.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QLabel;

namespace Ui {
class UpdaterForm1;
}

namespace vorna {

class Desktop;
class RuntimeError;

namespace updater {

// The updater's one window: asks whether to install the version that update.upd offers, then
// downloads, verifies and runs its installer and starts the catalogue again, or on No starts the
// program of the program folder that update.upd names, unless that is the updater itself.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    // The title of boxes that carry no title of their own.
    static QString applicationTitle();

    explicit Form1(Desktop &desktop, QWidget *parent = nullptr);
    ~Form1() override;

    // Reads update.upd and builds the question. False, after a message and the program's end,
    // when the file is missing or incomplete.
    bool Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Timer1_Timer();
    void Timer2_Timer();

    // The transfer control, the status panel timer, the download seconds timer.
    Inet Inet1;
    QTimer Timer1;
    QTimer Timer2;

    // Where the installer's private folder may be made, the limits of the installer's and the
    // signature's downloads, and the version installed now.
    QStringList installerFolderBases = InstallerDownload::defaultBases();
    TransferLimits installerLimits = InstallerDownload::installerLimits();
    TransferLimits signatureLimits = InstallerDownload::signatureLimits();
    QString runningVersion = versionText();

    Ui::UpdaterForm1 &ui() const { return *m_ui; }
    // A status bar panel, numbered from 1.
    QLabel *panel(int number) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void message(const QString &text, const QString &title);
    // Descarga_Fichero's message for a download that failed.
    void reportDownloadFailure(const RuntimeError &error);
    void startAndEnd(const QString &path);

    Desktop &m_desktop;
    std::unique_ptr<Ui::UpdaterForm1> m_ui;
    QList<QLabel *> m_panels;
    UpdateLocation m_location { {}, {} };
    QString m_version;
    QString m_restartName;
    QString m_restartPath;
    qint16 m_seconds = 0;
    bool m_installing = false;
    bool m_closing = false;
};

} // namespace updater
} // namespace vorna
