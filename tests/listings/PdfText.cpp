/*
 * Runs the external pdftotext program on a PDF and returns what it prints; when the tool is
 * missing or fails, the running test is marked failed and the caller gets an empty string.
 */
#include "tests/listings/PdfText.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace vorna::test {

QString pdfText(const QString &pdfPath)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        QTest::qFail(
            "pdftotext (poppler-utils) is not installed; scripts/install-deps.sh installs it", __FILE__, __LINE__);
        return {};
    }
    QProcess process;
    process.start(tool,
        { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-") });
    // The exit code means something only after a normal exit, so a timeout or crash is ruled out
    // first.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QTest::qFail(
            qPrintable(QStringLiteral("pdftotext failed: ") + QString::fromUtf8(process.readAllStandardError())),
            __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace vorna::test
