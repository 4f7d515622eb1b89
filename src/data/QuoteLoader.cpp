/*
 * Builds the grid's view filter from the saved settings and reloads the quote dataset with it.
 * reload turns the filter into a statement for the job connection's dialect and current code and
 * runs it through QuoteReload. It then moves back to a given quote ID, reading every row at once
 * when such an ID is given.
 */
#include "data/QuoteLoader.h"

#include "base/Clock.h"
#include "base/DayNumber.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "data/QuoteQuery.h"

namespace jov {

int QuoteLoader::primaryDateIndex(const QString& field)
{
    // Matches the saved field name without case against each primary date column. An unknown or
    // empty name falls back to index 0.
    for (int i = 0; i < ViewFilter::kPrimaryDateCount; ++i) {
        if (field.compare(QLatin1String(ViewFilter::primaryDateColumns(i).field), Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

ViewFilter QuoteLoader::filterFromSettings(const Settings& settings, const QDate& today)
{
    ViewFilter f;
    f.primaryDate = primaryDateIndex(settings.text(Key::PrimaryDate));
    // The defaults come first. Each saved date that is valid then replaces its end alone, so an
    // unset From keeps the default start while a saved To still applies.
    f.setDefaultRange(today);
    const QDate from = settings.date(Key::EditFromDate);
    const QDate to = settings.date(Key::EditToDate);
    if (from.isValid())
        f.fromDay = int(days::fromDate(from));
    if (to.isValid())
        f.toDay = int(days::fromDate(to));
    f.includeUnassigned = settings.boolean(Key::IncludeUnassigned);
    // Each status checkbox has its own settings key; the loop copies them onto the filter one by
    // one.
    const std::pair<StatusChoice, Key> statuses[] = {
        {StatusChoice::Undetermined, Key::IncludeUndetermined},
        {StatusChoice::WinsBid, Key::IncludeWinsBid},
        {StatusChoice::WinsGo, Key::IncludeWinsGo},
        {StatusChoice::LossPrice, Key::IncludeLossPrice},
        {StatusChoice::LossPOJ, Key::IncludeLossPOJ},
        {StatusChoice::WonFabLostLoose, Key::IncludeWonFabLostLoose},
        {StatusChoice::WonLooseLostFab, Key::IncludeWonLooseLostFab},
        {StatusChoice::Cancelled, Key::IncludeCancelled},
        {StatusChoice::Declined, Key::IncludeDeclined},
        {StatusChoice::Other, Key::IncludeOther},
    };
    for (const auto& [choice, key] : statuses)
        f.setStatus(choice, settings.boolean(key));
    f.includeNonCompleted = settings.boolean(Key::IncludeNonCompleted);
    f.includeDaywork = settings.boolean(Key::Dayworks);
    f.recentLast = settings.boolean(Key::RecentLastWeek);
    return f;
}

QuoteReload::Result QuoteLoader::reload(TModDB& db, qint64 reselectId, int firstScreenRows)
{
    // With no job connection open, the dataset is closed and a default Result is returned.
    if (!db.jobOpen()) {
        db.adsJob.close();
        return {};
    }
    const ViewFilter filter = filterFromSettings(db.settings(), Clock::today());
    const SqlStatement statement = QuoteQuery::gridStatement(filter, db.jobDialect(), db.currentCode());
    // A quote to return to may lie beyond the first screen: then every row is read at once.
    db.adsJob.setSlices(reselectId == 0 ? firstScreenRows : 0);
    QuoteReload::Result result = QuoteReload::run(db.adsJob, statement);
    db.adsJob.setSlices(0); // only this open; the slices still to come are not affected
    // locate runs only after a successful reload and only when a quote was asked for.
    if (result.ok && reselectId != 0)
        db.adsJob.locate(QStringLiteral("ID"), QVariant(reselectId));
    return result;
}

} // namespace jov
