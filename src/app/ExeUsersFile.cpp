#include "app/ExeUsersFile.h"

#include "base/IniFile.h"

#include <QDir>

namespace jov {

const QString ExeUsersFile::kFileName = QStringLiteral("JOV_ExeUsers.ini");
const QString ExeUsersFile::kActiveMark = QStringLiteral("*Active*");

namespace {
const QString kSection = QStringLiteral("Users");
}

ExeUsersFile::ExeUsersFile(const QString& folder) : m_path(QDir(folder).filePath(kFileName))
{
}

void ExeUsersFile::write(const QString& userName, const QString& value)
{
    if (userName.trimmed().isEmpty())
        return;
    IniFile ini(m_path);
    ini.load(); // a missing file starts empty
    ini.setValue(kSection, userName, value);
    ini.save();
}

void ExeUsersFile::writeActive(const QString& userName, const QString& phone, const QString& email)
{
    QString value = kActiveMark + QStringLiteral("  ") + phone;
    if (!email.isEmpty())
        value += QStringLiteral(", ") + email;
    write(userName, value);
}

void ExeUsersFile::writeExited(const QString& userName)
{
    write(userName, QStringLiteral("Exited"));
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
        if (key.compare(userName, Qt::CaseInsensitive) == 0)
            continue;
        const QString value = ini.value(kSection, key);
        const int at = value.indexOf(kActiveMark);
        if (at >= 0)
            out << key + value.mid(at + kActiveMark.size());
    }
    return out;
}

} // namespace jov
