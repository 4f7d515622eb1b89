// Loading a dataset in slices from the event loop.
#include "db/Dataset.h"

#include "db/RowStore.h"
#include "db/SqliteRowReader.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <climits>

namespace jov {

void Dataset::setSlices(int firstRows, int sliceMs)
{
    m_firstRows = qMax(0, firstRows);
    m_sliceMs = qMax(1, sliceMs);
}

void Dataset::scheduleSlice()
{
    const quint64 generation = m_loadGeneration;
    QTimer::singleShot(0, this, [this, generation] { readSlice(generation); });
}

void Dataset::dropLoad()
{
    // A connection closed (or reopened) under the statement left its old handle to us.
    if (m_reader && (!m_connection || m_connection->sqliteHandle() != m_reader->handle()))
        m_reader->releaseHandle();
    m_reader.reset(); // finalizes the statement
    m_serverRest = false;
    ++m_loadGeneration;
}

void Dataset::failLoad(const Error& e)
{
    dropLoad();
    close();
    Q_EMIT loadFailed(e);
}

void Dataset::readSlice(quint64 generation)
{
    if (generation != m_loadGeneration || !isLoading())
        return;
    if (m_serverRest) {
        try {
            loadServerRest();
        } catch (const Error& e) {
            failLoad(e);
            return;
        }
        Q_EMIT loaded();
        return;
    }
    try {
        if (!readFileRows(QDeadlineTimer(m_sliceMs))) {
            scheduleSlice();
            return;
        }
    } catch (const Error& e) {
        failLoad(e);
        return;
    }
    m_reader.reset();
    emitReset();
    Q_EMIT loaded();
}

void Dataset::loadServerRest()
{
    const int firstRows = m_firstRows;
    m_firstRows = 0;
    try {
        load(true); // the whole statement, back on the current row by its "ID"
    } catch (...) {
        m_firstRows = firstRows;
        throw;
    }
    m_firstRows = firstRows;
}

void Dataset::finishLoading()
{
    if (!isLoading())
        return;
    if (m_serverRest) {
        // Read now, announced from the event loop like the rest of a file's rows below.
        ++m_disableCount;
        const bool pending = m_pendingReset;
        try {
            loadServerRest();
        } catch (const Error& e) {
            --m_disableCount;
            m_pendingReset = pending;
            failLoad(e);
            throw;
        }
        --m_disableCount;
        m_pendingReset = pending;
    } else {
        finishFileRows();
    }
    const quint64 generation = ++m_loadGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_loadGeneration || !isOpen())
            return;
        emitReset();
        Q_EMIT loaded();
    });
}

void Dataset::finishFileRows()
{
    try {
        readFileRows(QDeadlineTimer::Forever);
    } catch (const Error& e) {
        failLoad(e);
        throw;
    }
    m_reader.reset();
}

bool Dataset::readFileRows(const QDeadlineTimer& deadline)
{
    if (!m_connection || m_connection->sqliteHandle() != m_reader->handle())
        throw Error(ErrorKind::ConnectionLost,
                    QStringLiteral("%1: the connection closed while the rows were read.").arg(objectName()),
                    m_sql);
    return m_reader->read(*m_store, INT_MAX, deadline);
}

void Dataset::settleLoad() const
{
    if (!isLoading())
        return;
    try {
        const_cast<Dataset*>(this)->finishLoading();
    } catch (const Error&) {
        // The dataset is closed and loadFailed() said why; the caller finds it closed.
    }
}

} // namespace jov
