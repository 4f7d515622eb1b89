#pragma once

#include "app/ui/MainWindowHooks.h"
#include "app/ui/TfrmSplash.h"
#include "base/AdminLevels.h"
#include "base/InstallSettings.h"
#include "base/MainTimers.h"
#include "base/MessageDispatcher.h"
#include "base/Settings.h"
#include "base/StartupInfo.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QMenuBar;
class QPushButton;

namespace jov {

class MainMenus;
class TitleStrip;

// What the main window starts from.
struct MainWindowContext
{
    StartupInfo startup;
    QString settingsPath; // the user's "JOV.ini"
    MainWindowHooks hooks;
};

// The main window: a coordinator. It owns the title strip, the menus, the timers and the
// message table, runs the steps of creating, showing and closing the window in their
// order, and leaves a header bar and a central area for the location's controls and grid.
class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    static const QString kAppTitle; // "Vantrel System"

    explicit TfrmMain(MainWindowContext context, QWidget* parent = nullptr);
    ~TfrmMain() override;

    MessageDispatcher& messages() { return m_messages; }
    MainTimers& timers() { return *m_timers; }
    MainWindowHooks& hooks() { return m_context.hooks; }
    MainMenus& menus() { return *m_menus; }
    Settings& settings() { return *m_settings; }
    const StartupInfo& startup() const { return m_context.startup; }
    const InstallSettings& install() const { return m_install; }
    const AdminLevels& levels() const { return m_levels; }

    // The splash shown at start; messages 0x44C, 0x44E and 0x4D2 act on it.
    void setSplash(TfrmSplash* splash);
    TfrmSplash* splash() const { return m_splash.data(); }

    // Room for "Sort By", the date range, the view choice and the location buttons.
    QWidget* headerBar() const { return m_headerBar; }
    // The row of location buttons below it, across the whole window.
    QWidget* locationBar() const { return m_locationBar; }
    // Replaces what the central area shows (the grid once a location is open).
    void setCentralWidget(QWidget* widget);
    // A strip below the central area (the legends).
    void addBelowCentral(QWidget* widget);
    QWidget* centralWidget() const { return m_central; }

    void setTitle(const QString& title);
    QString title() const;
    // The location's colour; white while no location is open.
    void setLocationColour(const QColor& colour);
    QColor locationColour() const;

    // Shows and hides every level-dependent command; viewOnly: the open location may only
    // be looked at.
    void applyRights();
    void setViewOnly(bool viewOnly);
    bool viewOnly() const { return m_viewOnly; }
    // The user's name as quotes record it.
    QString userName() const;

    // The user details are missing and asked for once the window shows.
    bool userDetailsNeeded() const { return m_userDetailsNeeded; }
    bool isClosing() const { return m_closing; }
    QLabel* pleaseExitLabel() const { return lblPleaseExit; }

    // Options commands.
    void mnuOptionsAdministrativeCapabilitiesClick();
    void mnuOptionsDatabaseAccessCodeClick();
    // Asks for the user's details; false when a suspension closed the window unanswered.
    bool mnuOptionsChangeUserDetailsClick();
    void mnuHelpAboutClick();

signals:
    // The window starts to close: no location load or progress window any more.
    void closing();
    // The levels' rights were applied again (start-up, a level or "Advanced Views" changed).
    void rightsApplied();

public slots:
    // The timers' own work arrives with the tasks that own it.
    void ChangeCntTimerTimer();
    void RequestTimerTimer();
    void TerminateTimerTimer();
    void NotifyCheckTimerTimer();
    void DelayedNotificationTimerTimer();
    void EmailSendTimerTimer();
    void AutoCopyTimerTimer();
    void HoverTimerTimer();
    void TimerUpdateCkTimer();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildWindow();
    void createSteps();
    void shownSteps();
    void registerFrameMessages();
    void connectTimers();
    void readSettings();
    void writeSettings();
    void takeOptionsAndLevels();
    // Saves; a failure is told to the user.
    bool saveSettings();
    void placeFromSettings();
    void registerUserActive();
    void continueAfterUserDetails();
    void updateLevelLabel();

    MainWindowContext m_context;
    InstallSettings m_install;
    std::unique_ptr<Settings> m_settings;
    AdminLevels m_levels;
    MessageDispatcher m_messages;
    MainTimers* m_timers;
    MainMenus* m_menus = nullptr;
    QPointer<TfrmSplash> m_splash;

    TitleStrip* m_titleStrip = nullptr;
    QWidget* m_menuRow = nullptr;
    QWidget* m_headerBar = nullptr;
    QWidget* m_locationBar = nullptr;
    QWidget* m_centralArea = nullptr;
    QWidget* m_central = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblBeta = nullptr;
    QLabel* lblShared = nullptr;
    QLabel* lblLevel = nullptr;
    QLabel* lblPleaseExit = nullptr;
    QPushButton* btnErrorTest = nullptr;

    QColor m_locationColour;
    bool m_viewOnly = false;
    bool m_shownOnce = false;
    bool m_closing = false;
    bool m_userDetailsNeeded = false;
    bool m_maximiseAtShow = false;
};

} // namespace jov
