#include "base/AccessCode.h"

#include <QMessageAuthenticationCode>

namespace jov {

AccessCode::AccessCode(const QString& installationKey) : m_key(installationKey.toUtf8())
{
}

int AccessCode::derive(const QDate& date, int attempt) const
{
    const QByteArray message = date.toString(Qt::ISODate).toLatin1() + ':' + QByteArray::number(attempt);
    const QByteArray mac = QMessageAuthenticationCode::hash(message, m_key, QCryptographicHash::Sha256);
    quint32 n = 0;
    for (int i = 0; i < 4; ++i)
        n = (n << 8) | static_cast<unsigned char>(mac[i]);
    return static_cast<int>(n % 10000);
}

QString AccessCode::forDate(const QDate& date) const
{
    // Days with an even day number take the first derivation; a day with an odd number
    // derives again until it differs from both neighbours, so consecutive days never share
    // a code and no day depends on a chain of earlier days.
    int code = derive(date, 0);
    if (date.toJulianDay() % 2 != 0) {
        const int before = derive(date.addDays(-1), 0);
        const int after = derive(date.addDays(1), 0);
        for (int attempt = 1; code == before || code == after; ++attempt)
            code = derive(date, attempt);
    }
    return QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'));
}

bool AccessCode::isValid(const QString& entry, const QDate& date) const
{
    return date.isValid() && entry.trimmed() == forDate(date);
}

} // namespace jov
