#pragma once

#include "multiuser/ChangeWatcher.h"
#include "multiuser/ExitRequests.h"
#include "multiuser/SuspensionMonitor.h"
#include "multiuser/TerminationCountdown.h"

#include <QObject>

class QAction;
class QLabel;

namespace jov {
class TModDB;
}

namespace jov {

class MainDataWiring;
class ProgressWindow;
class TfrmMain;

// The main window's side of sharing a quote file: ChangeCntTimer runs the change poll,
// message 0x447 counts a change, "Check periodically for data changes" asks for the interval,
// a refresh (image, Ctrl+R) re-derives rows changed by other programs first, RequestTimer
// follows the maintenance marker, and TerminateTimer runs the shutdown countdown.
class MultiUserWiring : public QObject, public ChangeWatchHost
{
    Q_OBJECT
public:
    MultiUserWiring(TModDB& db, TfrmMain& window, MainDataWiring& data, ProgressWindow* progress);
    ~MultiUserWiring() override;

    ChangeWatcher& watcher() { return m_watcher; }
    SuspensionMonitor& suspension() { return m_suspension; }

    void changeTick();
    void requestTick();
    void terminateTick();
    void intervalCommand();
    // "User Exit Request" / "User Leave Computer ON request" toggled.
    void requestToggled(ExitRequests::Flag flag, bool on);
    // A quote file opened or another location chosen: both items and labels cleared.
    void clearRequests();
    QAction* exitRequestItem() const { return m_exitItem; }
    QAction* leaveOnItem() const { return m_leaveOnItem; }
    QLabel* leaveOnLabel() const { return m_leaveOnLabel; }

    // ChangeWatchHost
    ChangeCheckState changeCheckState() const override;
    qint64 readSharedCount() override;
    bool outsideChangePass() override;
    void reloadKeepingPosition(qint64 sharedCount) override;
    qint64 incrementSharedCount() override;

private:
    void restartChangeTimer();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateRefreshHint();

    TModDB& m_db;
    TfrmMain& m_window;
    MainDataWiring& m_data;
    ProgressWindow* m_progress;
    ChangeWatcher m_watcher;
    SuspensionMonitor m_suspension;
    TerminationCountdown m_countdown;
    QAction* m_exitItem = nullptr;
    QAction* m_leaveOnItem = nullptr;
    QLabel* m_leaveOnLabel = nullptr;
};

} // namespace jov
