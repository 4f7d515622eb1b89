/*
 * Retries a failed fetch through a proxy the user types in, when the inner fetcher reports that
 * its proxy could not be reached; m_asked allows one prompt per wrapper.
 */
#include "update/ProxyPromptFetcher.h"

#include "base/Prompt.h"

namespace jov {

FetchResult ProxyPromptFetcher::fetch(const QString& url, const QString& targetPath,
                                      const FetchProgress& progress)
{
    FetchResult r = m_inner.fetch(url, targetPath, progress);
    if (!r.proxyFailed || m_asked)
        return r;
    m_asked = true;
    const std::optional<QString> entered = prompt().input(
        QStringLiteral("Proxy info"),
        QStringLiteral("Enter the proxy address and port (e.g. ") + m_example + QStringLiteral(")"));
    if (!entered || entered->trimmed().isEmpty())
        return r;
    QString proxy = entered->trimmed();
    // An address without a port gets port 80, e.g. "gate" becomes "gate:80".
    if (!proxy.contains(QLatin1Char(':')))
        proxy += QStringLiteral(":80");
    m_inner.setManualProxy(proxy);
    r = m_inner.fetch(url, targetPath, progress);
    // Only an address that led to a successful retry is handed on.
    if (r.ok && m_remember)
        m_remember(proxy);
    return r;
}

} // namespace jov
