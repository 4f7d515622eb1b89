#pragma once

#include <QString>
#include <QStringList>

// The few services that differ between operating systems. Everything platform-specific
// lives behind this header and its one source file.
namespace jov::platform {

QStringList callStack(int skipFrames = 0);
QString computerName();
QString osName();
// Free space of the volume holding path, in megabytes; -1 when unknown.
qint64 freeMegabytes(const QString& path);
// True when path lies on a network file system (cifs, smb, nfs, sshfs, ...).
bool isOnNetworkFileSystem(const QString& path);

// A shared lock on a file held for the life of the process, so that installers can tell
// that the program runs (they test with a non-blocking exclusive lock).
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    bool acquireShared(const QString& lockFile);
    // True when some process holds a lock on the file (used by updaters and tests).
    static bool isHeldByAnyone(const QString& lockFile);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    int m_fd = -1;
};

// Fatal signals write a crash log with an async-signal-safe handler; the next start reports it.
void installCrashHandler(const QString& crashLogPath);

} // namespace jov::platform
