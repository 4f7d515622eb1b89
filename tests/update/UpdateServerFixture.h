#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace jov::test {

// A local update server for one test: a folder served over HTTP on a free loopback port by
// update_server.py, stopped when the fixture ends.
class LocalUpdateServer
{
public:
    LocalUpdateServer();
    ~LocalUpdateServer();

    bool started() const { return m_port > 0; }
    QString url() const; // "http://127.0.0.1:PORT"
    QString root() const { return m_dir.filePath(QStringLiteral("www")); }

    void put(const QString& name, const QByteArray& bytes) const;
    // Answers for some paths, see update_server.py.
    void setRules(const QByteArray& json) const { put(QStringLiteral("rules.json"), json); }
    QStringList requests() const; // paths asked for, in order

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// A folder holding a fake program ("JOV", a shell script that writes "started <version>" into
// started.txt of its folder) and a VERSION file, packed as .tar.gz.
QByteArray makeProgramArchive(const QString& version, const QString& workFolder);
QString sha256Hex(const QByteArray& bytes);

// A versions file offering release `release` with the archive's size and checksum.
QByteArray versionsText(const QString& release, const QByteArray& archive, const QString& extra = QString());

} // namespace jov::test
