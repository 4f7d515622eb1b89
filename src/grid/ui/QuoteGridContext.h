#pragma once

#include <QString>

#include <functional>

namespace jov {
class Dataset;

// What the quote grid borrows from the data module and the main window. Every hook may stay
// empty: a missing dataset or connection counts as closed, a missing question as "no".
struct QuoteGridContext
{
    std::function<Dataset*()> quotes;     // the quotes dataset (adsJob)
    std::function<bool()> connectionOpen; // its connection (aconJob)
    std::function<QString()> location;    // the location code the server's statement filters on
    std::function<bool()> started;        // the main window has finished starting
    std::function<bool()> closing;        // the main window is closing

    // The data layer's open sequence for the current quote file, run when the primary date or
    // the date range changed; false closes the window. Without it the quotes are reopened with
    // the new statement.
    std::function<bool()> rebuildQuery;
    // Developer mode: the statement just built, for the clipboard.
    std::function<void(const QString& statement)> statementBuilt;
    // The status legends are laid out again (after every requery and include box).
    std::function<void()> layoutLegends;
    // The user changed the layout: the current saved view's name is cleared.
    std::function<void()> layoutChanged;
    // "Display "View Selection box"" and "On start: show Saved View" (the start-up view choice).
    std::function<void(bool shown)> showViewSelectionBox;
    std::function<void(bool checked)> startupViewChosen;
};

} // namespace jov
