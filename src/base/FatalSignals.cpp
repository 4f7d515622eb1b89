/*
 * Turns a crash into a report that is shown at the next start. install copies the log path and the
 * version into static buffers, loads the unwinder, sets up an alternate stack and hooks five fatal
 * signals. The handler truncates Error.Log, writes a header and the call stack using only raw
 * system calls, then lets the signal end the process. At the next start, takeReport recognises
 * that file by its first line, completes it through ErrorLog::complete and appends a marker line
 * so it is reported once. On non-Unix systems install does nothing.
 */
#include "base/FatalSignals.h"

#include "base/Clock.h"
#include "base/ErrorLog.h"

#include <QDir>
#include <QFile>

#if defined(Q_OS_UNIX)
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#endif

namespace jov {

const QString FatalSignals::kFirstLine = QStringLiteral("Fatal signal");

namespace {
const QString kReportedLine = QStringLiteral("Reported at the next start: ");

#if defined(Q_OS_UNIX)
// Everything the handler needs is prepared here, before any signal: it may not allocate.
char g_logPath[4096];
// Both buffers are zero-initialised globals and install copies at most size - 1 bytes, so the last
// byte always stays the terminator; longer paths or versions are cut short.
char g_version[128];
// A stack of its own, so that a stack overflow can still be reported.
alignas(16) char g_altStack[64 * 1024];

// Loops because write() may accept fewer bytes than asked. On an error or a zero-byte write the
// rest of the text is dropped, since the handler has no other recourse.
void writeText(int fd, const char* s)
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

// Formats the number without printf, which is not async-signal-safe. Digits fill the buffer from
// its end, so 11 ends up as "11" starting at digits[20]. The i > 1 bound leaves a slot for the
// minus sign.
void writeNumber(int fd, long n)
{
    char digits[24];
    int i = sizeof(digits) - 1;
    digits[i] = '\0';
    bool negative = n < 0;
    unsigned long u = negative ? static_cast<unsigned long>(-n) : static_cast<unsigned long>(n);
    do {
        digits[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0 && i > 1);
    if (negative)
        digits[--i] = '-';
    writeText(fd, digits + i);
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        return "signal";
    }
}

void onFatalSignal(int sig)
{
    // O_TRUNC replaces whatever Error.Log held, so the file then begins with kFirstLine, which
    // takeReport looks for.
    const int fd = ::open(g_logPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeText(fd, "Fatal signal ");
        writeNumber(fd, sig);
        writeText(fd, " (");
        writeText(fd, signalName(sig));
        writeText(fd, ")\nexecutable         : JOV ");
        writeText(fd, g_version);
        writeText(fd, "\nMain Thread ID = ");
        writeNumber(fd, static_cast<long>(::getpid()));
        writeText(fd, "\n--------------------------------------------------------------------------------\n");
        writeText(fd, "exception message  : Fatal signal ");
        writeNumber(fd, sig);
        writeText(fd, " (");
        writeText(fd, signalName(sig));
        writeText(fd, ")\nCall stack:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        // Writes the symbolised frames straight to the descriptor without allocating, unlike
        // backtrace_symbols.
        backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The default action ends the process (and leaves a core where the system keeps them).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}
#endif

} // namespace

void FatalSignals::install(const QString& folder, const QString& versionText)
{
#if defined(Q_OS_UNIX)
    const QByteArray path = QFile::encodeName(folder + ErrorLog::kFileName);
    std::strncpy(g_logPath, path.constData(), sizeof(g_logPath) - 1);
    std::strncpy(g_version, versionText.toUtf8().constData(), sizeof(g_version) - 1);
    // backtrace() loads the unwinder on first use, which allocates: do it now.
    void* warm[1];
    backtrace(warm, 1);

    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof(g_altStack);
    // Takes effect only for handlers installed with SA_ONSTACK, which the flags below set.
    sigaltstack(&alt, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESETHAND, a second fault inside the handler gets the default action instead of
    // entering the handler again.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        sigaction(sig, &action, nullptr);
#else
    Q_UNUSED(folder);
    Q_UNUSED(versionText);
#endif
}

QString FatalSignals::takeReport(const QString& folder, const QString& versionText,
                                 const QString& programFolder)
{
    const QString path = folder + ErrorLog::kFileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // A log that does not start with the handler's first line belongs to an ordinary error. One
    // that already holds the marker line was shown before, so each report is returned only once.
    if (!text.startsWith(kFirstLine) || text.contains(kReportedLine))
        return QString();
    ErrorLog::Facts facts;
    facts.folder = folder;
    facts.versionText = versionText;
    facts.programFolder = programFolder;
    facts.now = Clock::now();
    // The data folder of the run that ended is not known any more.
    const ErrorLog::Written w = ErrorLog::complete(path, facts);
    // The marker is appended whatever complete() managed to write, so a failed completion is not
    // offered again at every start.
    QFile log(path);
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(
            (kReportedLine + facts.now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\n'))
                .toUtf8());
    // Falls back to the raw log path when complete() returned no path.
    return w.errorLog.isEmpty() ? path : w.errorLog;
}

QString FatalSignals::message(const QString& logPath)
{
    return QStringLiteral("The program ended unexpectedly the last time it ran.\r\nThe details are in ") +
           QDir::toNativeSeparators(logPath);
}

} // namespace jov
