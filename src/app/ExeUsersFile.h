#pragma once

#include <QString>
#include <QStringList>

namespace jov {

// "JOV_ExeUsers.ini": who runs the program from one program folder. Section "Users", one
// value per user name: "*Active*  " + phone (+ ", " + e-mail) while running, "Exited" after.
// The caller passes the folder (the program folder when writable, else the user's data
// folder). Writes that fail are ignored: the file is only a courtesy list for updates.
class ExeUsersFile
{
public:
    static const QString kFileName;   // "JOV_ExeUsers.ini"
    static const QString kActiveMark; // "*Active*"

    explicit ExeUsersFile(const QString& folder);

    QString path() const { return m_path; }

    void writeActive(const QString& userName, const QString& phone, const QString& email);
    void writeExited(const QString& userName);

    // Values that contain "*Active*", this user's own included.
    int activeCount() const;
    // Every other active user: name followed by the text after "*Active*".
    QStringList otherActiveUsers(const QString& userName) const;

private:
    void write(const QString& userName, const QString& value);

    QString m_path;
};

} // namespace jov
