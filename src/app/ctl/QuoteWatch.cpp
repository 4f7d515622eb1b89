/*
 * Runs the grid's change poll and maintenance suspension without a window. start opens the
 * connection, builds the quote query with an optional location filter, reads the shared counter
 * and then loads the quotes. changeTick lets the ChangeWatcher check unless the session is
 * suspended, and the watcher calls back through the ChangeWatchHost methods here. requestTick
 * polls for suspension: it closes everything on suspend and reruns start on resume. Each load
 * prints a reload line with counter, row count and checksum.
 */
#include "app/ctl/QuoteWatch.h"

#include "app/ctl/QuoteRowCsv.h"
#include "data/ChangeCounter.h"
#include "data/QuoteQuery.h"
#include "data/Schema.h"
#include "multiuser/OutsideChangePass.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace jov {

QuoteWatch::QuoteWatch(const ConnectionInfo& target, const QString& location, Dataset& holidays,
                       Dataset& branches, QTextStream& out)
    : m_target(target), m_location(location), m_rules(holidays, branches), m_out(out)
{
    // Only a SQLite target has a data folder. For a server it stays empty and the suspension poll
    // runs in server mode.
    if (target.engine == Engine::Sqlite)
        m_dataFolder = QFileInfo(target.filePath).absolutePath();
    m_quotes.setObjectName(QStringLiteral("adsJob"));
}

void QuoteWatch::open()
{
    m_connection.setInfo(m_target);
    m_connection.open();
    const SqlStatement place = QuoteQuery::locationFilter(m_connection.dialect(), m_location);
    // "WHERE 1 = 1" lets the location filter's SQL follow directly, and gives a valid query when
    // no location is set.
    m_quotes.setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                              QStringLiteral(" FROM \"JobHeader\" WHERE 1 = 1") +
                              (m_location.isEmpty() ? QString() : place.sql) +
                              QStringLiteral(" ORDER BY \"ID\""),
                          m_location.isEmpty() ? QVariantList() : place.params);
    // Reset on each open, so start sets the real count only after the load.
    m_watcher.setLocalCount(0);
}

void QuoteWatch::start()
{
    open();
    // The counter first: a change that lands between the two reads shows again at the next
    // check instead of being missed.
    const qint64 count = readSharedCount();
    reloadKeepingPosition(count);
    m_watcher.setLocalCount(count);
}

void QuoteWatch::changeTick()
{
    if (!m_suspension.suspended())
        m_watcher.check();
}

void QuoteWatch::requestTick()
{
    RequestPollState s;
    s.sqlServerMode = m_target.engine != Engine::Sqlite;
    s.dataFolder = m_dataFolder;
    const SuspensionMonitor::Steps steps = m_suspension.poll(s);
    // While suspended, changeTick skips the check, so the closed connection is not polled.
    if (steps.suspend) {
        m_quotes.close();
        m_connection.close();
        m_out << "suspended" << Qt::endl;
    } else if (steps.resume) {
        m_out << "resumed" << Qt::endl;
        try {
            // Resuming reruns start, which reopens the connection and reloads.
            start();
        } catch (const Error&) {
            // The next change tick finds the connection closed and the request poll retries.
        }
    }
}

ChangeCheckState QuoteWatch::changeCheckState() const
{
    ChangeCheckState s;
    s.connectionOpen = m_connection.isOpen();
    return s;
}

qint64 QuoteWatch::readSharedCount()
{
    return ChangeCounter::read(m_connection);
}

bool QuoteWatch::outsideChangePass()
{
    if (!m_quotes.isOpen())
        return false;
    // When the pass found rows, the quotes are closed and the connection reopened.
    // reloadKeepingPosition then opens the quotes again because they are closed.
    const OutsideChangePass::Result r = OutsideChangePass::run(m_target, m_location, m_rules);
    if (r.rowsFound) {
        m_quotes.close();
        m_connection.close();
        m_connection.open();
    }
    return r.rowsFound;
}

void QuoteWatch::reloadKeepingPosition(qint64 sharedCount)
{
    // Refreshes open quotes, and reopens quotes closed by a suspension or an outside-change pass.
    if (m_quotes.isOpen())
        m_quotes.refresh();
    else
        m_quotes.open();
    m_out << "reload " << sharedCount << ' ' << m_quotes.recordCount() << ' ' << checksum(m_quotes)
          << Qt::endl;
}

qint64 QuoteWatch::incrementSharedCount()
{
    return ChangeCounter::increment(m_connection);
}

QString QuoteWatch::checksum(const Dataset& quotes)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Each field is followed by a tab and each row by a line end, so a row "a" and empty hashes as
    // "a", tab, tab, line end. An empty dataset hashes nothing.
    for (int row = 0; row < quotes.recordCount(); ++row) {
        for (int field = 0; field < quotes.fieldCount(); ++field) {
            hash.addData(quoteCsvValue(quotes, row, field).toUtf8());
            hash.addData(QByteArrayView("\t"));
        }
        hash.addData(QByteArrayView("\n"));
    }
    // 16 hex digits are the first 8 of the 20 bytes that SHA-1 yields.
    return QString::fromLatin1(hash.result().toHex().left(16));
}

} // namespace jov
