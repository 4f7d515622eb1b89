/*
 * Holds fixed facts about the quote schema: which win-status codes count as won or decided, the
 * order and job status captions, and the column lists that the grid and resync statements select.
 * Each list is built once on first use and returned by reference.
 */
#include "data/Schema.h"

#include "db/Dialect.h"

namespace jov::schema {

bool isWon(int status)
{
    return status == WonBid || status == WonGo || status == WonFabLostLoose || status == WonLooseLostFab;
}

// Decided means won in any of the four ways or one of the two lost codes. The posting rules set
// WonCount from this and WonAvg from isWon.
bool isDecided(int status)
{
    return isWon(status) || status == LostPrice || status == LostPOJ;
}

const QStringList& orderStatusTexts()
{
    // Function-local statics are built on the first call and live until the program ends, so the
    // returned references stay valid.
    static const QStringList texts{QStringLiteral("Order Pending"), QStringLiteral("Still Open"),
                                   QStringLiteral("Complete")};
    return texts;
}

const QStringList& jobStatusTexts()
{
    static const QStringList texts{
        QStringLiteral("Start Up Pending"), QStringLiteral("Admin Hold"),  QStringLiteral("Await Cust. Info"),
        QStringLiteral("Await Vend. Info"), QStringLiteral("Complete"),    QStringLiteral("In Progress"),
        QStringLiteral("Manufact. Hold"),   QStringLiteral("Rescheduled"), QStringLiteral("Pump Issues")};
    return texts;
}

namespace {
// Turns a comma-separated list into names. Each part is trimmed, and a part starting with '['
// loses its first and last character, so "[Project Name]" becomes Project Name.
QStringList split(const char* list)
{
    QStringList out;
    for (const QString& part : QString::fromLatin1(list).split(QLatin1Char(','))) {
        QString name = part.trimmed();
        if (name.startsWith(QLatin1Char('[')))
            name = name.mid(1, name.size() - 2);
        out << name;
    }
    return out;
}
} // namespace

// The grid statement and the resync statement both select these columns, and the posting rules
// find the columns they read and write among them by name. A column absent here reads as null and
// is not written.
const QStringList& quoteColumns()
{
    static const QStringList columns = split(
        "CustomerName, CustPhone, CompanyName, [Project Name], JobNumber, BidNumber, LooseBidNumber, "
        "QuoteRequestedBy, QuoteRecdPerson, QuoteBranchRecd, QuoteSalesman, QuoteRecdListerPerson, "
        "QuoteListingCompletedPerson, QuoteCompletedPerson, QuoteListingRecd, QuoteListingCompleted, "
        "QuoteCompleted, DateReqd, QFabCost, QFabSell, QFabPercent, QLooseCost, QLooseSell, QLoosePercent, "
        "QOverallPercent, QOverallSell, QGroovedPercent, QHeadsPercent, QSeismicPercent, QPipePercent, "
        "QWinStatus, QNotes, VeltraneCustomerID, MainAcct, WeekBranchRecd, WeekListingRecd, "
        "WeekListingCompleted, WeekCompleted, WeekDateReqd, Warehouse, JobID, ID, QuoteBranchRecdDate, "
        "QuoteListingRecdDate, QuoteListingCompletedDate, QuoteCompletedDate, OutsideChange, WinBidAmt, "
        "VeltraneAccountName, CompTimeHrs, CompIn24Avg, CompIn48Avg, CompletedCount, WonAvg, WonCount, "
        "WinDifDollar, WinDifPercent, GroupID, Status, QuoteFollowup, FollowupSalesperson, FollowupSent, "
        "JobStatus, Daywork");
    return columns;
}

const QStringList& headerColumns()
{
    static const QStringList columns = split(
        "[Project Name], CompanyName, CustomerName, JobID, ShipTo1, ShipTo2, ShipTo3, ShipTo4, ShipTo5, "
        "ShipToCity, ShipToState, ShipToZip, ShipToCountry, ShipVia, BidNumber, PONumber, CustPhone, "
        "DateReqd, "
        "ListerNamePhone, JobNumber, Rezavu, Warehouse, LooseBidNumber, ShipToNew, VeltraneCustomerID, ID");
    return columns;
}

const QStringList& quoteFormColumns()
{
    static const QStringList columns = split(
        "QuoteBranchRecd, QuoteListingRecd, QuoteCompleted, QuoteRequestedBy, QuoteRecdPerson, "
        "QuoteRecdListerPerson, QuoteCompletedPerson, QuoteSalesman, QFabCost, QFabSell, QFabPercent, "
        "QLooseCost, QLooseSell, QLoosePercent, QGroovedPercent, QHeadsPercent, QSeismicPercent, "
        "QPipePercent, "
        "QOverallPercent, QWinStatus, QNotes, WeekBranchRecd, WeekListingRecd, WeekCompleted, WeekDateReqd, "
        "QuoteBranchRecdDate, QuoteListingRecdDate, QuoteCompletedDate, OutsideChange");
    return columns;
}

// Quotes each name through the dialect so that names with spaces, such as Project Name, work as
// identifiers, then joins them with ", ". An empty list gives an empty string.
QString sqlColumnList(const QStringList& columns)
{
    QStringList quoted;
    quoted.reserve(columns.size());
    for (const QString& c : columns)
        quoted << Dialect::quote(c);
    return quoted.join(QStringLiteral(", "));
}

} // namespace jov::schema
