/*
 * Runs the program's multi-user side, driven by three window timers and two messages. The change
 * timer has m_watcher check a shared change counter; m_watcher is built with this object and the
 * local change count. The request timer polls SuspensionMonitor and suspends or resumes the
 * location around maintenance. The terminate timer steps a TerminationCountdown that warns the
 * user and finally closes the window. The class also adds the exit and leave-on request items,
 * writes them to the database and shows matching labels, and sets the window's outsideChanges
 * hook. The destructor removes the handlers and hook it placed on other objects.
 */
#include "app/ui/MultiUserWiring.h"

#include "app/ui/MainDataWiring.h"
#include "app/ui/MainMenus.h"
#include "app/ui/SqlImportCommands.h"
#include "app/ui/TfrmMain.h"
#include "base/MessageDispatcher.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/ui/ProgressWindow.h"
#include "base/ui/SecondaryWindow.h"
#include "data/ChangeCounter.h"
#include "data/LoadRetry.h"
#include "data/ModDB.h"
#include "grid/ui/NotesBox.h"
#include "multiuser/OutsideChangePass.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTimer>

namespace jov {

namespace {

// A top-most message that closes itself after ms.
void timedMessage(QWidget* parent, const QString& text, const QString& caption, int ms)
{
    // The box is non-modal, stays on top of other windows and deletes itself on close.
    auto* box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setModal(false);
    // The box is the timer's context object, so the close cannot fire after the box is already
    // gone.
    QTimer::singleShot(ms, box, &QWidget::close);
    box->show();
}

} // namespace

MultiUserWiring::MultiUserWiring(TModDB& db, TfrmMain& window, MainDataWiring& data, ProgressWindow* progress)
    : m_db(db), m_window(window), m_data(data), m_progress(progress),
      m_watcher(*this, &db.state.localChangeCount), m_countdown(window.startup().programFolder)
{
    MainTimers& timers = window.timers();
    connect(timers.ChangeCntTimer, &QTimer::timeout, this, &MultiUserWiring::changeTick);
    connect(timers.RequestTimer, &QTimer::timeout, this, &MultiUserWiring::requestTick);
    connect(timers.TerminateTimer, &QTimer::timeout, this, &MultiUserWiring::terminateTick);
    // Each CountChange message records one change in the watcher.
    window.messages().setHandler(msg::CountChange, [this](const MessageEvent&) { m_watcher.countChange(); });
    // An administration window closed by a suspension asks for the database to close.
    window.messages().setHandler(msg::CloseDatabase, [this](const MessageEvent&) {
        // Closes only while a job connection is open. The callback passed in posts the grid's
        // pending edit.
        if (m_db.jobOpen())
            m_db.closeDatabase([this] { m_data.postPendingEdit(); });
    });
    connect(window.menus().mnuOptionsCheckForChanges, &QAction::triggered, this,
            &MultiUserWiring::intervalCommand);
    // The grid's refresh (Ctrl+R, the refresh image) re-derives what other programs changed first.
    window.hooks().outsideChanges = [this] {
        // With no job connection the refresh skips the pass entirely.
        if (m_db.jobOpen())
            outsideChangePass();
    };
    // The tooltip follows the current checked state of "Check periodically for data changes".
    updateRefreshHint();

    // The administrator's requests to every user (Manager or SysAdmin).
    QLabel* pleaseExit = window.pleaseExitLabel();
    // The leave-on label sits right after "Please Exit" when that row uses a box layout. Otherwise
    // it is only parented, not laid out.
    m_leaveOnLabel = new QLabel(QString::fromLatin1(ExitRequests::caption(ExitRequests::Flag::LeaveOn)),
                                pleaseExit->parentWidget());
    m_leaveOnLabel->setObjectName(QStringLiteral("lblLeaveOn"));
    m_leaveOnLabel->setStyleSheet(
        QStringLiteral("padding: 1px 6px; border-radius: 3px; color: white; background: #27764a;"));
    m_leaveOnLabel->hide();
    if (auto* row = qobject_cast<QBoxLayout*>(pleaseExit->parentWidget()->layout()))
        row->insertWidget(row->indexOf(pleaseExit) + 1, m_leaveOnLabel);
    // eventFilter below turns a click on "Please Exit" into closing the window.
    pleaseExit->installEventFilter(this);
    pleaseExit->setCursor(Qt::PointingHandCursor);
    // Both request items are built the same way: checkable, placed above Exit, bound to their own
    // ability, and routed to requestToggled with their flag.
    for (auto [item, flag, ability] :
         {std::tuple{&m_exitItem, ExitRequests::Flag::ExitRequest, Ability::UserExitRequest},
          std::tuple{&m_leaveOnItem, ExitRequests::Flag::LeaveOn, Ability::UserLeaveOnRequest}}) {
        *item = new QAction(QString::fromLatin1(ExitRequests::itemText(flag)), this);
        (*item)->setCheckable(true);
        window.menus().addToFile(*item);
        window.menus().bindRight(*item, ability);
        connect(*item, &QAction::triggered, this, [this, flag](bool on) { requestToggled(flag, on); });
    }
    // Re-applies the rights so the items just bound get their visibility now rather than at the
    // next change of levels.
    window.applyRights();
    // Opening a quote file clears both items and both labels through this hook.
    data.exitIndicatorsClearedHook = [this] { clearRequests(); };
}

MultiUserWiring::~MultiUserWiring()
{
    // The hook and both handlers capture this object, so they are removed before it is destroyed.
    m_data.exitIndicatorsClearedHook = {};
    m_window.messages().removeHandler(msg::CountChange);
    m_window.messages().removeHandler(msg::CloseDatabase);
}

// ---- the change poll -------------------------------------------------------------------

void MultiUserWiring::changeTick()
{
    // A poll is background work: only the connection-loss rules may show a box.
    SuppressErrorBoxes background;
    // Stopping the timer during the check and restarting it afterwards makes the interval count
    // from the end of each check, so ticks never overlap a slow one.
    QTimer* timer = m_window.timers().ChangeCntTimer;
    timer->stop();
    m_watcher.check();
    restartChangeTimer();
}

void MultiUserWiring::restartChangeTimer()
{
    QAction* item = m_window.menus().mnuOptionsCheckForChanges;
    // Restarts only while the option is checked, visible (its ability allowed) and no suspension
    // is active. Otherwise polling stays off until intervalCommand or a resume calls changeTick
    // again.
    if (item->isChecked() && item->isVisible() && !m_suspension.suspended())
        m_window.timers().ChangeCntTimer->start();
}

ChangeCheckState MultiUserWiring::changeCheckState() const
{
    ChangeCheckState s;
    s.closing = m_window.isClosing();
    const Dataset::State st = m_db.adsJob.state();
    // Both Edit and Insert count as editing.
    s.editing = st == Dataset::State::Edit || st == Dataset::State::Insert;
    s.posting = m_db.adsJob.isPosting();
    s.updatesSuspended = m_db.adsJob.controlsDisabled();
    s.connectionOpen = m_db.jobOpen();
    s.systemRowOpen = m_db.adsSystem.isOpen();
    s.importOpen = SqlImportCommands::isOpen(m_window);
    for (const NotesBox* box : m_window.findChildren<NotesBox*>())
        s.notesOpen = s.notesOpen || (box->isVisible() && box->clickedInto());
    return s;
}

qint64 MultiUserWiring::readSharedCount()
{
    return ChangeCounter::read(*m_db.aconJob());
}

bool MultiUserWiring::outsideChangePass()
{
    // Without open quotes no pass runs, and the result is false.
    if (!m_db.quotesOpen())
        return false;
    const OutsideChangePass::Result r =
        OutsideChangePass::run(m_db.aconJob()->info(), m_db.currentCode(), m_db.rulesContext);
    if (r.rowsFound) {
        // Reconnect and reopen with the grid held back meanwhile.
        m_db.adsJob.disableControls();
        try {
            m_db.aconJob()->close();
            m_db.aconJob()->open();
            for (Dataset* ds : {&m_db.adsJob, &m_db.adsSalespeople, &m_db.adsSystem, &m_db.adsUsers}) {
                // Only datasets that were already open are requeried.
                if (ds->isOpen())
                    ds->requery();
            }
        } catch (const Error&) {
        }
        m_db.adsJob.enableControls();
    }
    return r.rowsFound;
}

void MultiUserWiring::reloadKeepingPosition(qint64)
{
    // The ID of the current quote, or 0 when the job is closed or empty.
    const qint64 id = m_db.adsJob.isOpen() && m_db.adsJob.recordCount() > 0
                          ? m_db.adsJob.value(QStringLiteral("ID")).toLongLong()
                          : 0;
    // The grid reopens the quotes, finds the focused quote again and restores its top row.
    postMessage(msg::ReopenKeepQuote, qintptr(id));
    // Saving and restoring the local count around readSystemRow keeps this reload from changing
    // the count the watcher compares against.
    const qint64 local = m_db.state.localChangeCount;
    m_db.readSystemRow(); // the percentage captions other users may have renamed
    m_db.state.localChangeCount = local;
    m_data.applyPercentCaptions(m_db.state.percentCaptions);
    if (m_db.adsSalespeople.isOpen())
        m_db.adsSalespeople.requery();
}

qint64 MultiUserWiring::incrementSharedCount()
{
    return ChangeCounter::increment(*m_db.aconJob());
}

void MultiUserWiring::intervalCommand()
{
    QTimer* timer = m_window.timers().ChangeCntTimer;
    // Stopped first. It restarts only through changeTick after a valid answer, so unticking the
    // option leaves it off.
    timer->stop();
    QAction* item = m_window.menus().mnuOptionsCheckForChanges;
    if (item->isChecked()) {
        bool ok = false;
        const QString answer = QInputDialog::getText(
            &m_window, QStringLiteral("Enter number of Seconds"),
            QStringLiteral("Enter how often the database should be checked for changes"), QLineEdit::Normal,
            QString::number(timer->interval() / 1000), &ok);
        // A cancelled dialog or an answer that intervalSeconds rejects unticks the option, leaving
        // polling off.
        const std::optional<int> seconds = ok ? ChangeWatcher::intervalSeconds(answer) : std::nullopt;
        if (seconds) {
            timer->setInterval(*seconds * 1000);
            // Resets the local count to 0 and runs changeTick at once. That checks immediately and
            // restarts the timer at the new interval.
            m_watcher.setLocalCount(0);
            changeTick();
        } else {
            item->setChecked(false);
        }
    }
    updateRefreshHint();
}

void MultiUserWiring::updateRefreshHint()
{
    // Nothing happens if the window has no refresh image.
    if (auto* image = m_window.findChild<QAbstractButton*>(QStringLiteral("imgRefresh")))
        image->setToolTip(
            ChangeWatcher::refreshHint(m_window.menus().mnuOptionsCheckForChanges->isChecked()));
}

// ---- requests to every user --------------------------------------------------------------

void MultiUserWiring::requestToggled(ExitRequests::Flag flag, bool on)
{
    const bool exit = flag == ExitRequests::Flag::ExitRequest;
    QAction* item = exit ? m_exitItem : m_leaveOnItem;
    Connection* c = m_db.aconJob();
    // With no connection, a closed system row or a failed write, the item goes back to its
    // previous state and the label is left alone.
    if (!c || !m_db.adsSystem.isOpen() || !ExitRequests::write(*c, flag, on)) {
        // The blocker stops the revert from emitting signals for the item.
        const QSignalBlocker quiet(item);
        item->setChecked(!on);
        return;
    }
    (exit ? static_cast<QWidget*>(m_window.pleaseExitLabel()) : m_leaveOnLabel)->setVisible(on);
}

void MultiUserWiring::clearRequests()
{
    for (QAction* item : {m_exitItem, m_leaveOnItem}) {
        // Unchecked with signals blocked, so clearing writes nothing to the database.
        const QSignalBlocker quiet(item);
        item->setChecked(false);
    }
    m_window.pleaseExitLabel()->hide();
    m_leaveOnLabel->hide();
}

bool MultiUserWiring::eventFilter(QObject* watched, QEvent* event)
{
    // Clicking "Please Exit" closes the program.
    if (watched == m_window.pleaseExitLabel() && event->type() == QEvent::MouseButtonRelease) {
        // Returning true consumes the release after the close.
        m_window.close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- maintenance suspension ---------------------------------------------------------------

void MultiUserWiring::requestTick()
{
    SuppressErrorBoxes background;
    RequestPollState s;
    s.closing = m_window.isClosing();
    const Dataset::State st = m_db.adsJob.state();
    s.editing = st == Dataset::State::Edit || st == Dataset::State::Insert;
    s.sqlServerMode = m_db.sqlServerMode();
    s.retryMode = m_db.state.retryMode;
    s.dataFolder = m_db.state.dataFolder;
    // One poll of the suspension monitor decides the steps below from the state gathered above.
    const SuspensionMonitor::Steps steps = m_suspension.poll(s);
    // A skipped poll changes nothing.
    if (steps.skipped)
        return;
    // Resuming clears the suspended flags, turns the timers back on and posts LoadLocation to
    // reopen the location.
    if (steps.resume) {
        m_db.state.suspended = false;
        m_data.setSuspended(false);
        m_data.timersOn();
        postMessage(msg::LoadLocation);
        if (m_progress)
            m_progress->close();
        return;
    }
    // Every open administration window closes; each one asks for the database to close.
    bool closingWindows = false;
    if (steps.closeWindows || steps.suspend) {
        // A pending edit is posted before windows close, and a posting error is ignored.
        if (m_db.adsJob.state() != Dataset::State::Browse) {
            try {
                m_db.adsJob.post();
            } catch (const Error&) {
            }
        }
        if (m_progress)
            m_progress->close();
        // Every visible SecondaryWindow is force-closed. closingWindows then leaves the database
        // close to the CloseDatabase messages those windows send.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* secondary = qobject_cast<SecondaryWindow*>(w);
            if (secondary && secondary->isVisible()) {
                secondary->forceClose();
                closingWindows = true;
            }
        }
    }
    if (steps.retryLoad)
        retryLocationLoad(m_db.state);
    // Closes other cached connections that are not SQL Server, are open and whose data folder
    // SuspensionMonitor lists to close. The current job connection is always excluded.
    for (int i = 0; i < m_db.cache.size(); ++i) {
        LocationCacheEntry& e = m_db.cache.at(i);
        if (e.connection.get() != m_db.aconJob() && !e.sqlServer && e.connection && e.connection->isOpen() &&
            SuspensionMonitor::foldersToClose({e.dataFolder}).size() == 1)
            e.connection->close();
    }
    if (steps.suspend) {
        m_db.state.suspended = true;
        m_data.setSuspended(true);
        m_data.timersOff();
        // The request poll keeps running to see the marker go.
        m_window.timers().RequestTimer->start();
        if (m_progress) {
            m_progress->show(SuspensionMonitor::progressCaption());
            const QStringList lines = SuspensionMonitor::progressLines(m_db.state.dataFolder, false);
            for (int i = 0; i < lines.size(); ++i)
                m_progress->setLine(i + 1, lines[i]);
        }
        m_data.setGridEmptyText(SuspensionMonitor::gridEmptyText());
        // The database closes here only when no window was closed above.
        if (!closingWindows)
            m_db.closeDatabase([this] { m_data.postPendingEdit(); });
    }
}

// ---- shutdown countdown -------------------------------------------------------------------

void MultiUserWiring::terminateTick()
{
    QTimer* timer = m_window.timers().TerminateTimer;
    // Stopped for each step and restarted at the end, except after Close.
    timer->stop();
    const TerminationCountdown::Tick t = m_countdown.tick();
    using A = TerminationCountdown::Action;
    switch (t.action) {
    // HideExit only hides the "Please Exit" label.
    case A::HideExit:
        m_window.pleaseExitLabel()->hide();
        break;
    // Warn shows the label and a message that closes itself after kWarningMs.
    case A::Warn:
        m_window.pleaseExitLabel()->show();
        timedMessage(&m_window, t.text, TerminationCountdown::caption(), TerminationCountdown::kWarningMs);
        break;
    // HalfWay shows only the timed message, without touching the label.
    case A::HalfWay:
        timedMessage(&m_window, t.text, TerminationCountdown::caption(), TerminationCountdown::kHalfWayMs);
        break;
    // Close shuts the window and returns without restarting the timer.
    case A::Close:
        m_window.close();
        return;
    case A::None:
        break;
    }
    timer->start();
}

} // namespace jov
