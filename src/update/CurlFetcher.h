#pragma once

#include "update/HttpFetcher.h"

namespace jov {

// Downloads through libcurl: the HTTP status is checked, redirects are followed only to the
// same scheme or from HTTP up to HTTPS, the proxy comes from the environment (http_proxy,
// https_proxy, no_proxy) unless a manual one is set.
class CurlFetcher final : public HttpFetcher
{
public:
    explicit CurlFetcher(const QString& agent = QStringLiteral("JOV"));
    FetchResult fetch(const QString& url, const QString& targetPath,
                      const FetchProgress& progress = {}) override;
    void setManualProxy(const QString& hostPort) override { m_proxy = hostPort; }

    void setConnectTimeoutSeconds(int seconds) { m_connectTimeout = seconds; }

private:
    QString m_agent;
    QString m_proxy;
    int m_connectTimeout = 15;
};

} // namespace jov
