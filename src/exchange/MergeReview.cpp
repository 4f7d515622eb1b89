/*
 * Compares the other file's quotes with the current location's quotes and writes the result into
 * the other file's mark columns. It first loads each current quote's trimmed JobID and its four
 * milestone day numbers into a hash. It then walks every quote of the other file in ID order, and
 * marks each one as an add or a replace. milestoneList and milestonesOf both follow
 * kMilestoneFields, so the SELECT column positions line up with the Milestones slots. Resetting
 * the marks and writing the new ones share one transaction on the other connection, and progress
 * lines are refreshed on every row.
 */
#include "exchange/MergeReview.h"

#include "base/DayNumber.h"
#include "base/Prompt.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QHash>

namespace jov {

// Both SELECTs build their milestone columns from this array, so entry i always lands in
// Milestones slot i on both sides.
const std::array<const char*, 4> MergeReview::kMilestoneFields{"QuoteBranchRecd", "QuoteListingRecd",
                                                               "QuoteListingCompleted", "QuoteCompleted"};

namespace {

// Each name is quoted and the names are joined with ", ", giving the column list that both queries
// append after their own leading columns.
QString milestoneList()
{
    QStringList names;
    for (const char* f : MergeReview::kMilestoneFields)
        names << Dialect::quote(QString::fromLatin1(f));
    return names.join(QStringLiteral(", "));
}

// Reads four consecutive fields as day numbers. The callers pass 1 for the current query, whose
// milestones follow JobID. They pass 4 for the other file's query, whose milestones follow ID,
// customer, project name and JobID.
MergeReview::Milestones milestonesOf(const Dataset& ds, int row, int firstField)
{
    MergeReview::Milestones m{};
    for (int i = 0; i < 4; ++i)
        m[i] = ds.dayNumber(row, firstField + i);
    return m;
}

// Gives exactly width characters: "ABC" at width 10 gains seven spaces, and a 40-character name at
// width 30 is cut, so the progress columns stay aligned.
QString fixed(const QString& text, int width)
{
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

} // namespace

// One later slot is enough, even if other slots are earlier. For example, current
// {100,120,130,140} and other {100,120,135,90} gives true at slot 2. Four equal slots give false.
bool MergeReview::movedOn(const Milestones& current, const Milestones& other)
{
    for (int i = 0; i < 4; ++i) {
        if (current[i] < other[i])
            return true;
    }
    return false;
}

MergeCounts MergeReview::run(Connection& current, const QString& warehouse, Connection& other)
{
    // The current quotes by JobID (the first of each), with their milestones.
    QHash<QString, Milestones> known;
    {
        QString sql =
            QStringLiteral("SELECT \"JobID\", ") + milestoneList() + QStringLiteral(" FROM \"JobHeader\"");
        QVariantList params;
        // The warehouse is bound as the single parameter, and only for a server location.
        if (!warehouse.isEmpty()) {
            sql += QStringLiteral(" WHERE \"Warehouse\" = ?");
            params << warehouse;
        }
        // Sorting by ID within each JobID puts the lowest ID first, which is the row the contains
        // check keeps when JobIDs repeat.
        sql += QStringLiteral(" ORDER BY \"JobID\", \"ID\"");
        Dataset ds(&current);
        ds.setStatement(sql, params);
        ds.open();
        for (int row = 0; row < ds.recordCount(); ++row) {
            // Trimming here and on the other file's JobID keeps trailing padding from splitting a
            // match.
            const QString id = ds.text(row, 0).trimmed();
            if (!known.contains(id))
                known.insert(id, milestonesOf(ds, row, 1));
        }
    }

    Dataset theirs(&other);
    theirs.setStatement(
        QStringLiteral("SELECT \"ID\", \"VeltraneCustomerID\", \"Project Name\", \"JobID\", ") +
        milestoneList() + QStringLiteral(" FROM \"JobHeader\" ORDER BY \"ID\""));
    theirs.open();

    MergeCounts counts;
    Transaction t(other);
    // Every row of the other file loses all three marks before any are set. A quote that is
    // present and has no later milestone therefore ends with none.
    other.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Marked\" = ?, \"Flagged\" = ?, \"Done\" = ?"),
                  {false, false, false});
    for (int row = 0; row < theirs.recordCount(); ++row) {
        progress().setLine(1, fixed(theirs.text(row, 1), 10) + QLatin1Char(' ') +
                                  fixed(theirs.text(row, 2), 30));
        // Updates target the other file's ID, because a JobID may occur on several of its rows.
        const QVariant id = theirs.valueAt(row, 0);
        const auto found = known.constFind(theirs.text(row, 3).trimmed());
        // An unknown JobID gets only Marked and counts as an add. A known one that has moved on
        // gets Flagged and Done and counts as a change.
        if (found == known.constEnd()) {
            other.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Marked\" = ? WHERE \"ID\" = ?"),
                          {true, id});
            ++counts.adds;
        } else if (movedOn(*found, milestonesOf(theirs, row, 4))) {
            other.execute(
                QStringLiteral("UPDATE \"JobHeader\" SET \"Flagged\" = ?, \"Done\" = ? WHERE \"ID\" = ?"),
                {true, true, id});
            ++counts.changes;
        }
        progress().setLine(
            2, QStringLiteral("Totals: Adds: %1 Changes: %2").arg(counts.adds).arg(counts.changes));
    }
    t.commit();
    return counts;
}

} // namespace jov
