#pragma once

#include <QEvent>
#include <QObject>

namespace jov {

// The main window's private messages. Work started inside an event is posted as one of these
// and runs after that event has finished. The event type is the message number itself (all
// numbers lie in Qt's user range).
namespace msg {
inline constexpr int Requery = 0x402;             // rebuild the quote statement, reload, re-select wParam
inline constexpr int FocusGrid = 0x411;           // give the grid the keyboard focus
inline constexpr int PostPending = 0x427;         // post a pending edit; re-select wParam (0: restore position)
inline constexpr int WinBidFromDifferential = 0x431; // recompute the winning bid of quote wParam from its differential
inline constexpr int WinBidFromPercent = 0x432;   // recompute the winning bid of quote wParam from its percent
inline constexpr int RestorePosition = 0x441;     // top row lParam, re-select quote wParam
inline constexpr int CloseProgress = 0x445;       // close the progress window (failed loads)
inline constexpr int CountChange = 0x447;         // increment the shared change counter
inline constexpr int SplashClose = 0x44C;         // to the splash: close unless a disk warning shows
inline constexpr int CloseDatabase = 0x44D;       // close the open quote database (suspension)
inline constexpr int SplashCentre = 0x44E;        // to the splash: centre on (wParam, lParam)
inline constexpr int AskUserDetails = 0x469;      // first start: ask for the user's details
inline constexpr int DatabaseSelection = 0x46A;   // open the database selection
inline constexpr int LocationButtons = 0x46B;     // rebuild the location buttons
inline constexpr int LoadLocation = 0x46E;        // load the current location
inline constexpr int AutoCopyCheck = 0x471;       // start the scheduled copy check
inline constexpr int RestoreCursor = 0x476;       // back to the normal cursor
inline constexpr int OpenNotes = 0x477;           // open the notes box for the focused quote
inline constexpr int DateTimeWidths = 0x478;      // copy date/time column widths (wParam 1: time->date)
inline constexpr int SetWinStatus = 0x47A;        // set win status lParam of quote wParam
inline constexpr int MoneyColumnWidth = 0x47B;    // apply the money columns' minimum width
inline constexpr int EmailTimerCheck = 0x47C;     // enable the status e-mail timer when due
inline constexpr int ShowViewOptions = 0x47E;     // open the view options panel again
inline constexpr int SetDaywork = 0x47F;          // set Daywork of quote wParam to lParam
inline constexpr int SaveNotes = 0x480;           // write the notes box's text back
inline constexpr int CloseProgressPasscode = 0x481;
inline constexpr int TimersOnOff = 0x483;         // background timers on (wParam 1) or off (0) // close the progress window (passcode refused)
inline constexpr int RequeryKeepRow = 0x4CB;      // post a pending edit, requery keeping row and top row
inline constexpr int ReopenKeepQuote = 0x4CF;     // reopen the quotes and re-select wParam
inline constexpr int HideSplash = 0x4D2;          // hide the splash; ask for the location when wanted
inline constexpr int AccountLookup = 0x4D4;       // apply the account lookup to the current quote
} // namespace msg

class MessageEvent : public QEvent
{
public:
    MessageEvent(int number, qintptr wParam = 0, qintptr lParam = 0)
        : QEvent(static_cast<QEvent::Type>(number)), m_number(number), m_w(wParam), m_l(lParam)
    {
    }
    int number() const { return m_number; }
    qintptr wParam() const { return m_w; }
    qintptr lParam() const { return m_l; }
    static bool isMessage(const QEvent* e) { return e->type() >= 0x400 && e->type() <= 0x8FFF; }

private:
    int m_number;
    qintptr m_w;
    qintptr m_l;
};

// Logic posts its follow-up work to the main window without knowing it: the window installs
// itself as the target. Without a target, messages are dropped.
void setMessageTarget(QObject* target);
QObject* messageTarget();
void postMessage(int number, qintptr wParam = 0, qintptr lParam = 0);

} // namespace jov
