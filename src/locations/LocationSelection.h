#pragma once

#include <QString>

namespace jov {

class Dialect;
class LocationHost;
class TModDB;

// Choosing another location: a location button, or the database selection around the
// locations window.
class LocationSelection
{
public:
    static const QString kLoadingText; // "Loading Data"

    // A location button. False when the location's quotes are already showing (the caller
    // only focuses the grid); otherwise the location becomes current, its row the selected one,
    // and its load is posted.
    static bool buttonClicked(TModDB& db, LocationHost& host, const QString& code);
    // Marks the row of the code as the only selected one, in one transaction. Errors are
    // ignored: the choice still holds for this run.
    static void markSelected(TModDB& db, const QString& code);

    // Before the locations window: indicators and timers off, title cleared, colour white.
    static void beforeSelection(LocationHost& host);
    // After it, with the code it returned ("" for none): the code becomes current (none
    // included) and its load is posted, unless no code was chosen or it names a file location
    // whose folder is missing. A code the list does not hold is loaded (the load asks again).
    static void afterSelection(TModDB& db, LocationHost& host, const QString& code);
    // What the data module's Branches dataset shows after the locations window.
    static QString branchesStatement(const Dialect& dialect);
};

} // namespace jov
