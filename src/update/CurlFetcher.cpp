/*
 * Downloads one HTTP or HTTPS URL into a file through libcurl's easy interface. fetch configures a
 * handle, streams the body through writeBody into a QSaveFile and reports progress through
 * onProgress. Both callbacks share one Transfer record that collects the byte count and why a
 * transfer stopped. The file is committed only after curl succeeded with a 2xx status; every other
 * path cancels it. The libcurl global setup runs once per process, from the first constructor.
 */
#include "update/CurlFetcher.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace jov {

namespace {

// State shared by the two callbacks of a single fetch; it lives on fetch's stack for the whole
// curl_easy_perform call.
struct Transfer
{
    QSaveFile* file;
    const FetchProgress* progress;
    qint64 written = 0;
    bool writeFailed = false;
    bool stopped = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    // Returning fewer bytes than given makes libcurl end the transfer with a write error;
    // writeFailed records that the file, not the network, was the cause.
    const qint64 n = qint64(size * count);
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0;
    }
    t->written += n;
    return size_t(n);
}

int onProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    // An empty progress function never stops the transfer. The received count comes from written,
    // not from curl's own counter, and total is 0 when no size was announced.
    if (*t->progress && !(*t->progress)(t->written, qint64(total))) {
        t->stopped = true;
        // A nonzero return makes curl_easy_perform end as aborted by the callback.
        return 1;
    }
    return 0;
}

void initialiseOnce()
{
    static std::once_flag once;
    // call_once keeps curl_global_init, which is not thread-safe, from running twice when fetchers
    // are built on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlFetcher::CurlFetcher(const QString& agent) : m_agent(agent)
{
    initialiseOnce();
}

FetchResult CurlFetcher::fetch(const QString& url, const QString& targetPath, const FetchProgress& progress)
{
    FetchResult result;
    // Removed first, so that every failing path, even a rejected URL, leaves no file of that name.
    QFile::remove(targetPath);
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("Not an HTTP address: ") + url;
        return result;
    }

    QSaveFile file(targetPath);
    // With the fallback off, open fails instead of writing straight into the target when no
    // temporary file can be made; only commit puts the body under the target name.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("Cannot write ") + targetPath;
        return result;
    }
    Transfer t{&file, &progress};

    CURL* curl = curl_easy_init();
    const QByteArray urlBytes = parsed.toEncoded();
    const QByteArray agent = m_agent.toUtf8();
    const QByteArray proxy = m_proxy.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    // The protocol limit applies to the first request as well as to redirects.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Never down from HTTPS to HTTP.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                     scheme == QLatin1String("https") ? "https" : "http,https");
    // Limits only connection setup (15 seconds by default), not the whole transfer.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout));
    // A stalled transfer ends: under 1 byte/s for a minute.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // The answer is always fetched anew, never from a cache on the way.
    struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!proxy.isEmpty())
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Keeps libcurl from using signals for its timeouts, as needed when it runs outside the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Read before cleanup; it stays 0 when no answer came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    result.httpStatus = int(status);
    result.bytes = t.written;
    result.aborted = t.stopped;
    // A failed connection is blamed on a proxy only when one is set by hand or through http_proxy
    // or https_proxy; otherwise the server itself was unreachable.
    result.proxyFailed =
        code == CURLE_COULDNT_RESOLVE_PROXY ||
        (code == CURLE_COULDNT_CONNECT && (!proxy.isEmpty() || qEnvironmentVariableIsSet("http_proxy") ||
                                           qEnvironmentVariableIsSet("https_proxy")));
    // The order picks the most specific reason: a callback stop beats the write error and curl
    // code it causes, and the status is checked only when curl succeeded, e.g. a fully received
    // 404 page gives "HTTP status 404".
    if (t.stopped) {
        result.error = QStringLiteral("Aborted");
    } else if (t.writeFailed) {
        result.error = QStringLiteral("Cannot write ") + targetPath;
    } else if (code != CURLE_OK) {
        result.error = QString::fromUtf8(curl_easy_strerror(code));
    } else if (status < 200 || status > 299) {
        result.error = QStringLiteral("HTTP status %1").arg(status);
    } else if (!file.commit()) {
        result.error = QStringLiteral("Cannot write ") + targetPath;
    } else {
        result.ok = true;
        return result;
    }
    // Drops the temporary file; the target name was already cleared at the start.
    file.cancelWriting();
    return result;
}

} // namespace jov
