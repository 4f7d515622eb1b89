#pragma once

#include "DemoDb.h"

#include <QDateTime>
#include <QString>

namespace jov::demo {

// Filling a quote database (a file or the server) with the demo quotes of one location.
class QuoteFill
{
public:
    // Adds count quotes of the location code, received over the year before now. Runs inside
    // the caller's transaction. Returns the number written.
    static int addQuotes(DemoDb& db, const QString& code, int count, const QDateTime& now);
    // Adds the salespeople that follow-ups of the location name.
    static void addSalespeople(DemoDb& db, const QString& code);

    // Builds a quote file at target: a copy of the template with salespeople and count quotes,
    // written under a temporary name and renamed into place, so a failed run leaves no
    // half-filled file behind.
    static int writeQuoteFile(const QString& templatePath, const QString& target, const QString& code,
                              int count, const QDateTime& now);
    // Renames work over target (replacing it in one step); removes work when that fails.
    static void replaceFile(const QString& work, const QString& target);
};

// Recomputes the derived columns (margins, overall sell, date-only and week columns, region,
// completion statistics, winning-bid differential) of every quote in db with the posting
// rules. The demo writes only what users and other programs type and leaves those columns
// empty; until this applies the rules, the quotes carry OutsideChange so that the program

} // namespace jov::demo
