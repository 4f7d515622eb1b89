#pragma once

#include <QDate>
#include <QString>

namespace jov {

// The daily database access code: four digits derived from the date and the installation's
// secret, the same all day and never the same on two days in a row. The note that shows
// today's code and the check in the locations window use the same routine.
class AccessCode
{
public:
    explicit AccessCode(const QString& installationKey);

    QString forDate(const QDate& date) const;
    // Blanks around the entry are ignored.
    bool isValid(const QString& entry, const QDate& date) const;

private:
    int derive(const QDate& date, int attempt) const;

    QByteArray m_key;
};

} // namespace jov
