/*
 * Serves the posting rules' lookups from two shared datasets. Holidays are read once into a sorted
 * list of in-use day numbers and counted by binary search. Regions are read by moving the
 * locations dataset to the code's row. Signals from the holidays dataset mark the list stale, so
 * the next count reads it again.
 */
#include "data/QuoteRulesContextDb.h"

#include "db/Dataset.h"
#include "db/Dialect.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace jov {

namespace {
// Opens a dataset the data module left closed; false when that is not possible.
bool ensureOpen(Dataset& ds, const QString& statement)
{
    // A statement already set on the dataset is kept; the given one is used only when none is set.
    // open may throw, and the callers catch it.
    if (ds.isOpen())
        return true;
    if (!ds.connection())
        return false;
    if (ds.statement().isEmpty())
        ds.setStatement(statement);
    ds.open();
    return true;
}
} // namespace

QuoteRulesContextDb::QuoteRulesContextDb(Dataset& holidays, Dataset& branches)
    : m_holidays(holidays), m_branches(branches)
{
    // Any change to the holiday rows, whatever the signal's arguments, only marks the list stale.
    // m_watch is the receiver, so the connections end with this object.
    const auto forget = [this](auto...) { m_holidaysRead = false; };
    QObject::connect(&m_holidays, &Dataset::reset, &m_watch, forget);
    QObject::connect(&m_holidays, &Dataset::rowChanged, &m_watch, forget);
    QObject::connect(&m_holidays, &Dataset::rowInserted, &m_watch, forget);
    QObject::connect(&m_holidays, &Dataset::rowRemoved, &m_watch, forget);
}

QString QuoteRulesContextDb::holidaysStatement()
{
    return QStringLiteral("SELECT * FROM \"Holidays\" ORDER BY \"HolidayDate\"");
}

QString QuoteRulesContextDb::branchesStatement(const Dialect& dialect)
{
    return QStringLiteral("SELECT * FROM \"Branches\" WHERE NOT ") +
           dialect.isTrue(Dialect::quote("Satellite")) +
           QStringLiteral(" ORDER BY \"SortOrder\", \"Warehouse\"");
}

void QuoteRulesContextDb::readHolidays()
{
    m_inUse.clear();
    // The list is marked read before reading, so a failed read leaves it empty and is not retried
    // on every post, only after the holiday rows change.
    m_holidaysRead = true;
    try {
        if (!ensureOpen(m_holidays, holidaysStatement()))
            return;
        const int dateField = m_holidays.fieldIndex(QStringLiteral("HolidayDate"));
        const int inUseField = m_holidays.fieldIndex(QStringLiteral("InUse"));
        if (dateField < 0 || inUseField < 0)
            return;
        // The first row of a date decides whether that date is a holiday in use.
        std::set<int> seen;
        for (int r = 0; r < m_holidays.recordCount(); ++r) {
            if (m_holidays.isNull(r, dateField))
                continue;
            // Compared as whole days: a date stored with a time of day still names its day.
            const int day = static_cast<int>(std::floor(m_holidays.dayNumber(r, dateField)));
            if (!seen.insert(day).second)
                continue;
            if (m_holidays.boolean(r, inUseField))
                m_inUse.push_back(day);
        }
        std::sort(m_inUse.begin(), m_inUse.end());
    } catch (const Error&) {
        m_inUse.clear();
    }
}

int QuoteRulesContextDb::holidaysInUse(int firstDay, int lastDay)
{
    if (!m_holidaysRead)
        readHolidays();
    // Counts the sorted days within both bounds: with {100, 105, 110}, the range 101..110 takes
    // 105 and 110, giving 2. When firstDay exceeds lastDay the iterators cross and the result is
    // 0.
    const auto from = std::lower_bound(m_inUse.begin(), m_inUse.end(), firstDay);
    const auto to = std::upper_bound(m_inUse.begin(), m_inUse.end(), lastDay);
    return from < to ? static_cast<int>(to - from) : 0;
}

QString QuoteRulesContextDb::regionOf(const QString& code)
{
    try {
        const Dialect dialect =
            m_branches.connection() ? m_branches.connection()->dialect() : Dialect(Engine::Sqlite);
        if (!ensureOpen(m_branches, branchesStatement(dialect)))
            return QString();
        const int warehouse = m_branches.fieldIndex(QStringLiteral("Warehouse"));
        const int region = m_branches.fieldIndex(QStringLiteral("VeltraneAccountName"));
        if (warehouse < 0 || region < 0)
            return QString();
        // The row the last lookup left current is checked first, so successive posts for one
        // location skip the locate.
        const int row = m_branches.currentRow();
        if (row >= 0 && m_branches.text(row, warehouse) == code)
            return m_branches.text(row, region);
        if (!m_branches.locate(QStringLiteral("Warehouse"), code))
            return QString();
        // Every failure path returns a null QString, which the posting rules write as an empty
        // region.
        return m_branches.text(m_branches.currentRow(), region);
    } catch (const Error&) {
        return QString();
    }
}

} // namespace jov
