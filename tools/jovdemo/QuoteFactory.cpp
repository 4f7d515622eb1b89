/*
 * Generates random but plausible quotes for one location. plan() draws request times on weekdays
 * within the 365 days up to now, inside office hours and never after now, then sorts them. next()
 * hands each time in turn to make(). make() fills in names and the account, spaces the milestone
 * timestamps with addOfficeHours, and calls fillMoney and then fillOutcome. Every draw goes
 * through the one m_random, which is seeded from a string made from the location code, so adding
 * or reordering any draw shifts every value drawn after it. plan() must run first, and next() may
 * only be called while hasNext() is true.
 */
#include "QuoteFactory.h"

#include "data/Schema.h"

#include <algorithm>
#include <cmath>

namespace jov::demo {

namespace {

// The office day runs 7:30 to 17:00, which is 570 minutes; plan() and addOfficeHours() both depend
// on these two bounds.
const QTime kOfficeOpen(7, 30);
const QTime kOfficeClose(17, 0);

bool isWorkday(const QDate& d)
{
    // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday, so 1 to 5 are Monday to Friday.
    return d.dayOfWeek() <= 5;
}

// Times are office wall-clock times; kept as UTC so no time-zone rules are consulted (and
// no daylight-saving gap moves them).
QDateTime wall(const QDate& d, const QTime& t)
{
    return QDateTime(d, t, Qt::UTC);
}

QDateTime openingOf(const QDate& d)
{
    return wall(d, kOfficeOpen);
}

// Rounds to two decimals: 1234.567 becomes 123456.7, rounds to 123457 and comes back as 1234.57.
double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// Spread like real quote sizes: many small ones, a few large.
double sellBetween(DemoRandom& random, double low, double high)
{
    // The value is drawn uniformly between the logarithms and then rounded to a multiple of 10, so
    // equal ratios are equally likely. With 300 and 6000, the midpoint is sqrt(300*6000), about
    // 1341.6, which is stored as 1340; 300 to 1340 is as likely as 1340 to 6000.
    return std::round(std::exp(random.real(std::log(low), std::log(high))) / 10.0) * 10.0;
}

// Picks the first value whose cumulative weight band holds a roll in 0..total-1. With weights 45,
// 25, 20, 10 (total 100), roll 50 passes the first band, leaving 5, which falls under 25, so the
// second value is returned. Expects a non-empty list with a positive total.
int pickWeighted(DemoRandom& random, const std::vector<std::pair<int, int>>& weights)
{
    int total = 0;
    for (const auto& w : weights)
        total += w.second;
    int roll = random.between(0, total - 1);
    for (const auto& w : weights) {
        if (roll < w.second)
            return w.first;
        roll -= w.second;
    }
    return weights.back().first;
}

} // namespace

// now is rebuilt as a UTC wall time from its own date and time, so comparing it with the generated
// times, which wall() also makes in UTC, compares plain clock readings.
QuoteFactory::QuoteFactory(const QString& code, const QList<DemoAccount>& accounts, const QStringList& staff,
                           const QList<DemoSalesperson>& salespeople, const QDateTime& now)
    : m_code(code), m_accounts(accounts), m_staff(staff), m_salespeople(salespeople),
      m_now(wall(now.date(), now.time())), m_random(DemoRandom::seedOf(QStringLiteral("quotes ") + code))
{
}

// Walks one day at a time. A time on a weekend, or at or after closing, jumps to the next day's
// opening; a time before opening moves to that day's opening; the remaining time of each office
// day is used up in turn. Example: Friday 16:00 plus 2 hours uses 60 minutes on Friday, skips
// Saturday and Sunday and ends on Monday at 8:30. Zero or negative hours return t unchanged, even
// when t lies outside office hours.
QDateTime QuoteFactory::addOfficeHours(QDateTime t, double hours)
{
    // Whole minutes, as people type times.
    qint64 seconds = 60 * qint64(std::llround(hours * 60.0));
    while (seconds > 0) {
        const QDate day = t.date();
        if (!isWorkday(day) || t.time() >= kOfficeClose) {
            t = openingOf(day.addDays(1));
            continue;
        }
        if (t.time() < kOfficeOpen)
            t = openingOf(day);
        const qint64 left = t.secsTo(wall(day, kOfficeClose));
        if (seconds <= left)
            return t.addSecs(seconds);
        seconds -= left;
        t = openingOf(day.addDays(1));
    }
    return t;
}

void QuoteFactory::plan(int count)
{
    m_times.clear();
    m_next = 0;
    m_times.reserve(size_t(std::max(count, 0)));
    const QDate today = m_now.date();
    const int openMinutes = kOfficeOpen.msecsTo(kOfficeClose) / 60000;
    while (int(m_times.size()) < count) {
        // Offsets run from 0 to 364 days back. Weekend days are rejected and drawn again rather
        // than shifted, so the weekdays stay evenly spread.
        const QDate day = today.addDays(-m_random.between(0, 364));
        if (!isWorkday(day))
            continue;
        // The start minute is 0 to 555 after opening, so a request arrives between 7:30 and 16:45
        // at the latest.
        const QDateTime t = openingOf(day).addSecs(60LL * m_random.between(0, openMinutes - 15));
        // Times later than now on today's date are drawn again, so no quote is received in the
        // future.
        if (t > m_now)
            continue;
        m_times.push_back(t);
    }
    // Sorting makes next() give the quotes in the order received, so rows are inserted in time
    // order.
    std::sort(m_times.begin(), m_times.end());
}

DemoQuote QuoteFactory::next()
{
    // m_times is indexed without a check, so hasNext() must be true here.
    return make(m_times[m_next++]);
}

QString QuoteFactory::projectName()
{
    // The suffix is appended directly, without a space in front of it.
    return m_random.pick(DemoCatalog::projectPlaces()) + ' ' + m_random.pick(DemoCatalog::projectKinds()) +
           m_random.pick(DemoCatalog::projectSuffixes());
}

QString QuoteFactory::personName()
{
    return m_random.pick(DemoCatalog::firstNames()) + ' ' + m_random.pick(DemoCatalog::lastNames());
}

DemoQuote QuoteFactory::make(const QDateTime& base)
{
    DemoQuote q;
    q.warehouse = m_code;
    q.jobId = m_random.guid();
    q.projectName = projectName();

    // m_accounts must not be empty. The salesman code taken from the account is matched later
    // against salesperson codes in fillOutcome.
    const DemoAccount& account = m_random.pick(m_accounts);
    q.companyName = account.companyName;
    q.veltraneCustomerId = QString::number(account.customerId);
    q.mainAcct = QString::number(account.mainAcct);
    q.salesman = account.salesCode;
    q.customerName = personName();
    q.requestedBy = q.customerName;
    // Gives a number such as (555) 234-0042: the exchange is 200 to 989, and the line number is
    // zero-padded to four digits.
    q.custPhone = QStringLiteral("(555) %1-%2")
                      .arg(m_random.between(200, 989))
                      .arg(m_random.between(0, 9999), 4, 10, QLatin1Char('0'));
    // 60% of quotes get a required date 10 to 120 days after receipt, at midnight.
    if (m_random.chance(0.6))
        q.dateReqd = wall(base.date().addDays(m_random.between(10, 120)), QTime(0, 0));

    q.daywork = m_random.chance(0.03);
    q.received = base;
    // Each milestone is some office hours after the one before it, so the milestones are in order
    // and lie inside office hours, even when a later check removes some of them.
    q.listingReceived = addOfficeHours(base, m_random.real(0.2, 20.0));
    q.listingCompleted = addOfficeHours(*q.listingReceived, m_random.real(0.5, 14.0));
    q.completed = addOfficeHours(*q.listingCompleted, m_random.real(0.2, 10.0));
    // A few quotes stall: the listing never came back, or the quote was never finished.
    if (!q.daywork && m_random.chance(0.05)) {
        q.completed.reset();
        if (m_random.chance(0.5))
            q.listingCompleted.reset();
    }
    // A few were logged from the listing alone, without the request date.
    if (m_random.chance(0.01))
        q.received.reset();
    // Whatever lies after now has not happened yet, nor anything after it.
    if (q.listingReceived && *q.listingReceived > m_now)
        q.listingReceived.reset();
    // Together these checks keep the three later milestones a leading run: listingCompleted needs
    // listingReceived, and completed needs listingCompleted. Only received may be missing while
    // later milestones are present.
    if (q.listingCompleted && (!q.listingReceived || *q.listingCompleted > m_now))
        q.listingCompleted.reset();
    if (q.completed && (!q.listingCompleted || *q.completed > m_now))
        q.completed.reset();

    // m_staff must not be empty. People are named only for milestones that are still present, and
    // the person who completed the listing is the lister 80% of the time.
    q.recdPerson = m_random.pick(m_staff);
    if (q.listingReceived)
        q.listerPerson = m_random.pick(m_staff);
    if (q.listingCompleted)
        q.listingCompletedPerson = m_random.chance(0.8) ? q.listerPerson : m_random.pick(m_staff);
    if (q.completed)
        q.completedPerson = m_random.pick(m_staff);

    // fillMoney must run before fillOutcome, which adds fabSell and looseSell together to size
    // winBidAmt.
    fillMoney(q);
    fillOutcome(q, base);
    if (m_random.chance(0.15)) {
        q.notes = m_random.pick(DemoCatalog::noteTexts());
        // One in five quotes that have a note gets a second note, joined with CRLF.
        if (m_random.chance(0.2))
            q.notes += QStringLiteral("\r\n") + m_random.pick(DemoCatalog::noteTexts());
    }
    return q;
}

void QuoteFactory::fillMoney(DemoQuote& q)
{
    if (!q.completed)
        return;
    // The two-digit completion year goes into the bid numbers without zero padding: 2005 gives 5,
    // so the number reads F5-1234.
    const QString year = QString::number(q.completed->date().year() % 100);
    if (q.daywork) {
        q.looseSell = sellBetween(m_random, 300, 6000);
        // Cost is the sell price less a 15% to 40% margin, rounded to cents: a sell of 1000 with a
        // margin of 0.25 gives a cost of 750.00.
        q.looseCost = cents(*q.looseSell * (1.0 - m_random.real(0.15, 0.40)));
        return;
    }
    // Kind 0 (45%) fills both fab and loose, 1 (25%) fab only, 2 (20%) loose only, and 3 (10%)
    // neither, which leaves the completed quote with no money.
    const int kind = pickWeighted(m_random, {{0, 45}, {1, 25}, {2, 20}, {3, 10}}); // both, fab, loose, none
    if (kind == 0 || kind == 1) {
        q.fabSell = sellBetween(m_random, 4000, 350000);
        q.fabCost = cents(*q.fabSell * (1.0 - m_random.real(0.10, 0.36)));
        q.bidNumber = QStringLiteral("F%1-%2").arg(year).arg(m_random.between(1000, 9999));
    }
    if (kind == 0 || kind == 2) {
        q.looseSell = sellBetween(m_random, 600, 80000);
        q.looseCost = cents(*q.looseSell * (1.0 - m_random.real(0.12, 0.40)));
        q.looseBidNumber = QStringLiteral("L%1-%2").arg(year).arg(m_random.between(1000, 9999));
    }
    // 8% of priced quotes get a grooved percent and may then get the others. Each percent is 8.0
    // to 32.0, rounded to one decimal.
    if (kind != 3 && m_random.chance(0.08)) {
        auto percent = [this] { return std::round(m_random.real(8.0, 32.0) * 10.0) / 10.0; };
        q.groovedPercent = percent();
        if (m_random.chance(0.6))
            q.headsPercent = percent();
        if (m_random.chance(0.3))
            q.seismicPercent = percent();
        if (m_random.chance(0.5))
            q.pipePercent = percent();
    }
}

void QuoteFactory::fillOutcome(DemoQuote& q, const QDateTime& base)
{
    // A daywork quote always gets the Daywork status and none of the other outcome fields.
    if (q.daywork) {
        q.winStatus = schema::Daywork;
        return;
    }
    // Incomplete quotes keep the default winStatus of 0, except 3%, which are split evenly between
    // Cancelled and Declined.
    if (!q.completed) {
        if (m_random.chance(0.03))
            q.winStatus = m_random.chance(0.5) ? schema::Cancelled : schema::Declined;
        return;
    }
    // Recent quotes are mostly still open; older ones mostly decided.
    const qint64 age = base.date().daysTo(m_now.date());
    // Age is counted from receipt, not from completion. A quote received 10 days before now stays
    // Undetermined with chance 0.9, at 30 days 0.55, at 100 days 0.3, and when older 0.15.
    const double undecided = age < 14 ? 0.9 : age < 45 ? 0.55 : age < 120 ? 0.3 : 0.15;
    if (m_random.chance(undecided)) {
        q.winStatus = schema::Undetermined;
    } else {
        // The weights add up to 100, so each one is the percentage of decided quotes that get that
        // status.
        q.winStatus = pickWeighted(m_random, {{schema::WonBid, 25},
                                              {schema::WonGo, 10},
                                              {schema::LostPrice, 30},
                                              {schema::LostPOJ, 12},
                                              {schema::Cancelled, 5},
                                              {schema::Declined, 5},
                                              {schema::WonFabLostLoose, 4},
                                              {schema::WonLooseLostFab, 4},
                                              {schema::Other, 5}});
    }

    const double sell = q.fabSell.value_or(0) + q.looseSell.value_or(0);
    const bool lostOnPrice = q.winStatus == schema::LostPrice || q.winStatus == schema::LostPOJ;
    // Only lost quotes that have some sell record a winning bid: 60% of LostPrice and 15% of
    // LostPOJ. The bid is 82% to 97% of the total sell, rounded to 10; for example, a sell of
    // 50000 at 0.9 gives 45000.
    if (lostOnPrice && sell > 0 && m_random.chance(q.winStatus == schema::LostPrice ? 0.6 : 0.15))
        q.winBidAmt = std::round(sell * m_random.real(0.82, 0.97) / 10.0) * 10.0;

    // This applies to the statuses that schema::isWon accepts; each of the three fields is filled
    // on its own chance.
    if (schema::isWon(q.winStatus)) {
        if (m_random.chance(0.8))
            q.jobNumber = QStringLiteral("J%1").arg(m_random.between(100000, 999999));
        if (m_random.chance(0.75))
            q.status = m_random.pick(schema::orderStatusTexts());
        if (m_random.chance(0.6))
            q.jobStatus = m_random.pick(schema::jobStatusTexts());
    }

    // completed is always set here, because a quote reaches this point only after the !q.completed
    // return above.
    if (q.winStatus == schema::Undetermined && m_random.chance(0.25)) {
        const QDate due = q.completed->date().addDays(m_random.between(5, 21));
        q.followup = wall(due, QTime(0, 0));
        q.followupSalesperson = m_salespeople.isEmpty() ? QString() : m_random.pick(m_salespeople).name;
        // The account's salesperson replaces the random pick with an 80% chance for each matching
        // code; if several salespeople share a code, the last accepted match wins.
        for (const DemoSalesperson& s : m_salespeople)
            if (s.code == q.salesman && m_random.chance(0.8))
                q.followupSalesperson = s.name;
        // The follow-up is sent between 6:00 and 6:59 on the due date, and is recorded only when
        // that time is not after now.
        const QDateTime sent = wall(due, QTime(6, m_random.between(0, 59)));
        if (sent <= m_now && m_random.chance(0.7))
            q.followupSent = sent;
    }
}

} // namespace jov::demo
