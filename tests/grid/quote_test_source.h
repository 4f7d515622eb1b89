/*
 * Supplies test quotes, turns each into the column values of a stored quote, and loads them into a
 * GridMemorySource for layout and footer tests or into "JobHeader" for database tests. columns()
 * is the one place where the derived dates, week keys, completion flags and margins are computed,
 * so source() and insert() agree. sampleQuotes() is the fixed data set whose sums the footer tests
 * expect.
 */
#pragma once

// Quotes for tests, with the derived columns filled the way posting fills them: in memory
// (a grid row source) or written to a quote database.
#include "bandgrid/GridMemorySource.h"
#include "base/DayNumber.h"
#include "data/Schema.h"
#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariantMap>

#include <vector>

namespace quotetest {

struct Quote
{
    // Only id and received date are required; the defaults give a quote that is not completed, has
    // status 0 and has no costs or sells.
    Quote(int i, QDate d, double h = -1, int s = 0, double fc = 0, double fs = 0)
        : id(i), received(d), hours(h), status(s), fabCost(fc), fabSell(fs)
    {
    }
    int id = 0;
    QDate received;
    double hours = -1; // completion hours; < 0: not completed
    int status = 0;
    double fabCost = 0, fabSell = 0, looseCost = 0, looseSell = 0;
    QString company = QStringLiteral("Acme Sprinkler");
    QString notes;
};

inline QDate weekKey(const QDate& d)
{
    // Moves a date forward to the Sunday that ends its week, since Qt counts Monday as 1 and
    // Sunday as 7, and a Sunday maps to itself. Example: Monday 3/10/2014 has dayOfWeek 1, so it
    // moves 6 days to 3/16.
    return d.addDays((7 - d.dayOfWeek()) % 7);
}

inline double marginOf(double cost, double sell)
{
    // Margin in percent of sell, 0 when there is no cost or no positive sell: cost 100 and sell
    // 125 give 25 / 125 * 100 = 20.
    return cost != 0 && sell > 0 ? (sell - cost) / sell * 100 : 0;
}

// Week of 3/16/2014: eight completed quotes on two days, 7 within 24 hours and 1 within 48,
// 138.4 hours in all; fab 800 / 1,000 and loose 50 / 100 in sum; 2 of 5 decided quotes won.
// Week of 3/23/2014: two quotes without completion, costs or sells.
inline std::vector<Quote> sampleQuotes()
{
    const QDate mon(2014, 3, 10), tue(2014, 3, 11), nextMon(2014, 3, 17);
    const double hours[] = {10, 12, 14, 16, 18, 20, 18.4, 30};
    const int status[] = {1, 1, 3, 3, 3, 0, 0, 5};
    std::vector<Quote> out;
    // The first five quotes are on Monday and the next three on Tuesday, each with fab 100 / 125;
    // only quote 1 gets loose values.
    for (int i = 0; i < 8; ++i)
        out.push_back({i + 1, i < 5 ? mon : tue, hours[i], status[i], 100, 125});
    out[0].looseCost = 50;
    out[0].looseSell = 100;
    // Received the next Monday with every default, so they are not completed and make up the week
    // of 3/23 with nothing to sum.
    out.push_back({9, nextMon});
    out.push_back({10, nextMon});
    return out;
}

// Column -> value; a missing column is null. Received at 9:00, completed "hours" later.
inline QVariantMap columns(const Quote& q)
{
    QVariantMap m;
    // Every quote is received at 9:00, so longer completions cross midnight: 18.4 hours from
    // Tuesday 9:00 ends Wednesday 3:24, still in the same week.
    const QDateTime recd(q.received, QTime(9, 0));
    m["ID"] = q.id;
    m["Project Name"] = QStringLiteral("Project %1").arg(q.id);
    m["JobNumber"] = QStringLiteral("J%1").arg(q.id);
    m["CompanyName"] = q.company;
    // Empty notes are left out, so that column stays null.
    if (!q.notes.isEmpty())
        m["QNotes"] = q.notes;
    m["QuoteBranchRecd"] = recd;
    m["QuoteBranchRecdDate"] = QDateTime(q.received, QTime(0, 0));
    m["WeekBranchRecd"] = QDateTime(weekKey(q.received), QTime(0, 0));
    const bool done = q.hours >= 0;
    if (done) {
        // Hours become whole seconds: 18.4 * 3600 = 66,240.
        const QDateTime completed = recd.addSecs(qRound64(q.hours * 3600));
        m["QuoteCompleted"] = completed;
        m["QuoteCompletedDate"] = QDateTime(completed.date(), QTime(0, 0));
        m["WeekCompleted"] = QDateTime(weekKey(completed.date()), QTime(0, 0));
    }
    // Each flag is 0 or 1 per quote, so summing a flag counts quotes; exactly 24 hours counts as
    // within 24, and the 48 flag covers only more than 24 up to 48.
    m["CompTimeHrs"] = done ? q.hours : 0.0;
    m["CompIn24Avg"] = done && q.hours <= 24 ? 1 : 0;
    m["CompIn48Avg"] = done && q.hours > 24 && q.hours <= 48 ? 1 : 0;
    m["CompletedCount"] = done ? 1 : 0;
    // The won and decided flags are set only for completed quotes, whatever the status.
    m["WonAvg"] = done && jov::schema::isWon(q.status) ? 1 : 0;
    m["WonCount"] = done && jov::schema::isDecided(q.status) ? 1 : 0;
    m["QWinStatus"] = q.status;
    m["QFabCost"] = q.fabCost;
    m["QFabSell"] = q.fabSell;
    m["QFabPercent"] = marginOf(q.fabCost, q.fabSell);
    m["QLooseCost"] = q.looseCost;
    m["QLooseSell"] = q.looseSell;
    m["QLoosePercent"] = marginOf(q.looseCost, q.looseSell);
    m["QOverallSell"] = q.fabSell + q.looseSell;
    // The overall margin uses the summed cost and sell, not the two separate margins.
    m["QOverallPercent"] = marginOf(q.fabCost + q.looseCost, q.fabSell + q.looseSell);
    return m;
}

// The quote columns in memory, typed as the quote file types them.
inline jov::GridMemorySource source(const std::vector<Quote>& quotes)
{
    using jov::GridFieldKind;
    // Every key that columns() can emit is registered in one of these three lists; the other
    // fields are registered but never filled here.
    const QStringList dates = {"QuoteBranchRecd", "QuoteListingRecd",    "QuoteListingCompleted",
                               "QuoteCompleted",  "QuoteBranchRecdDate", "QuoteCompletedDate",
                               "WeekBranchRecd",  "WeekCompleted",       "DateReqd",
                               "QuoteFollowup",   "FollowupSent"};
    const QStringList texts = {"Project Name",
                               "CompanyName",
                               "JobNumber",
                               "QNotes",
                               "VeltraneCustomerID",
                               "CustPhone",
                               "MainAcct",
                               "BidNumber",
                               "LooseBidNumber",
                               "Warehouse",
                               "VeltraneAccountName",
                               "QuoteRequestedBy",
                               "QuoteSalesman",
                               "QuoteRecdPerson",
                               "QuoteRecdListerPerson",
                               "QuoteListingCompletedPerson",
                               "QuoteCompletedPerson",
                               "Status",
                               "FollowupSalesperson",
                               "JobStatus"};
    const QStringList numbers = {"ID",
                                 "CompTimeHrs",
                                 "CompIn24Avg",
                                 "CompIn48Avg",
                                 "CompletedCount",
                                 "WonAvg",
                                 "WonCount",
                                 "QWinStatus",
                                 "QFabCost",
                                 "QFabSell",
                                 "QFabPercent",
                                 "QLooseCost",
                                 "QLooseSell",
                                 "QLoosePercent",
                                 "QOverallSell",
                                 "QOverallPercent",
                                 "WinBidAmt",
                                 "WinDifDollar",
                                 "WinDifPercent",
                                 "QGroovedPercent",
                                 "QHeadsPercent",
                                 "QSeismicPercent",
                                 "QPipePercent",
                                 "Daywork"};
    jov::GridMemorySource src;
    for (const QString& n : dates)
        src.addField(n, GridFieldKind::Date);
    for (const QString& n : texts)
        src.addField(n, GridFieldKind::Text);
    for (const QString& n : numbers)
        src.addField(n, GridFieldKind::Number);
    // ID is the row key, which the grouping tests read back through rowKey().
    src.setKeyField(src.fieldIndex("ID"));
    for (const Quote& q : quotes) {
        const int r = src.appendRow();
        const QVariantMap m = columns(q);
        for (auto it = m.begin(); it != m.end(); ++it) {
            const int f = src.fieldIndex(it.key());
            // Dates are stored as day numbers, text as text and everything else as doubles,
            // following the kind each field was registered with.
            if (src.fieldKind(f) == GridFieldKind::Date)
                src.setNumber(r, f, jov::days::fromDateTime(it.value().toDateTime()));
            else if (src.fieldKind(f) == GridFieldKind::Text)
                src.setText(r, f, it.value().toString());
            else
                src.setNumber(r, f, it.value().toDouble());
        }
    }
    return src;
}

// Writes the quotes to "JobHeader" (their IDs too, so that the order by ID is theirs).
inline void insert(jov::Connection& db, const std::vector<Quote>& quotes)
{
    for (const Quote& q : quotes) {
        const QVariantMap m = columns(q);
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (auto it = m.begin(); it != m.end(); ++it) {
            // Each key becomes a double-quoted column name and each value a bound parameter, one
            // INSERT per quote; columns that columns() leaves out are not named, so the database
            // fills them.
            names << QLatin1Char('"') + it.key() + QLatin1Char('"');
            marks << QStringLiteral("?");
            values << it.value();
        }
        db.execute(QStringLiteral("INSERT INTO \"JobHeader\" (") + names.join(", ") + ") VALUES (" +
                       marks.join(", ") + ")",
                   values);
    }
}

} // namespace quotetest
