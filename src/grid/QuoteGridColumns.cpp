/*
 * Builds the quote grid's bands and columns from one static table. Each kColumns entry gives a
 * column's name, caption, field, band, row, editor and widths, plus flags. makeColumn() turns
 * those flags into visibility, focus, moving, customisation, alignment and header style. create()
 * adds the bands first, then the columns in table order, the drop-down items, and last the footer
 * summaries, which look columns up by name. The name lists further down repeat parts of the table
 * and must be kept in step with it by hand. applyGrouping() later points the two band-less
 * grouping columns at the chosen primary date and sets their group levels and sort orders.
 */
#include "grid/QuoteGridColumns.h"

#include "data/Schema.h"
#include "grid/QuotePrimaryDate.h"

namespace jov {

namespace {

// Flags combine with |. makeColumn() reads each of them, and focus and moving also depend on the
// band being kNoBand.
enum Flag : unsigned {
    ReadOnly = 1u << 0,
    NoFocus = 1u << 1,
    Fixed = 1u << 2,    // not movable
    NoCustom = 1u << 3, // not offered in the column customisation
    // Carrier columns stay visible at width 0; their summed footers feed the footer's ratio texts.
    Carrier = 1u << 4,  // width 0, hidden tag
    // UserPercent columns start hidden and carry the hidden tag.
    UserPercent = 1u << 5,
    AlignRight = 1u << 6,
    HeaderCentred = 1u << 7,
    HeaderNonEditable = 1u << 8,
    HeaderOverallSell = 1u << 9,
    Grouping = 1u << 10, // never shown
};

// As a width, kAuto makes the starting width equal to minWidth.
constexpr int kAuto = -1;
// A kNoBand column is neither focusable nor movable, whatever its flags.
constexpr int kNoBand = -1;
const char* const kMoneyEdit = ",0.00;(,0.00)";
const char* const kPercentEdit = "0.0;(0.0)";
// The mask admits digits, an optional point and at most one decimal. It goes to Masked editors,
// and the other two strings become edit formats.
const char* const kPercentMask = "[0-9]*[.]?[0-9]{0,1}";

// One column's definition; format is read only when it is not null.
struct Def
{
    const char* name;
    const char* caption;
    const char* field;
    // An index into kBands, or kNoBand.
    int band;
    // The row within the band. The time columns and the notes sit on row 1, below the date and
    // quote columns.
    int row;
    GridEditorKind editor;
    int width; // kAuto: the grid's automatic width
    int minWidth;
    unsigned flags;
    const char* format = nullptr; // mask or edit format
};

using E = GridEditorKind;

// In band-row order.
// clang-format off
const Def kColumns[] = {
    {"colQuoteBranchRecd", "Quote Recd", "QuoteBranchRecd", 0, 0, E::DateTime, 78, 78, Fixed},
    {"colQuoteListingRecd", "Listing Recd", "QuoteListingRecd", 0, 0, E::DateTime, 46, 46, 0},
    {"colQuoteListingCompleted", "Listing Comp", "QuoteListingCompleted", 0, 0, E::DateTime, 46, 46, 0},
    {"colQuoteCompleted", "Quote Comp", "QuoteCompleted", 0, 0, E::DateTime, 66, 66, Fixed},
    {"colCompTimeHrs", "Hrs", "CompTimeHrs", 0, 0, E::None, 0, 0, Carrier | NoFocus},
    {"colCompIn24Avg", "24", "CompIn24Avg", 0, 0, E::None, 0, 0, Carrier | NoFocus},
    {"colCompIn48Avg", "48", "CompIn48Avg", 0, 0, E::None, 0, 0, Carrier},
    {"colCompletedCount", "#", "CompletedCount", 0, 0, E::None, 0, 0, Carrier | NoFocus},
    {"colQuoteBranchRecdTime", "QR Time", "QuoteBranchRecd", 0, 1, E::Time, 78, 78, 0},
    {"colQuoteListingRecdTime", "LR Time", "QuoteListingRecd", 0, 1, E::Time, 46, 46, 0},
    {"colQuoteListingCompletedTime", "LC Time", "QuoteListingCompleted", 0, 1, E::Time, 46, 46, 0},
    {"colQuoteCompletedTime", "QC Time", "QuoteCompleted", 0, 1, E::Time, 66, 66, 0},

    {"colQWinStatus", "Q", "QWinStatus", 1, 0, E::None, 0, 0, Carrier | NoCustom},
    {"colCompanyName", "Company", "CompanyName", 1, 0, E::Memo, 64, 64, 0},
    {"colCustomerID", "Customer ID", "VeltraneCustomerID", 1, 0, E::Text, 52, 52, 0},
    {"colCustPhone", "Cust Phone", "CustPhone", 1, 0, E::Text, 46, 46, 0},
    {"colMainAcct", "Main Acct", "MainAcct", 1, 0, E::Text, 52, 52, 0},
    {"colProjectName", "Project Name", "Project Name", 1, 0, E::Memo, kAuto, 120, 0},
    {"colDateReqd", "POJ", "DateReqd", 1, 0, E::Date, 38, 38, 0},
    {"colJobNumber", "Job No.", "JobNumber", 1, 0, E::Text, 62, 62, 0},
    {"colBidNumber", "Fab Bid No.", "BidNumber", 1, 0, E::Text, 48, 48, 0},
    {"colLooseBidNumber", "Loose Bid No.", "LooseBidNumber", 1, 0, E::Text, 48, 48, 0},
    {"colWarehouse", "Whse", "Warehouse", 1, 0, E::DropDown, 34, 34, 0},
    {"colVeltraneAccountName", "Region", "VeltraneAccountName", 1, 0, E::Text, 56, 56, ReadOnly | HeaderNonEditable},
    {"colWonAvg", "W", "WonAvg", 1, 0, E::None, 0, 0, Carrier | NoFocus},
    {"colWonCount", "@", "WonCount", 1, 0, E::None, 0, 0, Carrier | NoFocus},
    {"colQNotes", "Notes", "QNotes", 1, 1, E::Memo, 120, 40, NoCustom},

    {"colQFabCost", "Fab Cost", "QFabCost", 2, 0, E::Text, 66, 66, Fixed},
    {"colQFabSell", "Fab Sell", "QFabSell", 2, 0, E::Text, 66, 66, Fixed},
    {"colQFabPercent", "Fab %", "QFabPercent", 2, 0, E::Masked, 42, 42, ReadOnly, kPercentMask},
    {"colQLooseCost", "Loose Cost", "QLooseCost", 2, 0, E::Text, 66, 66, Fixed},
    {"colQLooseSell", "Loose Sell", "QLooseSell", 2, 0, E::Text, 66, 66, Fixed},
    {"colQLoosePercent", "Loose %", "QLoosePercent", 2, 0, E::Masked, 42, 42, ReadOnly, kPercentMask},
    {"colQOverallSell", "Overall Sell", "QOverallSell", 2, 0, E::None, kAuto, 66, ReadOnly | HeaderOverallSell},
    {"colQOverallPercent", "Overall %", "QOverallPercent", 2, 0, E::Text, 42, 42, ReadOnly | AlignRight},
    {"colWinBidAmt", "Winning Bid $", "WinBidAmt", 2, 0, E::Currency, kAuto, 66, 0, kMoneyEdit},
    {"colWinDifDollar", "Win Bid Differential", "WinDifDollar", 2, 0, E::Currency, 56, 56, 0, kMoneyEdit},
    {"colWinDifPercent", "Winning Bid %", "WinDifPercent", 2, 0, E::Currency, 44, 44, 0, kPercentEdit},
    {"colQGroovedPercent", "Grvd %", "QGroovedPercent", 2, 0, E::Currency, 48, 48, UserPercent, kPercentEdit},
    {"colQHeadsPercent", "Heads %", "QHeadsPercent", 2, 0, E::Currency, 48, 48, UserPercent, kPercentEdit},
    {"colQSeismicPercent", "Seismic %", "QSeismicPercent", 2, 0, E::Currency, 48, 48, UserPercent, kPercentEdit},
    {"colQPipePercent", "Pipe %", "QPipePercent", 2, 0, E::Currency, 48, 48, UserPercent, kPercentEdit},

    {"colQuoteRequestedBy", "Requested By", "QuoteRequestedBy", 3, 0, E::Text, 58, 58, 0},
    {"colQuoteSalesman", "Salesman", "QuoteSalesman", 3, 0, E::Text, 52, 52, 0},
    {"colQuoteRecdPerson", "Owned By", "QuoteRecdPerson", 3, 0, E::Text, 58, 58, 0},
    {"colQuoteRecdListerPerson", "Listed By", "QuoteRecdListerPerson", 3, 0, E::Text, 52, 52, 0},
    {"colQuoteListingCompletedPerson", "Listing Comp By", "QuoteListingCompletedPerson", 3, 0, E::Text, 58, 58, 0},
    {"colQuoteCompletedPerson", "Quoted By", "QuoteCompletedPerson", 3, 0, E::Text, 58, 58, 0},

    {"colStatus", "Status", "Status", 4, 0, E::DropDown, kAuto, 72, 0},
    {"colQuoteFollowup", "Follow Up", "QuoteFollowup", 4, 0, E::Date, 38, 38, 0},
    {"colFollowupSalesperson", "Notify Salesperson", "FollowupSalesperson", 4, 0, E::DropDown, 120, 64, 0},
    {"colFollowupSent", "Notified", "FollowupSent", 4, 0, E::Date, 42, 42, ReadOnly | HeaderNonEditable},
    {"colJobStatus", "Job Status", "JobStatus", 4, 0, E::DropDown, kAuto, 88, 0},

    {"colDaywork", "Daywork", "Daywork", 5, 0, E::CheckBox, 48, 48, HeaderCentred},

    {"colWeekSortedFull", "", "WeekBranchRecd", kNoBand, 0, E::None, kAuto, 0, Grouping},
    {"colSortedDateFull", "", "QuoteBranchRecd", kNoBand, 0, E::None, kAuto, 0, Grouping},
    {"colID", "", "ID", kNoBand, 0, E::None, 0, 0, Grouping},
};
// clang-format on

const char* const kBands[] = {"Dates", "Quote", "Dollars", "Names", "Status", "Daywork"};
// This must stay the index of "Daywork" in kBands, because only that band gets keepsColumns false.
constexpr int kDayworkBand = 5;

GridColumn makeColumn(const Def& d, const QuoteStyleTable& styles)
{
    GridColumn c;
    c.name = QLatin1String(d.name);
    c.caption = QLatin1String(d.caption);
    c.fieldName = QLatin1String(d.field);
    c.place.band = d.band;
    c.place.row = d.row;
    c.editor = d.editor;
    c.minWidth = d.minWidth;
    // Example: colProjectName has width kAuto and minWidth 120, so it starts 120 wide.
    c.width = d.width == kAuto ? d.minWidth : d.width;
    // Carrier, UserPercent and Grouping columns share kHiddenTag; every other column is tagged
    // with its band index.
    const bool hiddenTag = (d.flags & (Carrier | UserPercent | Grouping)) != 0;
    c.tag = hiddenTag ? QuoteGridColumns::kHiddenTag : d.band;
    // Carriers are not excluded here. They stay visible, and their width of 0 keeps them out of
    // sight.
    c.visible = (d.flags & (UserPercent | Grouping)) == 0;
    // A column without an editor is read-only even without the ReadOnly flag, as with
    // colQOverallSell.
    c.readOnly = (d.flags & ReadOnly) != 0 || d.editor == E::None;
    c.focusable = (d.flags & NoFocus) == 0 && d.band != kNoBand;
    c.movable = (d.flags & Fixed) == 0 && d.band != kNoBand;
    c.customisable = (d.flags & (NoCustom | Grouping)) == 0;
    if (d.flags & AlignRight)
        c.align = GridAlign::Right;
    if (d.flags & HeaderCentred)
        c.headerAlign = GridAlign::Centre;
    // If both header flags were set, the overall-sell style would win, since it is applied second;
    // no entry sets both.
    if (d.flags & HeaderNonEditable)
        c.headerStyle = styles.style(QuoteStyle::cxNonEditable);
    if (d.flags & HeaderOverallSell)
        c.headerStyle = styles.style(QuoteStyle::cxOverallSell);
    if (d.format) {
        // Example: colQFabPercent (Masked) gets kPercentMask as its mask, while colWinDifPercent
        // (Currency) gets kPercentEdit as its edit format.
        if (d.editor == E::Masked)
            c.mask = QLatin1String(d.format);
        else
            c.editFormat = QLatin1String(d.format);
    }
    return c;
}

// The same summaries stand in the grid footer and in the day and week footers, but for
// "Hrs" and "Listing Comp", which only the grid footer sums.
void addSummaries(GridColumns& cols)
{
    using K = GridSummaryKind;
    // Each call replaces both the grid-footer and the group-footer summary of the named column. An
    // empty GridSummary leaves the day and week footers without one.
    auto set = [&](const char* name, GridSummary footer, GridSummary group) {
        GridColumn& c = cols.column(cols.columnIndex(QLatin1String(name)));
        c.footer = footer;
        c.groupFooter = group;
    };
    set("colProjectName", {K::Count, QStringLiteral("Displayed Totals")}, {K::Count});
    set("colJobNumber", {K::Count, QStringLiteral(",0")}, {K::Count});
    // Money and carrier columns are summed; QuoteFooter divides the carrier sums into its ratios.
    for (const char* n :
         {"colQFabCost", "colQFabSell", "colQLooseCost", "colQLooseSell", "colQOverallSell", "colCompIn24Avg",
          "colCompIn48Avg", "colCompletedCount", "colWonAvg", "colWonCount"})
        set(n, {K::Sum}, {K::Sum});
    // An average over no values still reads as an average, so that its margin replaces it.
    const GridSummary average(K::Average, QString(), QStringLiteral("AVG=0"));
    // Every average carries the text "AVG=", even over no rows, and QuoteFooter replaces it with
    // the margin over the summed costs and sells.
    for (const char* n : {"colQFabPercent", "colQLoosePercent", "colQOverallPercent"})
        set(n, average, average);
    set("colCompTimeHrs", {K::Sum}, {});
    for (const char* n : {"colQuoteBranchRecd", "colQuoteCompleted", "colCompanyName"})
        set(n, {K::Count}, {K::Count});
    set("colQuoteListingCompleted", {K::Count}, {});
    for (const char* n :
         {"colDateReqd", "colBidNumber", "colLooseBidNumber", "colWarehouse", "colVeltraneAccountName"})
        set(n, {K::Item}, {K::Item});

    // The week and day grouping columns give the project-name group footer their own texts, which
    // QuoteFooter recognises and paints bold.
    const int week = cols.columnIndex(QStringLiteral("colWeekSortedFull"));
    const int day = cols.columnIndex(QStringLiteral("colSortedDateFull"));
    cols.column(week).groupFooterFormats.insert(QStringLiteral("colProjectName"),
                                                QStringLiteral("Week totals"));
    cols.column(day).groupFooterFormats.insert(QStringLiteral("colProjectName"),
                                               QStringLiteral("Day totals"));
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QLatin1String(n);
    return out;
}

} // namespace

GridColumns QuoteGridColumns::create(const QuoteStyleTable& styles)
{
    GridColumns cols;
    // Bands are added before any column and tagged with their index, so Def::band refers to them
    // by position.
    for (int b = 0; b < static_cast<int>(std::size(kBands)); ++b) {
        GridBand band;
        band.caption = QLatin1String(kBands[b]);
        band.tag = b;
        band.keepsColumns = b != kDayworkBand;
        cols.addBand(band);
    }
    // Columns are added in table order, which is also their order within each band and row.
    for (const Def& d : kColumns)
        cols.addColumn(makeColumn(d, styles));

    GridColumn& status = cols.column(cols.columnIndex(QStringLiteral("colStatus")));
    status.items = schema::orderStatusTexts();
    GridColumn& jobStatus = cols.column(cols.columnIndex(QStringLiteral("colJobStatus")));
    jobStatus.items = schema::jobStatusTexts();
    // Here only the job status column is set to accept free text besides its items.
    jobStatus.freeText = true;

    // This comes last because addSummaries() looks the columns up by name.
    addSummaries(cols);
    return cols;
}

const QStringList& QuoteGridColumns::carrierColumns()
{
    // Every Carrier-flagged entry of kColumns, all seven of them.
    static const QStringList list = names({"colCompTimeHrs", "colCompIn24Avg", "colCompIn48Avg",
                                           "colCompletedCount", "colQWinStatus", "colWonAvg", "colWonCount"});
    return list;
}

const QStringList& QuoteGridColumns::userPercentColumns()
{
    // The four UserPercent columns, hidden at creation.
    static const QStringList list =
        names({"colQGroovedPercent", "colQHeadsPercent", "colQSeismicPercent", "colQPipePercent"});
    return list;
}

const QStringList& QuoteGridColumns::moneyColumns()
{
    static const QStringList list = names(
        {"colQFabCost", "colQFabSell", "colQLooseCost", "colQLooseSell", "colQOverallSell", "colWinBidAmt"});
    return list;
}

const QStringList& QuoteGridColumns::autoWidthColumns()
{
    // The banded columns whose width in kColumns is kAuto.
    static const QStringList list =
        names({"colProjectName", "colQOverallSell", "colWinBidAmt", "colStatus", "colJobStatus"});
    return list;
}

const QStringList& QuoteGridColumns::timeNotesColumns()
{
    // Every column placed on a band's row 1: the four time columns and the notes.
    static const QStringList list =
        names({"colQuoteBranchRecdTime", "colQuoteListingRecdTime", "colQuoteListingCompletedTime",
               "colQuoteCompletedTime", "colQNotes"});
    return list;
}

void QuoteGridColumns::applyGrouping(GridColumns& columns, const QuotePrimaryDate& primary, bool byWeek,
                                     bool byDay, bool recentLast)
{
    GridColumn& week = columns.column(columns.columnIndex(QStringLiteral("colWeekSortedFull")));
    GridColumn& day = columns.column(columns.columnIndex(QStringLiteral("colSortedDateFull")));
    // Both levels are cleared first, so a level not asked for is ungrouped, while its fieldName
    // keeps whatever an earlier call set.
    week.groupIndex = -1;
    day.groupIndex = -1;
    if (byWeek) {
        week.fieldName = QLatin1String(primary.weekField);
        week.groupIndex = 0;
    }
    // The week order is set even when weeks are not grouped.
    week.sortOrder = recentLast ? GridSortOrder::Ascending : GridSortOrder::Descending;
    // Example: byDay alone with recentLast false sorts days newest first. With byWeek too, weeks
    // run newest first and the days inside each week run oldest first.
    if (byDay) {
        day.fieldName = QLatin1String(primary.dateField);
        // Days nest under weeks as level 1, or form level 0 on their own.
        day.groupIndex = byWeek ? 1 : 0;
    }
    // Inside a week the days always run forward.
    day.sortOrder = byWeek || recentLast ? GridSortOrder::Ascending : GridSortOrder::Descending;
}

} // namespace jov
