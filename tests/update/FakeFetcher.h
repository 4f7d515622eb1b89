/*
 * A fetcher stub for update tests. It records each URL and deletes the target file, then either
 * fails with a connection error, reports an abort, or writes the canned body with status 200.
 */
#pragma once

#include "update/HttpFetcher.h"

#include <QFile>
#include <QMap>
#include <QStringList>

namespace jov::test {

// Answers from a table of URL -> body; other URLs fail as an unreachable server would.
class FakeFetcher final : public HttpFetcher
{
public:
    QMap<QString, QByteArray> bodies;
    QStringList asked;

    FetchResult fetch(const QString& url, const QString& targetPath, const FetchProgress& progress) override
    {
        asked << url;
        QFile::remove(targetPath);
        FetchResult r;
        if (!bodies.contains(url)) {
            r.error = QStringLiteral("Could not connect");
            return r;
        }
        // Progress is called once, with the full size as both done and total; a false return
        // aborts before anything is written.
        if (progress && !progress(bodies[url].size(), bodies[url].size())) {
            r.aborted = true;
            return r;
        }
        QFile f(targetPath);
        f.open(QIODevice::WriteOnly);
        f.write(bodies[url]);
        r.ok = true;
        r.httpStatus = 200;
        r.bytes = bodies[url].size();
        return r;
    }
};

} // namespace jov::test
