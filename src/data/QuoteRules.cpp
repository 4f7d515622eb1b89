#include "data/QuoteRules.h"

#include "base/Clock.h"
#include "base/DayNumber.h"
#include "base/Messages.h"
#include "base/ValueReader.h"
#include "data/QuoteRulesContext.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "db/FieldValue.h"

#include <QLocale>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace jov {

namespace {

// The row being posted, read with the rules' defaults: numbers with null as 0, dates with
// null (or unreadable) staying null. Columns the statement does not name read as null and
// are not written.
class Row
{
public:
    Row(Dataset& ds, QuoteRulesFields& fields) : m_ds(ds), m_fields(fields)
    {
        if (m_fields.dataset != &ds || m_fields.stamp != ds.fieldsStamp()) {
            m_fields.dataset = &ds;
            m_fields.stamp = ds.fieldsStamp();
            m_fields.seen.clear();
            m_fields.seen.reserve(48);
        }
        m_fields.next = 0;
    }

    bool has(const char* name) const { return index(name) >= 0; }
    QVariant raw(const char* name) const
    {
        const int i = index(name);
        return i >= 0 ? m_ds.value(i) : QVariant();
    }
    double number(const char* name) const { return values::asNumber(raw(name)); }
    bool yes(const char* name) const { return values::asBool(raw(name)); }
    std::optional<double> date(const char* name) const
    {
        double d = 0;
        const int i = index(name);
        if (i < 0 || !m_ds.currentDayNumber(i, &d))
            return std::nullopt;
        return d;
    }
    void set(const char* name, const QVariant& v)
    {
        const int i = index(name);
        if (i >= 0)
            m_ds.setValue(i, v);
    }
    void setDate(const char* name, std::optional<double> d) { set(name, d ? QVariant(*d) : QVariant()); }

private:
    // The rules name the same columns in the same order on every post: the next name asked
    // for is most often the one after the last, and a name is looked up in the dataset only
    // the first time it is asked for.
    int index(const char* name) const
    {
        auto& seen = m_fields.seen;
        if (m_fields.next < seen.size() && seen[m_fields.next].first == name)
            return seen[m_fields.next++].second;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].first == name) {
                m_fields.next = i + 1;
                return seen[i].second;
            }
        }
        const int i = m_ds.fieldIndex(QLatin1String(name));
        seen.emplace_back(name, i);
        m_fields.next = seen.size();
        return i;
    }

    Dataset& m_ds;
    QuoteRulesFields& m_fields;
};

// Steps 1 and 2 for one pair of cost and sell with its margin.
void applyMargin(Row& row, bool costFromSellAndMargin, const char* costName, const char* sellName,
                 const char* percentName)
{
    const double sell = row.number(sellName);
    if (costFromSellAndMargin) {
        const double percent = row.number(percentName);
        if (percent != 0 && sell != 0)
            row.set(costName, QuoteRules::round(0, sell - sell * QuoteRules::round(1, percent) / 100));
    } else {
        const double cost = row.number(costName);
        if (cost != 0 && sell != 0)
            row.set(percentName, QuoteRules::round(1, QuoteRules::margin(cost, sell)));
        else
            row.set(percentName, 0.0);
    }
    const double percent = row.number(percentName);
    const double marked = QuoteRules::percentMark(percent);
    if (marked != percent)
        row.set(percentName, marked);
}

struct Milestone
{
    const char* field;
    const char* week;
    const char* date;
};
constexpr Milestone kMilestones[] = {
    {"QuoteBranchRecd", "WeekBranchRecd", "QuoteBranchRecdDate"},
    {"QuoteListingRecd", "WeekListingRecd", "QuoteListingRecdDate"},
    {"QuoteListingCompleted", "WeekListingCompleted", "QuoteListingCompletedDate"},
    {"QuoteCompleted", "WeekCompleted", "QuoteCompletedDate"},
};

// Day numbers of Saturdays and Sundays from first to last, both included (day 0 is a Saturday).
qint64 weekendDays(qint64 first, qint64 last)
{
    if (last < first)
        return 0;
    const qint64 span = last - first + 1;
    qint64 count = span / 7 * 2;
    for (qint64 d = first + span / 7 * 7; d <= last; ++d) {
        const qint64 weekday = ((d % 7) + 7) % 7;
        if (weekday == 0 || weekday == 1)
            ++count;
    }
    return count;
}

} // namespace

double QuoteRules::round(int n, double x)
{
    if (x == 0)
        return x;
    const double scale = std::pow(10.0, n);
    // rint rounds ties to even in the default rounding mode; dividing the whole number by an
    // exact power of ten gives the double nearest to the decimal text "digits with a point n
    // places from the right", which is what reading that text back would give.
    const double whole = std::rint(x * scale);
    return whole / scale + std::pow(10.0, -(n + 3));
}

double QuoteRules::margin(double cost, double sell)
{
    return sell > 0 ? (sell - cost) / sell * 100 : 0;
}

double QuoteRules::weekKey(double dayNumber)
{
    const double day = std::floor(dayNumber);
    // Day 1 (31 December 1899) was a Sunday.
    const double ahead = std::fmod(std::fmod(1 - day, 7) + 7, 7);
    return day + ahead;
}

double QuoteRules::percentMark(double percent)
{
    if (!(percent > 0.01))
        return percent;
    const QString text = QString::number(percent, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : text.mid(point + 1);
    const QString third = decimals.size() >= 3 ? decimals.mid(2, 1) : QStringLiteral("0");
    if (third == QLatin1String("1"))
        return percent;
    const QString oneDecimal = point < 0 ? text + QStringLiteral(".0") : text.left(point + 2);
    return (oneDecimal + QStringLiteral("01")).toDouble();
}

float QuoteRules::businessHours(double from, double to, QuoteRulesContext& context)
{
    // A date before 1900 is no real date: the walk below would take off every weekend since.
    if (from < 2 || to < 2)
        return 0;
    double hours = (to - from) * 24;
    // The whole days strictly after from's date that end no later than to.
    const auto first = static_cast<qint64>(std::floor(from)) + 1;
    const auto last = static_cast<qint64>(std::floor(to)) - 1;
    if (first <= last) {
        hours -= 24.0 * static_cast<double>(weekendDays(first, last));
        hours -= 24.0 * context.holidaysInUse(static_cast<int>(first), static_cast<int>(last));
    }
    return static_cast<float>(hours);
}

QString QuoteRules::regionKey(const QString& warehouse)
{
    if (warehouse.size() < 4 && !warehouse.isEmpty() && warehouse.at(0).isDigit())
        return QLatin1Char('0') + warehouse;
    return warehouse;
}

void QuoteRules::apply(Dataset& ds, QuoteRulesContext& context)
{
    QuoteRulesFields fields;
    apply(ds, context, fields);
}

void QuoteRules::apply(Dataset& ds, QuoteRulesContext& context, QuoteRulesFields& fields)
{
    if (!ds.isOpen())
        return;
    Row row(ds, fields);

    const bool costFromSell = context.costFromSellAndMargin();
    applyMargin(row, costFromSell, "QFabCost", "QFabSell", "QFabPercent");
    applyMargin(row, costFromSell, "QLooseCost", "QLooseSell", "QLoosePercent");

    const double fabCost = row.number("QFabCost"), fabSell = row.number("QFabSell");
    const double looseCost = row.number("QLooseCost"), looseSell = row.number("QLooseSell");
    const bool fab = fabCost != 0 && fabSell != 0;
    const bool loose = looseCost != 0 && looseSell != 0;
    double overall = 0;
    if (fab && loose)
        overall = margin(fabCost + looseCost, fabSell + looseSell);
    else if (loose)
        overall = margin(looseCost, looseSell);
    else if (fab)
        overall = margin(fabCost, fabSell);
    row.set("QOverallPercent", overall);
    const double overallSell = fabSell + looseSell;
    row.set("QOverallSell", overallSell);

    for (const Milestone& m : kMilestones) {
        std::optional<double> when = row.date(m.field);
        if (!when) {
            row.setDate(m.week, std::nullopt);
            row.setDate(m.date, std::nullopt);
            continue;
        }
        if (days::wholeDay(*when) == 0) {
            // A time typed without a date.
            when = days::fromDate(Clock::today());
            row.setDate(m.field, when);
        }
        row.setDate(m.week, weekKey(*when));
        row.setDate(m.date, days::wholeDay(*when));
    }

    if (const std::optional<double> required = row.date("DateReqd")) {
        row.setDate("WeekDateReqd", weekKey(*required));
        row.setDate("DateReqd", days::wholeDay(*required));
    } else {
        row.setDate("WeekDateReqd", std::nullopt);
    }

    const QString code = regionKey(values::asText(row.raw("Warehouse")));
    const QString region = code.isEmpty() ? QString() : context.regionOf(code);
    row.set("VeltraneAccountName", region.isNull() ? QStringLiteral("") : region);

    row.set("OutsideChange", false);

    if (row.yes("Daywork"))
        row.set("QWinStatus", qlonglong(schema::Daywork));
    else if (values::asInteger(row.raw("QWinStatus")) == schema::Daywork)
        row.set("QWinStatus", qlonglong(schema::Undetermined));

    const std::optional<double> received = row.date("QuoteBranchRecd");
    const std::optional<double> completed = row.date("QuoteCompleted");
    if (received && completed) {
        const float hours = businessHours(*received, *completed, context);
        const int status = values::asInteger(row.raw("QWinStatus"));
        row.set("CompTimeHrs", static_cast<double>(hours));
        row.set("CompIn24Avg", qlonglong(hours <= 24 ? 1 : 0));
        row.set("CompIn48Avg", qlonglong(hours > 24 && hours <= 48 ? 1 : 0));
        row.set("CompletedCount", qlonglong(1));
        row.set("WonAvg", qlonglong(schema::isWon(status) ? 1 : 0));
        row.set("WonCount", qlonglong(schema::isDecided(status) ? 1 : 0));
    } else {
        for (const char* name : {"CompIn24Avg", "CompIn48Avg", "CompletedCount", "WonAvg", "WonCount"})
            row.set(name, qlonglong(0));
        row.set("CompTimeHrs", 0.0);
    }

    const double winningBid = row.number("WinBidAmt");
    if (winningBid > 0 && overallSell > 0) {
        row.set("WinDifDollar", overallSell - winningBid);
        row.set("WinDifPercent", round(1, (overallSell - winningBid) / overallSell * 100));
    } else {
        row.set("WinDifDollar", 0.0);
        row.set("WinDifPercent", 0.0);
    }

    if (!context.bulkMode())
        postMessage(msg::CountChange);
}

void QuoteRules::install(Dataset& quotes, QuoteRulesContext& context)
{
    auto fields = std::make_shared<QuoteRulesFields>();
    quotes.setBeforePost([&context, fields](Dataset& ds) { apply(ds, context, *fields); });
}

} // namespace jov
