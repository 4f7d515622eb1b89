#pragma once

#include <QString>
#include <QStringList>

namespace jov {

// What loading a location does to the main window. The main window implements it; tests
// give a recorder. Everything else a load causes goes through posted messages, the prompt
// and the progress window.
class LocationHost
{
public:
    virtual ~LocationHost() = default;

    // No load starts any more once the window closes.
    virtual bool isClosing() const = 0;

    virtual void timersOff() = 0;
    virtual void timersOn() = 0;
    virtual void setBusy(bool busy) = 0; // the hourglass

    virtual void setGridEmptyText(const QString& text) = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void setLocationColour(int colour) = 0; // 0x00BBGGRR; white while nothing is open

    // The progress window was just shown with this caption; the window places it below the
    // splash while the splash shows.
    virtual void placeProgress(const QString& caption) = 0;

    // The database selection, run to its end (the window posts what follows it).
    virtual void openDatabaseSelection() = 0;

    // "Please Exit" and "Leave ON" hidden, their flags cleared.
    virtual void clearExitIndicators() = 0;
    // The maintenance suspension: timers stay off when modal windows close.
    virtual void setSuspended(bool on) = 0;
    virtual void showSqlLabel(bool on) = 0;
    virtual void setViewOnly(bool on) = 0;
    // The grid's pending edit.
    virtual void postPendingEdit() = 0;

    // The minimum width of the money columns.
    virtual int moneyColumnMinWidth() const = 0;
    virtual void setMoneyColumnMinWidth(int width) = 0;
    // "On start: show Saved View": the start-up view is restored after each load.
    virtual void restoreStartupView() = 0;
    virtual void setNotifyCheckInterval(int ms) = 0;
    virtual void applyPercentCaptions(const QStringList& captions) = 0;
};

} // namespace jov
