/*
 * Tests four small quote-grid helpers as plain values, with no widgets. QuoteEditRights decides
 * from the user's level and two flags which columns, fields and commands are editable.
 * QuoteValueText parses the grid's editor text into typed values, and QuoteAddPlan picks and words
 * the date offered for a new quote and checks it against the view's range. QuoteDetailsMargins
 * computes the details window's live margins from typed text.
 */
#include "grid/QuoteAddPlan.h"
#include "grid/QuoteDetailsMargins.h"
#include "grid/QuoteEditRights.h"
#include "grid/QuoteValueText.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// Levels of the table: none, Admin, Manager, SysAdmin.
enum Who { None, Admin, Manager, SysAdmin };

// Builds rights from a single level, so at most one of the three level flags is true and None
// leaves all three false; the last two arguments are the view-only and cost-from-sell flags.
QuoteEditRights rightsOf(Who who, bool viewOnly = false, bool costFromSell = false)
{
    return QuoteEditRights(who == Admin, who == Manager, who == SysAdmin, viewOnly, costFromSell);
}

} // namespace

TEST(QuoteEditRights, LevelByColumn)
{
    const struct
    {
        const char* column;
        bool none, admin, manager, sysAdmin;
    } cases[] = {
        {"colProjectName", false, true, true, true},
        {"colQFabSell", false, true, true, true},
        {"colQFabCost", false, true, true, true},
        {"colQFabPercent", false, false, false, false},
        {"colQLoosePercent", false, false, false, false},
        {"colQuoteBranchRecd", false, false, false, true},
        {"colQuoteCompletedTime", false, false, false, true},
        {"colQuoteListingRecdTime", false, false, false, true},
        {"colDateReqd", false, false, true, true},
        {"colVeltraneAccountName", false, false, false, false},
        {"colQOverallSell", false, false, false, false},
        {"colQOverallPercent", false, false, false, false},
        {"colFollowupSent", false, false, false, false},
        {"colCompTimeHrs", false, false, false, false},
        {"colWarehouse", false, true, true, true},
        {"colDaywork", false, true, true, true},
        {"colWinDifPercent", false, true, true, true},
        {"colQNotes", false, true, true, true},
        {"colNoSuchColumn", false, false, false, false},
    };
    // Each column is checked at every level and once more as a view-only SysAdmin. The table shows
    // the tiers: no level edits nothing; margins, overall sell and the account-name column are
    // never typed; the milestone received and completed columns need SysAdmin; the date required
    // needs Manager; unknown names are refused.
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        EXPECT_EQ(rightsOf(None).canEditColumn(column), c.none) << c.column;
        EXPECT_EQ(rightsOf(Admin).canEditColumn(column), c.admin) << c.column;
        EXPECT_EQ(rightsOf(Manager).canEditColumn(column), c.manager) << c.column;
        EXPECT_EQ(rightsOf(SysAdmin).canEditColumn(column), c.sysAdmin) << c.column;
        // A view-only location edits nothing, whatever the level.
        EXPECT_FALSE(rightsOf(SysAdmin, true).canEditColumn(column)) << c.column;
    }
}

TEST(QuoteEditRights, CostFromSellAndMarginSwapsCostsAndMargins)
{
    // Cost-from-sell makes the fab and loose cost columns read-only and the matching percent
    // columns editable, and showsNonEditableHeader follows whichever side is read-only; the
    // account-name column shows that header in both modes.
    for (const bool on : {false, true}) {
        const QuoteEditRights r = rightsOf(Admin, false, on);
        EXPECT_EQ(r.canEditColumn(QStringLiteral("colQFabCost")), !on);
        EXPECT_EQ(r.canEditColumn(QStringLiteral("colQLooseCost")), !on);
        EXPECT_EQ(r.canEditColumn(QStringLiteral("colQFabPercent")), on);
        EXPECT_EQ(r.canEditColumn(QStringLiteral("colQLoosePercent")), on);
        EXPECT_EQ(r.showsNonEditableHeader(QStringLiteral("colQFabCost")), on);
        EXPECT_EQ(r.showsNonEditableHeader(QStringLiteral("colQLoosePercent")), !on);
        EXPECT_EQ(r.canEditField(QStringLiteral("QFabPercent")), on);
        EXPECT_TRUE(r.showsNonEditableHeader(QStringLiteral("colVeltraneAccountName")));
    }
}

TEST(QuoteEditRights, FieldsCommandsAndSearch)
{
    // A field is editable through any of its columns: the date and the time column of a
    // milestone both need SysAdmin.
    EXPECT_FALSE(rightsOf(Manager).canEditField(QStringLiteral("QuoteCompleted")));
    // Field names match regardless of case, so lower-case quotecompleted is accepted for SysAdmin,
    // while the key fields JobID and ID are refused even at the top level.
    EXPECT_TRUE(rightsOf(SysAdmin).canEditField(QStringLiteral("quotecompleted")));
    EXPECT_FALSE(rightsOf(SysAdmin).canEditField(QStringLiteral("JobID")));
    EXPECT_FALSE(rightsOf(SysAdmin).canEditField(QStringLiteral("ID")));

    EXPECT_FALSE(rightsOf(None).showsEditCommands());
    // Edit commands are shown for any level, even at a view-only location, where no column is
    // editable.
    EXPECT_TRUE(rightsOf(Admin, true).showsEditCommands());
    EXPECT_FALSE(rightsOf(None).canChangeNotes());
    // Without a level typing always searches; with one, the option decides.
    EXPECT_TRUE(rightsOf(None).incrementalSearch(false));
    EXPECT_FALSE(rightsOf(Admin).incrementalSearch(false));
    EXPECT_TRUE(rightsOf(Admin).incrementalSearch(true));
    // The search option is offered only to a level that is not view-only.
    EXPECT_FALSE(rightsOf(None).offersIncrementalSearchOption());
    EXPECT_FALSE(rightsOf(Admin, true).offersIncrementalSearchOption());
    EXPECT_TRUE(rightsOf(Manager).offersIncrementalSearchOption());
}

TEST(QuoteValueText, ReadsTheGridsForms)
{
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // Dates accept ISO and month/day/year forms with an optional twelve-hour time, and a time
    // alone lands on the epoch day built above. Blank text is a valid null in every kind. Reals
    // drop a currency sign, separators and a percent sign but refuse trailing letters and nan;
    // integers refuse fractions; booleans take 1 or False; text keeps its spaces.
    const struct
    {
        FieldKind kind;
        const char* text;
        QVariant expected; // invalid with ok: null
        bool ok;
    } cases[] = {
        {FieldKind::DateTime, "2014-03-14 09:05:30", QDateTime(QDate(2014, 3, 14), QTime(9, 5, 30)), true},
        {FieldKind::DateTime, "2014-03-14", QDateTime(QDate(2014, 3, 14), QTime(0, 0)), true},
        {FieldKind::DateTime, "3/14/2014", QDateTime(QDate(2014, 3, 14), QTime(0, 0)), true},
        {FieldKind::DateTime, "3/14/2014 9:05:00 PM", QDateTime(QDate(2014, 3, 14), QTime(21, 5)), true},
        {FieldKind::DateTime, "09:05", epoch.addSecs(9 * 3600 + 300), true},
        {FieldKind::DateTime, "9:05 AM", epoch.addSecs(9 * 3600 + 300), true},
        {FieldKind::DateTime, "", QVariant(), true},
        {FieldKind::DateTime, "2014-13-01", QVariant(), false},
        {FieldKind::DateTime, "tomorrow", QVariant(), false},
        {FieldKind::Real, "$1,234.50", 1234.5, true},
        {FieldKind::Real, "25.3%", 25.3, true},
        {FieldKind::Real, "  ", QVariant(), true},
        {FieldKind::Real, "12abc", QVariant(), false},
        {FieldKind::Real, "nan", QVariant(), false},
        {FieldKind::Integer, "7", qint64(7), true},
        {FieldKind::Integer, "7.5", QVariant(), false},
        {FieldKind::Boolean, "1", true, true},
        {FieldKind::Boolean, "False", false, true},
        {FieldKind::Boolean, "maybe", QVariant(), false},
        {FieldKind::Text, " as typed ", QStringLiteral(" as typed "), true},
    };
    for (const auto& c : cases) {
        QVariant v;
        QString error;
        EXPECT_EQ(QuoteValueText::parse(c.kind, QString::fromLatin1(c.text), &v, &error), c.ok) << c.text;
        // On success the parsed value must match, with an invalid QVariant standing for null; on
        // failure only a non-empty error is required, and the value is not checked.
        if (c.ok)
            EXPECT_EQ(v, c.expected) << c.text;
        else
            EXPECT_FALSE(error.isEmpty()) << c.text;
    }
}

TEST(QuoteAddPlan, ProposedDateQuestionAndRange)
{
    const QDate today(2014, 3, 14);
    const QDate from(2014, 1, 1);
    // An empty grid whose range ends yesterday proposes "To".
    EXPECT_EQ(QuoteAddPlan::proposedDate(true, QVariant(), today, from, today.addDays(-1)),
              QVariant(QDateTime(today.addDays(-1), QTime(0, 0))));
    // When today falls within From..To the proposal is today at midnight; when From lies after
    // today it is To again, so today is proposed only inside the range.
    EXPECT_EQ(QuoteAddPlan::proposedDate(true, QVariant(), today, from, today.addDays(3)),
              QVariant(QDateTime(today, QTime(0, 0))));
    EXPECT_EQ(QuoteAddPlan::proposedDate(true, QVariant(), today, today.addDays(1), today.addDays(3)),
              QVariant(QDateTime(today.addDays(3), QTime(0, 0))));
    // With quotes, the focused quote's date, which may be missing.
    const QDateTime focused(QDate(2014, 2, 3), QTime(10, 30));
    // A false first argument means the grid has quotes: the focused quote's date is proposed
    // unchanged, time included, and a missing date gives an invalid QVariant.
    EXPECT_EQ(QuoteAddPlan::proposedDate(false, focused, today, from, today), QVariant(focused));
    EXPECT_FALSE(QuoteAddPlan::proposedDate(false, QVariant(), today, from, today).isValid());

    // A proposal is worded as month/day/year without leading zeros, and a missing date as
    // Unassigned; question embeds that wording after the field's caption.
    EXPECT_EQ(QuoteAddPlan::proposedText(focused), QStringLiteral("2/3/2014"));
    EXPECT_EQ(QuoteAddPlan::proposedText(QVariant()), QStringLiteral("Unassigned"));
    EXPECT_EQ(
        QuoteAddPlan::question(QStringLiteral("Quote Comp"), QStringLiteral("Unassigned")),
        QStringLiteral("Do you wish to set the Quote Comp to Unassigned\n(Answering No will use today)"));

    // A quote sorted by completion has none after No: out of range.
    EXPECT_TRUE(QuoteAddPlan::outOfRange(QVariant(), from, today));
    // To is inclusive up to the following midnight: that exact instant is in range, one minute
    // later is not, and any time on the day before From is out.
    EXPECT_FALSE(QuoteAddPlan::outOfRange(QDateTime(today, QTime(9, 0)), from, today));
    EXPECT_FALSE(QuoteAddPlan::outOfRange(QDateTime(today.addDays(1), QTime(0, 0)), from, today));
    EXPECT_TRUE(QuoteAddPlan::outOfRange(QDateTime(today.addDays(1), QTime(0, 1)), from, today));
    EXPECT_TRUE(QuoteAddPlan::outOfRange(QDateTime(from.addDays(-1), QTime(23, 0)), from, today));
}

TEST(QuoteDetailsMargins, LiveMarginsAndTheZeroRule)
{
    const struct
    {
        const char *fabCost, *fabSell, *looseCost, *looseSell;
        const char *fab, *loose, *overall;
    } cases[] = {
        {"750", "1000", "", "", "25.0", "0", "25.0"},
        {"500", "0", "", "", "0", "0", "0"}, // no fab sell: "0" whatever the cost
        {"1,000", "1,000", "50", "100", "0", "50.0", "4.5"},
        {"", "", "", "", "0", "0", "0"},
        {"1200", "1000", "", "", "-20.0", "0", "-20.0"},
        {"abc", "200", "", "", "100.0", "0", "100.0"},
    };
    for (const auto& c : cases) {
        // A margin is (sell − cost) / sell × 100 with one decimal: 750 against 1000 gives 25.0,
        // and 1200 against 1000 gives −20.0. Separators are accepted, an unreadable cost counts as
        // zero, and a zero or absent sell gives the bare 0 that also stands for a zero margin.
        const QuoteDetailsMargins m =
            QuoteDetailsMargins::from(c.fabCost, c.fabSell, c.looseCost, c.looseSell);
        EXPECT_EQ(m.fab, QLatin1String(c.fab)) << c.fabCost << "/" << c.fabSell;
        EXPECT_EQ(m.loose, QLatin1String(c.loose)) << c.looseCost << "/" << c.looseSell;
        // Overall combines both parts: costs 1000 + 50 = 1050 against sells 1000 + 100 = 1100 give
        // 50 / 1100 = 4.5, and with no loose values it equals the fab margin.
        EXPECT_EQ(m.overall, QLatin1String(c.overall)) << c.fabCost << "/" << c.fabSell;
    }
}
