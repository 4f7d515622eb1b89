#pragma once

#include <QString>
#include <QStringList>

namespace jov {

// "JOV_ExeUsers.ini": who runs the program from one program folder. Section "Users", one
// value per user name: "*Active*  " + phone (+ ", " + e-mail) while running, "Exited" after.
// The caller passes the folder (the program folder when writable, else the user's data
// folder). Each write locks the file for its read-modify-write and writes nothing when an
// existing file could not be read; names are stored escaped. A failed write returns false.
class ExeUsersFile
{
public:
    static const QString kFileName;   // "JOV_ExeUsers.ini"
    static const QString kActiveMark; // "*Active*"

    explicit ExeUsersFile(const QString& folder);

    QString path() const { return m_path; }

    bool writeActive(const QString& userName, const QString& phone, const QString& email);
    bool writeExited(const QString& userName);

    // Values that contain "*Active*", this user's own included.
    int activeCount() const;
    // Every other active user: name followed by the text after "*Active*".
    QStringList otherActiveUsers(const QString& userName) const;

private:
    bool write(const QString& userName, const QString& value);

    QString m_path;
};

} // namespace jov
