#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace jov {
class Dataset;
}

namespace jov {

// The changes users make to quotes, applied to the quotes dataset (whose before-post hook runs
// the posting rules), one quote at a time. The grid's handlers and the console tool share it.
//
// Every change names its quote by ID. A quote that is not among the rows, or that another user
// deleted meanwhile (its write finds no row), is skipped: the change is dropped, nothing is
// written and the call returns false. Other write failures are raised as jov::Error with the
// edit cancelled.
class QuoteEditor
{
public:
    using FieldValues = std::vector<std::pair<QString, QVariant>>;

    explicit QuoteEditor(Dataset& quotes) : m_quotes(quotes) {}

    Dataset& quotes() const { return m_quotes; }

    // Makes the quote the current row. An edit of that very quote stays open (its typed values
    // are what the recomputations read); any other pending edit is posted first.
    bool locate(qint64 id);
    // The current quote's ID; 0 without one.
    qint64 currentId() const;

    // Sets fields and posts; the rules derive the rest.
    bool setValues(qint64 id, const FieldValues& values);
    // Posts an edit left open (a typed cell); false when none was open or its quote is gone.
    bool postPending();

    // Daywork mark: a daywork quote is unmarked when mark is false, a quote without it marked
    // when true; posted either way.
    bool setDaywork(qint64 id, bool mark);
    // Win status code (schema::WinStatus). Code 9 (daywork) stays only on a daywork quote,
    // others get 0; a daywork quote gets an empty "Quote Recd" and "Quote Comp" set to now.
    bool setWinStatus(qint64 id, int code);
    // The menu's win status item: the daywork mark (set only by the "Daywork" item) and then
    // the status, as the grid posts them.
    bool chooseWinStatus(qint64 id, int code);

    // The winning bid from the differential (WinDifDollar) or the percent (WinDifPercent) the
    // quote holds (typed and not yet posted, or stored), relative to its overall sell.
    bool recomputeFromDifferential(qint64 id);
    bool recomputeFromPercent(qint64 id);
    // Types the differential or the percent, then recomputes.
    bool setWinDifferential(qint64 id, double differential);
    bool setWinPercent(qint64 id, double percent);

    // Writes the notes when they differ; true when written.
    bool setNotes(qint64 id, const QString& notes);

    // A new quote: a new JobID, the location, the three first milestones at now, the user as
    // owner, lister and listing completer, status 0; then the given values. Posts and returns
    // the new ID; counts the change once more.
    struct NewQuote
    {
        QString warehouse;
        QString user;
        FieldValues values; // applied after the defaults (the primary date chosen, typed fields)
    };
    qint64 add(const NewQuote& quote);

    // Deletes each quote that is still there; counts each deletion as a change. Returns the IDs
    // deleted.
    QList<qint64> remove(const QList<qint64>& ids);

    // A new JobID: upper-case GUID without braces.
    static QString newJobId();

private:
    // Runs one change on the located quote: edit, change, post. Skips a gone quote.
    template <typename Change> bool change(qint64 id, Change&& apply, bool keepPending = false);
    bool postOrSkip();

    Dataset& m_quotes;
};

} // namespace jov
