/*
 * Turns the console's list options into a ViewFilter as the grid's view options would. addTo
 * declares FILE and the options. read resets the filter to the defaults for today, then applies
 * --sort-by as an index into kSortBy, --from and --to as day numbers, and each --exclude through a
 * table of named actions. The help text and the error messages are built from the same two tables
 * that read checks against, so the names shown are always the names accepted.
 */
#include "app/ctl/QuoteListOptions.h"

#include "base/Clock.h"
#include "base/DayNumber.h"

#include <QDate>

#include <algorithm>
#include <functional>
#include <vector>

namespace jov {

namespace {

// The position of a name is the primaryDate value that read stores: quote-received is 0 and
// quote-completed is 3.
const QStringList kSortBy{QStringLiteral("quote-received"), QStringLiteral("listing-received"),
                          QStringLiteral("listing-completed"), QStringLiteral("quote-completed")};

// Pairs an --exclude name with the change it makes to the filter: clearing one include flag or
// turning one status off.
struct Exclusion
{
    const char* name;
    std::function<void(ViewFilter&)> apply;
};

std::function<void(ViewFilter&)> withoutStatus(StatusChoice c)
{
    return [c](ViewFilter& f) { f.setStatus(c, false); };
}

const std::vector<Exclusion>& exclusions()
{
    // Built once on first use and shared by excludeNames and read.
    static const std::vector<Exclusion> list{
        {"unassigned", [](ViewFilter& f) { f.includeUnassigned = false; }},
        {"undetermined", withoutStatus(StatusChoice::Undetermined)},
        {"wins-bid", withoutStatus(StatusChoice::WinsBid)},
        {"wins-go", withoutStatus(StatusChoice::WinsGo)},
        {"loss-price", withoutStatus(StatusChoice::LossPrice)},
        {"loss-poj", withoutStatus(StatusChoice::LossPOJ)},
        {"won-fab-lost-loose", withoutStatus(StatusChoice::WonFabLostLoose)},
        {"won-loose-lost-fab", withoutStatus(StatusChoice::WonLooseLostFab)},
        {"cancelled", withoutStatus(StatusChoice::Cancelled)},
        {"declined", withoutStatus(StatusChoice::Declined)},
        {"other", withoutStatus(StatusChoice::Other)},
        {"daywork", [](ViewFilter& f) { f.includeDaywork = false; }},
        {"non-completed", [](ViewFilter& f) { f.includeNonCompleted = false; }},
    };
    return list;
}

bool readDate(const QCommandLineParser& parser, const QString& option, int* day, QString* error)
{
    // An unset option leaves *day untouched, so the default range from setDefaultRange stays.
    if (!parser.isSet(option))
        return true;
    const QString text = parser.value(option);
    // The format is fixed, so month and day need two digits, and other forms are rejected with the
    // option named in the message.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        *error = QStringLiteral("--%1: \"%2\" is not a date of the form YYYY-MM-DD.").arg(option, text);
        return false;
    }
    *day = static_cast<int>(days::fromDate(date));
    return true;
}

} // namespace

QStringList QuoteListOptions::sortByNames()
{
    return kSortBy;
}

QStringList QuoteListOptions::excludeNames()
{
    QStringList names;
    for (const Exclusion& e : exclusions())
        names << QString::fromLatin1(e.name);
    return names;
}

void QuoteListOptions::addTo(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quote file."));
    parser.addOption({QStringLiteral("sort-by"),
                      QStringLiteral("The primary date: %1 (default: quote-received).")
                          .arg(kSortBy.join(QStringLiteral(", "))),
                      QStringLiteral("DATE")});
    parser.addOption(
        {QStringLiteral("from"),
         QStringLiteral("First day shown (default: the day after the week of 30 days ago ends)."),
         QStringLiteral("YYYY-MM-DD")});
    parser.addOption({QStringLiteral("to"),
                      QStringLiteral("Last day shown (default: the day after this week ends)."),
                      QStringLiteral("YYYY-MM-DD")});
    parser.addOption(
        {QStringLiteral("recent-last"), QStringLiteral("Oldest quotes first (default: newest first).")});
    parser.addOption({QStringLiteral("exclude"),
                      QStringLiteral("Leave out a kind of quote; repeatable. NAME: %1.")
                          .arg(excludeNames().join(QStringLiteral(", "))),
                      QStringLiteral("NAME")});
}

bool QuoteListOptions::read(const QCommandLineParser& parser, QString* error)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        *error = positional.isEmpty() ? QStringLiteral("No quote file given.")
                                      : QStringLiteral("Only one quote file can be given.");
        return false;
    }
    file = positional.front();

    // Starts from a fresh filter so a second read keeps nothing from the first.
    filter = ViewFilter();
    filter.recentLast = parser.isSet(QStringLiteral("recent-last"));
    // The default range is set before the options so --from and --to can overwrite either end.
    filter.setDefaultRange(Clock::today());

    if (parser.isSet(QStringLiteral("sort-by"))) {
        const QString name = parser.value(QStringLiteral("sort-by"));
        // indexOf is case-sensitive and gives -1 for an unknown name, which the next test turns
        // into an error.
        filter.primaryDate = static_cast<int>(kSortBy.indexOf(name));
        if (filter.primaryDate < 0) {
            *error = QStringLiteral("--sort-by: \"%1\" is none of %2.")
                         .arg(name, kSortBy.join(QStringLiteral(", ")));
            return false;
        }
    }
    // --from is read first. If it fails, --to is not read, and the error text is the one for
    // --from.
    if (!readDate(parser, QStringLiteral("from"), &filter.fromDay, error) ||
        !readDate(parser, QStringLiteral("to"), &filter.toDay, error))
        return false;

    // Exclusions are applied in the order given. Repeating a name changes nothing, since each
    // action only switches something off.
    for (const QString& name : parser.values(QStringLiteral("exclude"))) {
        const auto& list = exclusions();
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const Exclusion& e) { return name == QLatin1String(e.name); });
        if (it == list.end()) {
            *error = QStringLiteral("--exclude: \"%1\" is none of %2.")
                         .arg(name, excludeNames().join(QStringLiteral(", ")));
            return false;
        }
        it->apply(filter);
    }
    return true;
}

} // namespace jov
