#pragma once

#include <QString>

#include <functional>

namespace jov {

struct FetchResult
{
    bool ok = false;          // a 2xx answer, written completely
    bool aborted = false;     // the progress callback said stop
    int httpStatus = 0;       // 0 when no answer came
    bool proxyFailed = false; // the configured proxy could not be reached
    qint64 bytes = 0;         // bytes written
    QString error;            // why it failed, for messages and logs
};

// Called as the body arrives: bytes so far and the size announced by the server (0 when not
// announced). Returning false aborts the transfer.
using FetchProgress = std::function<bool(qint64 received, qint64 announced)>;

// Downloads one URL into a file. The file appears only when the download succeeded: a
// failed, refused or aborted transfer leaves no file behind (an existing file of that name
// is removed first). Tests substitute their own fetcher.
class HttpFetcher
{
public:
    virtual ~HttpFetcher() = default;
    virtual FetchResult fetch(const QString& url, const QString& targetPath,
                              const FetchProgress& progress = {}) = 0;
    // A proxy given by the user ("host:port") for the following requests; empty: the system's.
    virtual void setManualProxy(const QString& hostPort) { Q_UNUSED(hostPort); }
};

} // namespace jov
