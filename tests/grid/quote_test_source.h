#pragma once

// Quotes in memory with the fields the quote grid reads, derived the way posting derives them.
#include "app/util/DayNumber.h"
#include "data/Schema.h"
#include "grid/GridMemorySource.h"

#include <QDate>
#include <QTime>

#include <vector>

namespace quotetest {

struct Quote
{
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
    return d.addDays((7 - d.dayOfWeek()) % 7);
}

inline double marginOf(double cost, double sell)
{
    return cost != 0 && sell > 0 ? (sell - cost) / sell * 100 : 0;
}

inline jov::grid::GridMemorySource source(const std::vector<Quote>& quotes)
{
    using jov::grid::GridFieldKind;
    jov::grid::GridMemorySource src;
    auto date = [&](const char* n) { return src.addField(QLatin1String(n), GridFieldKind::Date); };
    auto num = [&](const char* n) { return src.addField(QLatin1String(n), GridFieldKind::Number); };
    auto text = [&](const char* n) { return src.addField(QLatin1String(n), GridFieldKind::Text); };
    const int fId = num("ID");
    const int fRecd = date("QuoteBranchRecd");
    const int fRecdDate = date("QuoteBranchRecdDate");
    const int fWeek = date("WeekBranchRecd");
    const int fComp = date("QuoteCompleted");
    date("QuoteListingRecd");
    date("QuoteListingCompleted");
    date("DateReqd");
    date("QuoteFollowup");
    date("FollowupSent");
    const int fHrs = num("CompTimeHrs");
    const int f24 = num("CompIn24Avg");
    const int f48 = num("CompIn48Avg");
    const int fCount = num("CompletedCount");
    const int fWon = num("WonAvg");
    const int fDecided = num("WonCount");
    const int fStatus = num("QWinStatus");
    const int fFabCost = num("QFabCost");
    const int fFabSell = num("QFabSell");
    const int fFabPct = num("QFabPercent");
    const int fLooseCost = num("QLooseCost");
    const int fLooseSell = num("QLooseSell");
    const int fLoosePct = num("QLoosePercent");
    const int fOverallSell = num("QOverallSell");
    const int fOverallPct = num("QOverallPercent");
    for (const char* n : {"WinBidAmt", "WinDifDollar", "WinDifPercent", "QGroovedPercent", "QHeadsPercent",
                          "QSeismicPercent", "QPipePercent", "Daywork"})
        num(n);
    const int fCompany = text("CompanyName");
    const int fProject = text("Project Name");
    const int fJob = text("JobNumber");
    const int fNotes = text("QNotes");
    for (const char* n : {"VeltraneCustomerID", "CustPhone", "MainAcct", "BidNumber", "LooseBidNumber",
                          "Warehouse", "VeltraneAccountName", "QuoteRequestedBy", "QuoteSalesman",
                          "QuoteRecdPerson", "QuoteRecdListerPerson", "QuoteListingCompletedPerson",
                          "QuoteCompletedPerson", "Status", "FollowupSalesperson", "JobStatus"})
        text(n);
    src.setKeyField(fId);

    for (const Quote& q : quotes) {
        const int r = src.appendRow();
        src.setNumber(r, fId, q.id);
        const double recd = jov::days::fromDateTime(QDateTime(q.received, QTime(9, 0)));
        src.setNumber(r, fRecd, recd);
        src.setNumber(r, fRecdDate, jov::days::fromDate(q.received));
        src.setNumber(r, fWeek, jov::days::fromDate(weekKey(q.received)));
        const bool done = q.hours >= 0;
        if (done)
            src.setNumber(r, fComp, recd + q.hours / 24);
        src.setNumber(r, fHrs, done ? q.hours : 0);
        src.setNumber(r, f24, done && q.hours <= 24 ? 1 : 0);
        src.setNumber(r, f48, done && q.hours > 24 && q.hours <= 48 ? 1 : 0);
        src.setNumber(r, fCount, done ? 1 : 0);
        src.setNumber(r, fWon, done && jov::schema::isWon(q.status) ? 1 : 0);
        src.setNumber(r, fDecided, done && jov::schema::isDecided(q.status) ? 1 : 0);
        src.setNumber(r, fStatus, q.status);
        src.setNumber(r, fFabCost, q.fabCost);
        src.setNumber(r, fFabSell, q.fabSell);
        src.setNumber(r, fFabPct, marginOf(q.fabCost, q.fabSell));
        src.setNumber(r, fLooseCost, q.looseCost);
        src.setNumber(r, fLooseSell, q.looseSell);
        src.setNumber(r, fLoosePct, marginOf(q.looseCost, q.looseSell));
        src.setNumber(r, fOverallSell, q.fabSell + q.looseSell);
        src.setNumber(r, fOverallPct, marginOf(q.fabCost + q.looseCost, q.fabSell + q.looseSell));
        src.setText(r, fCompany, q.company);
        src.setText(r, fProject, QStringLiteral("Project %1").arg(q.id));
        src.setText(r, fJob, QStringLiteral("J%1").arg(q.id));
        if (!q.notes.isEmpty())
            src.setText(r, fNotes, q.notes);
    }
    return src;
}

} // namespace quotetest
