#include "base/Platform.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

#if defined(Q_OS_UNIX)
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace jov::platform {

QStringList callStack(int skipFrames)
{
    QStringList lines;
#if defined(Q_OS_UNIX)
    void* frames[64];
    const int n = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, n);
    if (!symbols)
        return lines;
    for (int i = skipFrames + 1; i < n; ++i) {
        QString line = QString::fromLocal8Bit(symbols[i]);
        // "binary(mangled+0x12) [0x...]": demangle the name part where possible.
        const int open = line.indexOf(QLatin1Char('('));
        const int plus = line.indexOf(QLatin1Char('+'), open);
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
            int status = 0;
            char* demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
            if (status == 0 && demangled) {
                line = line.left(open + 1) + QString::fromLatin1(demangled) + line.mid(plus);
                std::free(demangled);
            }
        }
        lines << line;
    }
    std::free(symbols);
#else
    Q_UNUSED(skipFrames);
#endif
    return lines;
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

QString osName()
{
    return QSysInfo::prettyProductName();
}

qint64 freeMegabytes(const QString& path)
{
    QStorageInfo info(path);
    if (!info.isValid())
        return -1;
    return info.bytesAvailable() / (1024 * 1024);
}

bool isOnNetworkFileSystem(const QString& path)
{
    QFileInfo fi(path);
    QString existing = fi.absoluteFilePath();
    while (!existing.isEmpty() && !QFileInfo::exists(existing))
        existing = QFileInfo(existing).path() == existing ? QString() : QFileInfo(existing).path();
    if (existing.isEmpty())
        return false;
    const QByteArray type = QStorageInfo(existing).fileSystemType().toLower();
    static const char* const kNetwork[] = {"cifs", "smb",   "smbfs",      "smb3", "nfs",
                                           "nfs4", "sshfs", "fuse.sshfs", "9p",   "afs"};
    for (const char* t : kNetwork)
        if (type == t)
            return true;
    return false;
}

InstanceLock::~InstanceLock()
{
#if defined(Q_OS_UNIX)
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
#endif
}

bool InstanceLock::acquireShared(const QString& lockFile)
{
#if defined(Q_OS_UNIX)
    m_fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return false;
    return flock(m_fd, LOCK_SH | LOCK_NB) == 0;
#else
    Q_UNUSED(lockFile);
    return true;
#endif
}

bool InstanceLock::isHeldByAnyone(const QString& lockFile)
{
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        flock(fd, LOCK_UN);
    ::close(fd);
    return !free;
#else
    Q_UNUSED(lockFile);
    return false;
#endif
}

#if defined(Q_OS_UNIX)
namespace {
char g_crashLog[4096];

void writeAll(int fd, const char* s)
{
    size_t len = std::strlen(s);
    while (len > 0) {
        const ssize_t w = ::write(fd, s, len);
        if (w <= 0)
            return;
        s += w;
        len -= static_cast<size_t>(w);
    }
}

void onFatalSignal(int sig)
{
    const int fd = ::open(g_crashLog, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        writeAll(fd, "Fatal signal ");
        char num[16];
        int n = sig, i = 15;
        num[i] = '\0';
        do {
            num[--i] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 && i > 0);
        writeAll(fd, num + i);
        writeAll(fd, "\nCall stack:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}
} // namespace
#endif

void installCrashHandler(const QString& crashLogPath)
{
#if defined(Q_OS_UNIX)
    const QByteArray path = QFile::encodeName(crashLogPath);
    std::strncpy(g_crashLog, path.constData(), sizeof(g_crashLog) - 1);
    // Load the unwinder now; backtrace() may allocate on first use, which a handler must not.
    void* warm[1];
    backtrace(warm, 1);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(sig, onFatalSignal);
#else
    Q_UNUSED(crashLogPath);
#endif
}

} // namespace jov::platform
