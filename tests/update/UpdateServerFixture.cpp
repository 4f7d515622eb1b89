/*
 * Helpers for update tests. LocalUpdateServer runs a Python HTTP server script over the www folder
 * of its temporary directory and reads the port that the script prints. put() places files for it
 * to serve, and requests() reads requests.log from the temporary directory. makeProgramArchive
 * builds a tar.gz holding a small JOV script and padding, and versionsText writes a versions text
 * with the size and SHA-256 of that archive.
 */
#include "update/UpdateServerFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace jov::test {

LocalUpdateServer::LocalUpdateServer()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("www"));
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments({QStringLiteral(JOV_TEST_SOURCE_DIR "/tests/update/update_server.py"),
                            QStringLiteral("--root"), root(), QStringLiteral("--lifetime"),
                            QStringLiteral("300")});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    // If the process does not start, or prints nothing within 10 seconds, the port is never read
    // from it.
    if (!m_process.waitForStarted(10000))
        return;
    // The first line the script prints is taken as the port number; readLine reads only that line.
    if (m_process.waitForReadyRead(10000))
        m_port = m_process.readLine().trimmed().toInt();
}

LocalUpdateServer::~LocalUpdateServer()
{
    // The process is killed rather than asked to stop, then given up to 5 seconds to end.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString LocalUpdateServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// The file is written under the served root, so the server can hand it out by name; a file that
// cannot be opened is skipped.
void LocalUpdateServer::put(const QString& name, const QByteArray& bytes) const
{
    QFile f(QDir(root()).filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QStringList LocalUpdateServer::requests() const
{
    QFile f(m_dir.filePath(QStringLiteral("requests.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Each request is one line and empty lines are dropped; a missing log gives an empty list.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray makeProgramArchive(const QString& version, const QString& workFolder)
{
    const QString content = QDir(workFolder).filePath(QStringLiteral("JOV-") + version);
    // Any earlier content for the same version is deleted first, so a rebuild cannot keep stale
    // files.
    QDir(content).removeRecursively();
    QDir().mkpath(content);
    QFile exe(QDir(content).filePath(QStringLiteral("JOV")));
    exe.open(QIODevice::WriteOnly);
    // The script writes 'started <version>' to started.txt beside itself, so a test can see which
    // version was launched.
    exe.write("#!/bin/sh\necho \"started " + version.toUtf8() + "\" > \"$(dirname \"$0\")/started.txt\"\n");
    exe.close();
    exe.setPermissions(exe.permissions() | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup |
                       QFile::ExeOther);
    QFile v(QDir(content).filePath(QStringLiteral("VERSION")));
    v.open(QIODevice::WriteOnly);
    v.write(version.toUtf8());
    // Padding, so that the archive is well above the smallest size an archive may have.
    v.write(QByteArray("\n") +
            QCryptographicHash::hash(version.toUtf8(), QCryptographicHash::Sha512).toHex().repeated(400));
    v.close();
    QFile pad(QDir(content).filePath(QStringLiteral("data.bin")));
    pad.open(QIODevice::WriteOnly);
    QByteArray noise;
    // 4000 SHA-256 digests of 32 bytes each give 128,000 bytes that barely compress, which keeps
    // the archive large.
    for (int i = 0; i < 4000; ++i)
        noise +=
            QCryptographicHash::hash(QByteArray::number(i) + version.toUtf8(), QCryptographicHash::Sha256);
    pad.write(noise);
    pad.close();

    const QString archive =
        QDir(workFolder).filePath(QStringLiteral("archive-") + version + QStringLiteral(".tar.gz"));
    QProcess tar;
    // With -C, the archive holds the JOV-<version> folder itself rather than the whole work path.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("-C"), workFolder,
                                      QStringLiteral("JOV-") + version});
    tar.waitForFinished(30000);
    QFile f(archive);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray versionsText(const QString& release, const QByteArray& archive, const QString& extra)
{
    QString size = QString::number(archive.size());
    // Thousands separated by commas, as the server writes them.
    for (qsizetype i = size.size() - 3; i > 0; i -= 3)
        size.insert(i, QLatin1Char(','));
    const int number = [&] {
        const QStringList f = release.split(QLatin1Char('.'));
        // Release '3.12.5' becomes 3*10000 + 12*100 + 5 = 31205; a missing part counts as 0.
        return f.value(0).toInt() * 10000 + f.value(1).toInt() * 100 + f.value(2).toInt();
    }();
    // Lines end in CR LF. The first arg fills %1; the multi-argument arg then fills %2, %3 and %4
    // in order, with extra appended after the SHA256 section as it is.
    return QStringLiteral("[ZipVersion]\r\nJOV=%1\r\nJOVExternalFiles=5\r\nUpdater=1\r\n[Size]\r\nJOV=%2\r\n"
                          "[SHA256]\r\nJOV=%3\r\n%4")
        .arg(number)
        .arg(size, sha256Hex(archive), extra)
        .toUtf8();
}

} // namespace jov::test
