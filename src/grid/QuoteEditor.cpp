/*
 * Applies user changes to quotes one quote at a time on a shared quotes dataset. Each change posts
 * any edit left open, locates the quote by ID, opens an edit, writes and posts. The private
 * change() template carries that sequence. postOrSkip() cancels the edit on every failed post and
 * turns a post that finds no row into false. add() and remove() also post one count-change message
 * per quote added or deleted.
 */
#include "grid/QuoteEditor.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/Messages.h"
#include "data/QuoteRules.h"
#include "data/Schema.h"
#include "db/Dataset.h"

#include <QUuid>

namespace jov {

namespace {

const QString kId = QStringLiteral("ID");

double numberOf(const Dataset& ds, const char* field)
{
    return ds.value(QLatin1String(field)).toDouble();
}

} // namespace

// A row being inserted has no ID yet, so it reports 0, like a closed dataset or one without a
// current row.
qint64 QuoteEditor::currentId() const
{
    if (!m_quotes.isOpen() || m_quotes.currentRow() < 0 || m_quotes.state() == Dataset::State::Insert)
        return 0;
    return m_quotes.value(kId).toLongLong();
}

bool QuoteEditor::locate(qint64 id)
{
    if (!m_quotes.isOpen() || id <= 0)
        return false;
    // Only an open Edit of this very quote is kept; an Insert never matches, because currentId()
    // is 0 for it.
    if (m_quotes.state() == Dataset::State::Edit && currentId() == id)
        return true;
    // A pending edit of another quote is posted, or cancelled if its quote is gone, so no edit
    // stays open when the current row moves.
    if (m_quotes.isEditing() && !postOrSkip())
        m_quotes.cancel();
    return m_quotes.locate(kId, QVariant(id));
}

bool QuoteEditor::postOrSkip()
{
    // The edit is cancelled on every failure. Only a write that found no row becomes false; any
    // other Error is raised again.
    try {
        m_quotes.post();
        return true;
    } catch (const Error& e) {
        m_quotes.cancel();
        if (e.kind() == ErrorKind::RowNotLocated)
            return false;
        throw;
    }
}

bool QuoteEditor::postPending()
{
    return m_quotes.isEditing() && postOrSkip();
}

// Without keepPending an open edit is posted before the locate. With it, an open edit of the same
// quote survives locate() and apply() adds to it, so typed and derived values post in one write.
template <typename Change> bool QuoteEditor::change(qint64 id, Change&& apply, bool keepPending)
{
    if (!keepPending && m_quotes.isEditing())
        postOrSkip();
    if (!locate(id))
        return false;
    if (!m_quotes.isEditing())
        m_quotes.edit();
    try {
        apply(m_quotes);
    } catch (...) {
        m_quotes.cancel();
        throw;
    }
    return postOrSkip();
}

bool QuoteEditor::setValues(qint64 id, const FieldValues& values)
{
    return change(id, [&](Dataset& q) {
        for (const auto& [field, value] : values)
            q.setValue(field, value);
    });
}

bool QuoteEditor::setDaywork(qint64 id, bool mark)
{
    return change(id, [&](Dataset& q) {
        // Writes only when the mark changes, but change() posts in both cases.
        const bool daywork = q.value(QStringLiteral("Daywork")).toBool();
        if (daywork && !mark)
            q.setValue(QStringLiteral("Daywork"), false);
        else if (!daywork && mark)
            q.setValue(QStringLiteral("Daywork"), true);
    });
}

bool QuoteEditor::setWinStatus(qint64 id, int code)
{
    return change(id, [&](Dataset& q) {
        const bool daywork = q.value(QStringLiteral("Daywork")).toBool();
        // Example: on a quote whose Daywork is false, code schema::Daywork is stored as
        // schema::Undetermined; any other code, or any code on a daywork quote, is stored as
        // given.
        q.setValue(QStringLiteral("QWinStatus"),
                   qint64(daywork || code != schema::Daywork ? code : schema::Undetermined));
        if (daywork) {
            for (const char* field : {"QuoteCompleted", "QuoteBranchRecd"})
                if (q.isNull(QLatin1String(field)))
                    q.setValue(QLatin1String(field), Clock::now());
        }
    });
}

bool QuoteEditor::chooseWinStatus(qint64 id, int code)
{
    // The mark is posted first because setWinStatus() reads Daywork: the Daywork item marks the
    // quote so its code sticks, and any other item unmarks it.
    const bool daywork = code == schema::Daywork;
    if (!setDaywork(id, daywork))
        return false;
    return setWinStatus(id, code);
}

bool QuoteEditor::recomputeFromDifferential(qint64 id)
{
    // keepPending is true: the differential typed by setWinDifferential() is still in the open
    // edit and must be read there.
    return change(
        id,
        [](Dataset& q) {
            const double sell = numberOf(q, "QOverallSell");
            const double differential = numberOf(q, "WinDifDollar");
            // Example: sell 1000 and differential 150 give bid 850 and percent (1000 - 850) / 1000
            // * 100 = 15. A sell or differential of 0 or below sets both derived fields to 0.
            if (differential > 0 && sell > 0) {
                const double bid = sell - differential;
                q.setValue(QStringLiteral("WinBidAmt"), bid);
                q.setValue(QStringLiteral("WinDifPercent"), QuoteRules::round(1, (sell - bid) / sell * 100));
            } else {
                q.setValue(QStringLiteral("WinBidAmt"), 0.0);
                q.setValue(QStringLiteral("WinDifPercent"), 0.0);
            }
        },
        true);
}

bool QuoteEditor::recomputeFromPercent(qint64 id)
{
    return change(
        id,
        [](Dataset& q) {
            const double sell = numberOf(q, "QOverallSell");
            const double percent = numberOf(q, "WinDifPercent");
            if (percent > 0 && sell > 0) {
                // Example: sell 1000 and percent 15 give bid 1000 - 15 * 1000 / 100 = 850 and
                // differential 150; here no rounding is applied.
                const double bid = sell - percent * sell / 100;
                q.setValue(QStringLiteral("WinBidAmt"), bid);
                q.setValue(QStringLiteral("WinDifDollar"), sell - bid);
            } else {
                q.setValue(QStringLiteral("WinBidAmt"), 0.0);
                q.setValue(QStringLiteral("WinDifDollar"), 0.0);
            }
        },
        true);
}

bool QuoteEditor::setWinDifferential(qint64 id, double differential)
{
    if (m_quotes.isEditing())
        postOrSkip();
    if (!locate(id))
        return false;
    // The pending edit was posted above, so this opens a fresh edit, which the recompute keeps
    // open, fills in and posts.
    m_quotes.edit();
    m_quotes.setValue(QStringLiteral("WinDifDollar"), differential);
    return recomputeFromDifferential(id);
}

bool QuoteEditor::setWinPercent(qint64 id, double percent)
{
    if (m_quotes.isEditing())
        postOrSkip();
    if (!locate(id))
        return false;
    m_quotes.edit();
    m_quotes.setValue(QStringLiteral("WinDifPercent"), percent);
    return recomputeFromPercent(id);
}

bool QuoteEditor::setNotes(qint64 id, const QString& notes)
{
    if (m_quotes.isEditing())
        postOrSkip();
    // Unchanged notes return false without opening an edit.
    if (!locate(id) || m_quotes.value(QStringLiteral("QNotes")).toString() == notes)
        return false;
    return change(id, [&](Dataset& q) { q.setValue(QStringLiteral("QNotes"), notes); });
}

QString QuoteEditor::newJobId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

qint64 QuoteEditor::add(const NewQuote& quote)
{
    if (m_quotes.isEditing())
        postOrSkip();
    m_quotes.append();
    // The new key is read from the inserted row itself: a grid that follows the insert may
    // move the current row to its focused quote before post() returns.
    qint64 id = 0;
    // The lambda writes into the local id, so it is disconnected on both paths before returning;
    // id stays 0 if the dataset never signals the insert.
    const QMetaObject::Connection inserted =
        QObject::connect(&m_quotes, &Dataset::rowInserted, &m_quotes,
                         [this, &id](int row) { id = m_quotes.integer(row, m_quotes.fieldIndex(kId)); });
    try {
        const QDateTime now = Clock::now();
        m_quotes.setValue(QStringLiteral("JobID"), newJobId());
        m_quotes.setValue(QStringLiteral("Warehouse"), quote.warehouse);
        for (const char* field : {"QuoteBranchRecd", "QuoteListingRecd", "QuoteListingCompleted"})
            m_quotes.setValue(QLatin1String(field), now);
        for (const char* field : {"QuoteRecdPerson", "QuoteRecdListerPerson", "QuoteListingCompletedPerson"})
            m_quotes.setValue(QLatin1String(field), quote.user);
        m_quotes.setValue(QStringLiteral("QWinStatus"), qint64(schema::Undetermined));
        // Written after the defaults, so given values can override the JobID, dates, people or
        // status.
        for (const auto& [field, value] : quote.values)
            m_quotes.setValue(field, value);
        m_quotes.post();
    } catch (...) {
        QObject::disconnect(inserted);
        m_quotes.cancel();
        throw;
    }
    QObject::disconnect(inserted);
    postMessage(msg::CountChange);
    return id;
}

QList<qint64> QuoteEditor::remove(const QList<qint64>& ids)
{
    if (m_quotes.isEditing())
        postOrSkip();
    QList<qint64> removed;
    for (const qint64 id : ids) {
        if (!locate(id))
            continue;
        try {
            // A quote deleted meanwhile is skipped like one not found; any other Error stops the
            // loop, with earlier deletions already done.
            m_quotes.remove();
        } catch (const Error& e) {
            if (e.kind() == ErrorKind::RowNotLocated)
                continue;
            throw;
        }
        removed << id;
        postMessage(msg::CountChange);
    }
    return removed;
}

} // namespace jov
