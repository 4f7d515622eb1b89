#pragma once

#include "data/QuoteReload.h"
#include "data/ViewFilter.h"

#include <QDate>
#include <QString>

namespace jov {
class Settings;

class TModDB;

// Message 0x402: the grid's quote statement built from the view options in the settings,
// and the quotes reopened with it. The one place the grid's reload grows from.
class QuoteLoader
{
public:
    // The view options as the settings keep them; dates outside the settings' range fall back
    // to the default range around today.
    static ViewFilter filterFromSettings(const Settings& settings, const QDate& today);
    // The "Sort By" entry of a column name ("QuoteBranchRecd" ...); 0 when unknown.
    static int primaryDateIndex(const QString& field);

    // Rebuilds the statement for the current location and reopens adsJob; moves to quote
    // reselectId when it is non-zero and still listed. A closed connection is no error: the
    // quotes stay closed and the result says so. With firstScreenRows (the window) and no
    // quote to return to, a quote file's rows load in slices: that many at once, the rest from
    // the event loop (see Dataset::setSlices).
    static QuoteReload::Result reload(TModDB& db, qint64 reselectId = 0, int firstScreenRows = 0);
};

} // namespace jov
