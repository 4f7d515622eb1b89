/*
 * Drives a Python SMTP test server, given by JOV_LOOPBACK_SMTP, as a child process. The
 * constructor starts it with options for TLS mode, password, a --refuse value and dropping after
 * data, then reads the listening port from its first output line. The server writes each received
 * message as n.json and n.eml into a temporary folder, which messages() and raw() read back. The
 * destructor ends the child by closing its input.
 */
#include "LoopbackSmtp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace jov::test {

namespace {

QTemporaryDir& certificateDir()
{
    static QTemporaryDir dir;
    // The certificate and key are made once per process by openssl, self-signed for localhost and
    // 127.0.0.1. Whether openssl succeeded is ignored, so a failure shows up only as absent files.
    static const bool made = [] {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout",
                       dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
        return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
    }();
    Q_UNUSED(made);
    return dir;
}

} // namespace

QString LoopbackSmtp::certificateFile()
{
    return certificateDir().filePath(QStringLiteral("cert.pem"));
}

QString LoopbackSmtp::keyFile()
{
    return certificateDir().filePath(QStringLiteral("key.pem"));
}

int LoopbackSmtp::unusedPort()
{
    QProcess probe;
    // The script prints a free port number; if it prints nothing, the result is 0.
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(JOV_LOOPBACK_SMTP), "--free-port"});
    probe.waitForFinished(20000);
    return probe.readAllStandardOutput().trimmed().toInt();
}

LoopbackSmtp::LoopbackSmtp(const Options& options)
{
    QStringList args{QStringLiteral(JOV_LOOPBACK_SMTP), "--out", m_out.path(), "--lifetime", "120"};
    if (options.mode != Mode::Plain) {
        args << "--mode" << (options.mode == Mode::Implicit ? "implicit" : "starttls") << "--cert"
             << certificateFile() << "--key" << keyFile();
    }
    if (!options.password.isEmpty())
        args << "--password" << options.password;
    if (!options.refuse.isEmpty())
        args << "--refuse" << options.refuse;
    if (options.dropAfterData)
        args << "--drop-after-data";
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    const QDeadlineTimer deadline(20000);
    QByteArray line;
    // Waits up to 20 seconds for the first line, stopping early if the child exits.
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        if (m_process.canReadLine()) {
            line = m_process.readLine().trimmed();
            break;
        }
        m_process.waitForReadyRead(200);
    }
    // A first line 'PORT 2525' gives port 2525; any other line keeps the script's error output in
    // m_error.
    if (line.startsWith("PORT "))
        m_port = line.mid(5).toInt();
    else
        m_error = QString::fromUtf8(m_process.readAllStandardError());
}

LoopbackSmtp::~LoopbackSmtp()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the script stops when its input closes
    // If the child has not exited after 10 seconds, it is killed.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QList<QJsonObject> LoopbackSmtp::messages() const
{
    QList<QJsonObject> out;
    // Files are numbered from 1, and reading stops at the first number with no file.
    for (int n = 1;; ++n) {
        QFile file(QDir(m_out.path()).filePath(QStringLiteral("%1.json").arg(n)));
        if (!file.open(QIODevice::ReadOnly))
            break;
        out << QJsonDocument::fromJson(file.readAll()).object();
    }
    return out;
}

QByteArray LoopbackSmtp::raw(int n) const
{
    QFile file(QDir(m_out.path()).filePath(QStringLiteral("%1.eml").arg(n)));
    // A message that was never written gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace jov::test
