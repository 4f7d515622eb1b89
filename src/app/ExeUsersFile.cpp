#include "app/ExeUsersFile.h"

#include "base/FileAccess.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace jov {

const QString ExeUsersFile::kFileName = QStringLiteral("JOV_ExeUsers.ini");
const QString ExeUsersFile::kActiveMark = QStringLiteral("*Active*");

namespace {
const QString kSection = QStringLiteral("Users");

// Names are keys of the file: "=", "%", line breaks and a leading "[" or ";" would read back
// as another key, a section or a comment.
QString escapedKey(const QString& name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool special = c == QLatin1Char('=') || c == QLatin1Char('%') || c == QLatin1Char('\r') ||
                             c == QLatin1Char('\n') ||
                             (i == 0 && (c == QLatin1Char('[') || c == QLatin1Char(';')));
        if (special)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unescapedKey(const QString& key)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(key.toUtf8()));
}

// The file is shared between computers: one read-modify-write at a time, through an
// exclusive lock on a lock file beside it (the file itself is replaced by each write).
class ExclusiveLock
{
public:
    explicit ExclusiveLock(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ExclusiveLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
} // namespace

ExeUsersFile::ExeUsersFile(const QString& folder) : m_path(QDir(folder).filePath(kFileName))
{
}

bool ExeUsersFile::write(const QString& userName, const QString& value)
{
    if (userName.trimmed().isEmpty())
        return false;
    const ExclusiveLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.held() || FileAccess::failing(FileAccess::Op::Lock, m_path))
        return false;
    IniFile ini(m_path);
    // A missing file starts empty; one that exists but cannot be read is never overwritten.
    if (!ini.load() && QFileInfo::exists(m_path))
        return false;
    ini.setValue(kSection, escapedKey(userName), value);
    return ini.save();
}

bool ExeUsersFile::writeActive(const QString& userName, const QString& phone, const QString& email)
{
    QString value = kActiveMark + QStringLiteral("  ") + phone;
    if (!email.isEmpty())
        value += QStringLiteral(", ") + email;
    return write(userName, value);
}

bool ExeUsersFile::writeExited(const QString& userName)
{
    return write(userName, QStringLiteral("Exited"));
}

int ExeUsersFile::activeCount() const
{
    IniFile ini(m_path);
    ini.load();
    int n = 0;
    for (const QString& key : ini.keys(kSection))
        if (ini.value(kSection, key).contains(kActiveMark))
            ++n;
    return n;
}

QStringList ExeUsersFile::otherActiveUsers(const QString& userName) const
{
    IniFile ini(m_path);
    ini.load();
    QStringList out;
    for (const QString& key : ini.keys(kSection)) {
        const QString name = unescapedKey(key);
        if (name.compare(userName, Qt::CaseInsensitive) == 0)
            continue;
        const QString value = ini.value(kSection, key);
        const int at = value.indexOf(kActiveMark);
        if (at >= 0)
            out << name + value.mid(at + kActiveMark.size());
    }
    return out;
}

} // namespace jov
