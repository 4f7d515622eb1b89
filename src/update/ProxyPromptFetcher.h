#pragma once

#include "update/HttpFetcher.h"

#include <functional>

namespace jov {

// Wraps a fetcher: when the system's proxy cannot be reached, asks the user once for a proxy
// ("Proxy info") and tries again through it. An address that worked is handed to remember.
class ProxyPromptFetcher final : public HttpFetcher
{
public:
    ProxyPromptFetcher(HttpFetcher& inner, const QString& example, const QString& remembered,
                       std::function<void(const QString&)> remember)
        : m_inner(inner), m_example(example), m_remember(std::move(remember))
    {
        if (!remembered.isEmpty())
            m_inner.setManualProxy(remembered);
    }

    FetchResult fetch(const QString& url, const QString& targetPath,
                      const FetchProgress& progress = {}) override;
    void setManualProxy(const QString& hostPort) override { m_inner.setManualProxy(hostPort); }

private:
    HttpFetcher& m_inner;
    QString m_example;
    std::function<void(const QString&)> m_remember;
    bool m_asked = false;
};

} // namespace jov
