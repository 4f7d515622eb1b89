#pragma once

#include <QString>
#include <QStringList>

// The few services that differ between operating systems. Everything platform-specific
// lives behind this header and its one source file.
namespace jov::platform {

QString computerName();
QString osName();
// Free space of the volume holding path, in megabytes; -1 when unknown.
qint64 freeMegabytes(const QString& path);
// True when path lies on a network file system (cifs, smb, nfs, sshfs, ...).
bool isOnNetworkFileSystem(const QString& path);

// A shared lock on a file held for the life of the process, so that installers can tell
// that the program runs (they test with a non-blocking exclusive lock). The program folder
// ships the file: a copy that may not write there (a shared program folder) opens it for
// reading only, which takes the same shared lock.
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    // False when the file can be neither opened nor locked; error() then says why.
    bool acquireShared(const QString& lockFile);
    bool held() const { return m_fd >= 0; }
    QString error() const { return m_error; }
    // True when some process holds a lock on the file (used by updaters and tests).
    static bool isHeldByAnyone(const QString& lockFile);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace jov::platform
