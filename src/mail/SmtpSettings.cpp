/*
 * Builds the smtp or smtps URL for these settings and names a security mode for display. Only
 * Implicit changes the scheme, so None and StartTls both give smtp.
 */
#include "mail/SmtpSettings.h"

namespace jov {

QString SmtpSettings::url() const
{
    const QString scheme =
        security == SmtpSecurity::Implicit ? QStringLiteral("smtps") : QStringLiteral("smtp");
    // An IPv6 literal needs brackets in a URL.
    const QString h = host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))
                          ? QLatin1Char('[') + host + QLatin1Char(']')
                          : host;
    return QStringLiteral("%1://%2:%3").arg(scheme, h).arg(port);
}

QString securityName(SmtpSecurity security)
{
    switch (security) {
    case SmtpSecurity::None:
        return QStringLiteral("none");
    case SmtpSecurity::StartTls:
        return QStringLiteral("STARTTLS");
    case SmtpSecurity::Implicit:
        return QStringLiteral("implicit TLS");
    }
    return QString();
}

} // namespace jov
