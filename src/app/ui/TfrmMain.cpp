/*
 * Builds and drives the frameless main window. The constructor lays out the widgets, connects the
 * timers and the posted-message handlers, and makes this window the message target and active
 * timer set. It then runs the creation steps: reading settings, checking the locations file and
 * placing the window. The first show registers the user or posts AskUserDetails, restores views
 * and starts the chain of start-up messages; the first close saves placement, options and layout.
 * Outside work goes through optional hooks in the context, each called only when set.
 */
#include "app/ui/TfrmMain.h"

#include "app/ExeUsersFile.h"
#include "app/ui/MainMenus.h"
#include "app/ui/TfrmSplash.h"
#include "base/AccessCode.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Platform.h"
#include "base/Prompt.h"
#include "base/UserIdentity.h"
#include "base/WindowPlacement.h"
#include "base/ui/AppArtwork.h"
#include "base/ui/FrameResizer.h"
#include "base/ui/TitleStrip.h"
#include "lists/ui/TfrmUser.h"
#include "locations/LocationsFileSetup.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace jov {

const QString TfrmMain::kAppTitle = QStringLiteral("Vantrel System");

namespace {

// Used both as the outer layout margin and as FrameResizer's width, so the 4-pixel strip around
// the contents shows the location colour that paintEvent fills.
constexpr int kBorder = 4;
// placeFromSettings also raises stored sizes below these; for example, a stored width of 600
// becomes 800.
constexpr int kMinWidth = 800;
constexpr int kMinHeight = 400;

// Calls an optional hook only when it tests true, so hooks left unset in MainWindowHooks are
// skipped instead of called.
template <typename F, typename... Args> void call(const F& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

// A rectangle moved and shrunk so that it lies inside the area.
QLabel* badge(QWidget* parent, const char* name, const QString& text, const QString& style)
{
    // Creates a named, styled label as a child of parent; the caller puts it in a layout and
    // decides whether it is visible.
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(style);
    return l;
}

} // namespace

TfrmMain::TfrmMain(MainWindowContext context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_context(std::move(context)),
      m_install(InstallSettings::load(m_context.startup.programFolder)), m_timers(new MainTimers(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kAppTitle);
    setWindowIcon(artwork::programIcon());
    setMinimumSize(kMinWidth, kMinHeight);
    // Makes these timers the process-wide active set. The destructor clears it only if it still
    // points here.
    MainTimers::setActive(m_timers);
    // The lambda reads m_menus and lblPleaseExit, which buildWindow creates just below, so it must
    // not run before then. It wants change checks while the option is ticked or while "Please
    // Exit" is showing.
    m_timers->setChangeCheckWanted(
        [this] { return m_menus->mnuOptionsCheckForChanges->isChecked() || lblPleaseExit->isVisible(); });
    // The order matters. buildWindow creates the menus and labels that the later steps use.
    // setMessageTarget precedes createSteps, whose placeFromSettings posts SplashCentre.
    buildWindow();
    connectTimers();
    registerFrameMessages();
    setMessageTarget(this);
    createSteps();
}

TfrmMain::~TfrmMain()
{
    // Each global is cleared only while it still refers to this window, so a newer window that
    // took it over keeps it.
    if (messageTarget() == this)
        setMessageTarget(nullptr);
    if (MainTimers::active() == m_timers)
        MainTimers::setActive(nullptr);
}

void TfrmMain::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    outer->setSpacing(0);
    new FrameResizer(this, kBorder);

    m_titleStrip = new TitleStrip(
        this, TitleStrip::Minimise | TitleStrip::Maximise | TitleStrip::Close | TitleStrip::Refresh, false,
        this);
    m_titleStrip->setTitle(kAppTitle);
    outer->addWidget(m_titleStrip);
    connect(m_titleStrip, &TitleStrip::closeClicked, this, &QWidget::close);
    connect(m_titleStrip, &TitleStrip::refreshClicked, this, [this] { call(hooks().refresh); });

    // Menus on the left, the program's state on the right.
    m_menuRow = new QWidget(this);
    m_menuRow->setObjectName(QStringLiteral("pnlMenuRow"));
    m_menuRow->setAttribute(Qt::WA_StyledBackground);
    m_menuRow->setStyleSheet(
        QStringLiteral("#pnlMenuRow { background: #eef1f5; border-bottom: 1px solid #cfd6df; }"));
    auto* row = new QHBoxLayout(m_menuRow);
    row->setContentsMargins(2, 0, 10, 0);
    row->setSpacing(10);
    auto* bar = new QMenuBar(m_menuRow);
    // The menu bar is kept non-native so the menus stay in this frameless window's own menu row.
    bar->setNativeMenuBar(false);
    bar->setStyleSheet(QStringLiteral("QMenuBar { background: transparent; }"));
    m_menus = new MainMenus(bar);
    row->addWidget(bar);
    row->addStretch(1);

    const QString tag = QStringLiteral("padding: 1px 6px; border-radius: 3px;");
    // Starts hidden. Its visibility also feeds the change-check lambda in the constructor, and
    // pleaseExitLabel() exposes it to others.
    lblPleaseExit = badge(m_menuRow, "lblPleaseExit", QStringLiteral("Please Exit"),
                          tag + QStringLiteral("color: white; background: #c0392b; font-weight: bold;"));
    lblPleaseExit->hide();
    // The text comes from updateLevelLabel, which hides the badge while the level label is empty.
    lblLevel =
        badge(m_menuRow, "lblLevel", QString(), tag + QStringLiteral("color: white; background: #2b4f7e;"));
    lblShared = badge(m_menuRow, "lblShared", QStringLiteral("Shared EXE"),
                      tag + QStringLiteral("color: #1b3457; background: #d6e2f0;"));
    lblBeta = badge(m_menuRow, "lblBeta", QStringLiteral("BETA"),
                    tag + QStringLiteral("color: white; background: #d35400; font-weight: bold;"));
    lblVersion = badge(m_menuRow, "lblVersion", QString(), QStringLiteral("color: #4a5563;"));
    btnErrorTest = new QPushButton(QStringLiteral("Error Test"), m_menuRow);
    btnErrorTest->setObjectName(QStringLiteral("btnErrorTest"));
    btnErrorTest->setFocusPolicy(Qt::NoFocus);
    btnErrorTest->hide();
    // Shown only in developer mode (see createSteps). It shows a note and then throws an Error of
    // kind General out of the slot.
    connect(btnErrorTest, &QPushButton::clicked, this, [] {
        prompt().note(QStringLiteral("Button Pressed"), QStringLiteral("ERROR"));
        throw Error(ErrorKind::General, QStringLiteral("EOleException"));
    });
    // These come after the stretch, so they sit at the right end of the row in the order listed.
    for (QWidget* w : {static_cast<QWidget*>(btnErrorTest), static_cast<QWidget*>(lblPleaseExit),
                       static_cast<QWidget*>(lblLevel), static_cast<QWidget*>(lblShared),
                       static_cast<QWidget*>(lblBeta), static_cast<QWidget*>(lblVersion)})
        row->addWidget(w);
    outer->addWidget(m_menuRow);

    m_headerBar = new QWidget(this);
    m_headerBar->setObjectName(QStringLiteral("pnlHeader"));
    m_headerBar->setMinimumHeight(38);
    auto* header = new QHBoxLayout(m_headerBar);
    header->setContentsMargins(8, 4, 8, 4);
    header->setSpacing(8);
    outer->addWidget(m_headerBar);

    m_locationBar = new QWidget(this);
    m_locationBar->setObjectName(QStringLiteral("pnlLocations"));
    auto* locations = new QHBoxLayout(m_locationBar);
    locations->setContentsMargins(0, 0, 8, 2);
    locations->setSpacing(0);
    outer->addWidget(m_locationBar);

    m_centralArea = new QWidget(this);
    m_centralArea->setObjectName(QStringLiteral("pnlCentral"));
    auto* central = new QVBoxLayout(m_centralArea);
    central->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives the central area all the spare height; the bars above it keep their
    // natural height.
    outer->addWidget(m_centralArea, 1);

    connect(m_menus->mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(m_menus->mnuOptionsAdministrativeCapabilities, &QAction::triggered, this,
            &TfrmMain::mnuOptionsAdministrativeCapabilitiesClick);
    connect(m_menus->mnuOptionsChangeUserDetails, &QAction::triggered, this,
            &TfrmMain::mnuOptionsChangeUserDetailsClick);
    connect(m_menus->mnuOptionsDatabaseAccessCode, &QAction::triggered, this,
            &TfrmMain::mnuOptionsDatabaseAccessCodeClick);
    connect(m_menus->mnuHelpAbout, &QAction::triggered, this, &TfrmMain::mnuHelpAboutClick);
    // Starts white, which is the colour used while no location is open.
    setLocationColour(Qt::white);
}

void TfrmMain::connectTimers()
{
    connect(m_timers->ChangeCntTimer, &QTimer::timeout, this, &TfrmMain::ChangeCntTimerTimer);
    connect(m_timers->RequestTimer, &QTimer::timeout, this, &TfrmMain::RequestTimerTimer);
    connect(m_timers->TerminateTimer, &QTimer::timeout, this, &TfrmMain::TerminateTimerTimer);
    connect(m_timers->NotifyCheckTimer, &QTimer::timeout, this, &TfrmMain::NotifyCheckTimerTimer);
    connect(m_timers->DelayedNotificationTimer, &QTimer::timeout, this,
            &TfrmMain::DelayedNotificationTimerTimer);
    connect(m_timers->EmailSendTimer, &QTimer::timeout, this, &TfrmMain::EmailSendTimerTimer);
    connect(m_timers->AutoCopyTimer, &QTimer::timeout, this, &TfrmMain::AutoCopyTimerTimer);
    connect(m_timers->HoverTimer, &QTimer::timeout, this, &TfrmMain::HoverTimerTimer);
    connect(m_timers->TimerUpdateCk, &QTimer::timeout, this, &TfrmMain::TimerUpdateCkTimer);
}

void TfrmMain::registerFrameMessages()
{
    // Both progress messages close the progress window in the same way.
    const auto closeProgress = [](const MessageEvent&) { progress().close(); };
    m_messages.setHandler(msg::CloseProgress, closeProgress);
    m_messages.setHandler(msg::CloseProgressPasscode, closeProgress);
    // Shows the database version when the hook exists. A splash that shows a disk warning stays
    // open until the user clicks it.
    m_messages.setHandler(msg::SplashClose, [this](const MessageEvent&) {
        if (m_splash) {
            if (hooks().databaseVersion)
                m_splash->setDatabaseVersion(hooks().databaseVersion());
            m_splash->closeUnlessWarning();
        }
    });
    // wParam and lParam carry the x and y of the centre point, as posted by placeFromSettings.
    m_messages.setHandler(msg::SplashCentre, [this](const MessageEvent& m) {
        if (m_splash)
            m_splash->centreOn(QPoint(int(m.wParam()), int(m.lParam())));
    });
    // If the details dialog returns false, m_userDetailsNeeded stays true and neither HideSplash
    // nor LoadLocation is posted, so the start-up chain stops here.
    m_messages.setHandler(msg::AskUserDetails, [this](const MessageEvent&) {
        if (!mnuOptionsChangeUserDetailsClick())
            return;
        registerUserActive();
        m_userDetailsNeeded = false;
        continueAfterUserDetails();
    });
    // wParam non-zero asks for the location whatever the option says.
    m_messages.setHandler(msg::HideSplash, [this](const MessageEvent& m) {
        if (m_splash)
            m_splash->hide();
        // With a zero wParam and the option unticked, the splash is only hidden and no database
        // selection opens.
        if (m.wParam() != 0 || m_menus->mnuOptionsAskForBranchLocation->isChecked())
            call(hooks().openDatabaseSelection);
    });
    // Without a loadLocation hook, SplashClose is posted directly so the splash still closes.
    m_messages.setHandler(msg::LoadLocation, [this](const MessageEvent&) {
        if (hooks().loadLocation)
            hooks().loadLocation();
        else
            postMessage(msg::SplashClose);
    });
    m_messages.setHandler(msg::EmailTimerCheck,
                          [this](const MessageEvent&) { call(hooks().emailTimerCheck); });
}

// ---- creation ---------------------------------------------------------------------------

void TfrmMain::createSteps()
{
    const StartupInfo& s = startup();
    lblBeta->setVisible(s.beta);
    lblShared->setVisible(s.sharedProgram);
    btnErrorTest->setVisible(s.developerMode);
    lblVersion->setText(QStringLiteral("Version: ") + s.versionText);

    readSettings();
    call(hooks().applyPercentCaptions);

    StartupInfo::deleteInstallLeftovers(s.programFolder);
    call(hooks().fillStatusPickLists);

    // The folder is passed with a trailing separator. A non-empty result text is shown as a
    // warning, and creation goes on either way.
    const LocationsFileSetup::Result locations = LocationsFileSetup::ensure(
        s.programFolder, files::withTrailingSeparator(m_settings->text(Key::LocationsFolderPath)), kAppTitle);
    if (!locations.text.isEmpty())
        prompt().note(locations.text, locations.caption, Buttons::Ok, Icon::Warning);

    placeFromSettings();
}

void TfrmMain::readSettings()
{
    const StartupInfo& s = startup();
    SettingsContext ctx;
    ctx.programFolder = s.programFolder;
    ctx.sharedProgram = s.sharedProgram;
    ctx.autoCopyMarker = s.autoCopyMarker;
    ctx.companyMailHost = m_install.mailHost;
    ctx.today = Clock::today();
    // Settings are rebuilt from the file path and start-up context. A failed load warns the user,
    // and the window goes on with whatever the object holds.
    m_settings = std::make_unique<Settings>(m_context.settingsPath, ctx);
    if (!m_settings->load()) {
        prompt().alert(QStringLiteral("A problem occurred while reading the Windows Registry"),
                       QStringLiteral("Registry Repair may be needed"));
    }
    // A reset start clears the stored location and saves at once, so the file no longer holds it.
    if (s.reset) {
        m_settings->resetLocation();
        saveSettings();
    }

    // Levels are read after any reset, and the option ticks and the user name are then copied from
    // the settings into the menus.
    m_levels = AdminLevels::fromSettings(*m_settings, s.programFolder);
    m_menus->mnuOptionsCheckForChanges->setChecked(m_settings->boolean(Key::Checkforchanges));
    m_menus->mnuOptionsUpdateCheck->setChecked(m_settings->boolean(Key::UpdateCheck));
    m_menus->mnuOptionsAskForBranchLocation->setChecked(m_settings->boolean(Key::AskforBranchLocation));
    m_menus->mnuOptionsIncrementalSearch->setChecked(m_settings->boolean(Key::AdminIncSearch));
    m_menus->setUserName(userName());
    updateLevelLabel();
}

void TfrmMain::placeFromSettings()
{
    // For example, a stored Left 100, Top 50, width 600 and height 300 gives QRect(100, 50, 800,
    // 400) before it is fitted to a screen.
    QRect wanted(m_settings->integer(Key::Left), m_settings->integer(Key::Top),
                 qMax(kMinWidth, m_settings->integer(Key::MainWidth)),
                 qMax(kMinHeight, m_settings->integer(Key::MainHeight)));
    // Uses the screen under the centre, else the primary screen. If there is no screen at all, the
    // rectangle is used unchanged.
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        wanted = placement::keepInside(wanted, screen->availableGeometry());
    setGeometry(wanted);
    // Only the flag is stored here; maximising waits for the first show, and setGeometry sets the
    // normal size it returns to.
    m_maximiseAtShow = m_settings->text(Key::MainState) == QLatin1String("Max");
    postMessage(msg::SplashCentre, wanted.center().x(), wanted.center().y());
}

void TfrmMain::writeSettings()
{
    // When maximised, the normal geometry is saved, so the next start restores the un-maximised
    // size and MainState brings back the maximised state.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    m_settings->set(Key::Left, normal.x());
    m_settings->set(Key::Top, normal.y());
    m_settings->set(Key::MainWidth, normal.width());
    m_settings->set(Key::MainHeight, normal.height());
    m_settings->set(Key::MainState, isMaximized() ? QStringLiteral("Max") : QStringLiteral("Normal"));
    takeOptionsAndLevels();
    saveSettings();
}

// The option ticks and administrator levels as they are now, for the next save.
void TfrmMain::takeOptionsAndLevels()
{
    m_settings->set(Key::Checkforchanges, m_menus->mnuOptionsCheckForChanges->isChecked());
    m_settings->set(Key::UpdateCheck, m_menus->mnuOptionsUpdateCheck->isChecked());
    m_settings->set(Key::AskforBranchLocation, m_menus->mnuOptionsAskForBranchLocation->isChecked());
    m_settings->set(Key::AdminIncSearch, m_menus->mnuOptionsIncrementalSearch->isChecked());
    m_levels.storeTo(*m_settings);
}

bool TfrmMain::saveSettings()
{
    if (m_settings->save())
        return true;
    prompt().alert(QStringLiteral("The settings could not be written to\r\n\r\n") +
                       QDir::toNativeSeparators(m_settings->path()),
                   QStringLiteral("Settings not saved"));
    return false;
}

// ---- shown -----------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show runs the shown steps; later shows, such as restoring from minimised, do
    // nothing more.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_maximiseAtShow)
        QTimer::singleShot(0, this, &QWidget::showMaximized);
    shownSteps();
}

void TfrmMain::shownSteps()
{
    const StartupInfo& s = startup();
    // A missing locations folder lets the hook ask for one before the locations list is opened.
    if (!QDir(m_settings->text(Key::LocationsFolderPath)).exists())
        call(hooks().chooseLocationsFolder);

    // A set hook that returns false ends the program start. The close is queued so it runs after
    // the show event returns.
    if (hooks().openLocationsList && !hooks().openLocationsList()) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }

    // An empty name is the computer's name: only the phone decides.
    if (!userName().isEmpty() && !m_settings->text(Key::UserPhone).isEmpty()) {
        registerUserActive();
        // The new-version check runs only when its option is ticked and the program is not shared.
        if (m_menus->mnuOptionsUpdateCheck->isChecked() && !s.sharedProgram)
            call(hooks().checkForNewVersion);
    } else {
        // Missing details are asked for through a posted message. The flag keeps
        // continueAfterUserDetails from running now; the AskUserDetails handler calls it once they
        // are answered.
        m_userDetailsNeeded = true;
        postMessage(msg::AskUserDetails);
    }

    call(hooks().restoreDefaultView);
    applyRights();

    if (!m_userDetailsNeeded)
        continueAfterUserDetails();

    call(hooks().restoreLastLayout);
    if (m_settings->boolean(Key::AutoCopy))
        postMessage(msg::AutoCopyCheck);
    postMessage(msg::EmailTimerCheck);
    // RequestTimer always starts here; TerminateTimer starts only for a shared program, whose
    // update-check option is also hidden.
    m_timers->RequestTimer->start();
    m_menus->mnuOptionsUpdateCheck->setVisible(!s.sharedProgram);
    if (s.sharedProgram)
        m_timers->TerminateTimer->start();
}

void TfrmMain::continueAfterUserDetails()
{
    // With "Ask for branch location" ticked, HideSplash leads to the database selection; otherwise
    // LoadLocation opens the location directly.
    postMessage(m_menus->mnuOptionsAskForBranchLocation->isChecked() ? msg::HideSplash : msg::LoadLocation);
}

void TfrmMain::registerUserActive()
{
    // Records this user, with phone and email from the settings, as active in the users file of
    // the writable folder.
    ExeUsersFile(startup().writableFolder)
        .writeActive(userName(), m_settings->text(Key::UserPhone), m_settings->text(Key::UserEmail));
}

// ---- closed ----------------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // m_closing makes the saving happen once. A repeated close event skips it and is still
    // accepted.
    if (!m_closing) {
        m_closing = true;
        emit closing();
        // Timers are stopped before settings and layout are written, so no timer work runs during
        // the shutdown steps.
        m_timers->timersOff();
        writeSettings();
        call(hooks().saveLastLayout);
        call(hooks().postPendingEdit);
        // The exit is written to the users file only when the hook is missing or reports that SQL
        // server mode is off.
        if (!(hooks().sqlServerMode && hooks().sqlServerMode()))
            ExeUsersFile(startup().writableFolder).writeExited(userName());
        call(hooks().closeLocationConnections);
        if (m_splash)
            m_splash->close();
    }
    event->accept();
}

// ---- messages --------------------------------------------------------------------------

bool TfrmMain::event(QEvent* event)
{
    // Events with a registered message handler are consumed here; all others go to normal Qt
    // handling.
    if (m_messages.dispatch(event))
        return true;
    return QWidget::event(event);
}

// ---- window parts ----------------------------------------------------------------------

void TfrmMain::setSplash(TfrmSplash* splash)
{
    // m_splash is a QPointer, so a splash that has been deleted reads as null, and every handler
    // checks for that.
    m_splash = splash;
    if (m_splash)
        m_splash->centreOver(this);
}

void TfrmMain::setCentralWidget(QWidget* widget)
{
    // Setting the same widget does nothing. The old widget is deleted later rather than at once,
    // so code still running inside it can return first.
    if (m_central == widget)
        return;
    if (m_central)
        m_central->deleteLater();
    m_central = widget;
    if (widget)
        m_centralArea->layout()->addWidget(widget);
}

void TfrmMain::addBelowCentral(QWidget* widget)
{
    // Adds to the outer layout after the central area, so each call stacks another strip lower
    // down.
    layout()->addWidget(widget);
}

void TfrmMain::setTitle(const QString& title)
{
    m_titleStrip->setTitle(title);
    setWindowTitle(title);
}

QString TfrmMain::title() const
{
    return m_titleStrip->title();
}

void TfrmMain::setLocationColour(const QColor& colour)
{
    // An invalid colour counts as white, the colour for no open location.
    m_locationColour = colour.isValid() ? colour : QColor(Qt::white);
    update();
}

QColor TfrmMain::locationColour() const
{
    return m_locationColour;
}

void TfrmMain::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The whole window is filled; the children cover most of it, so the colour shows in the border
    // strip. The frame rectangle is pulled in by one pixel on the right and bottom so it stays
    // visible.
    p.fillRect(rect(), m_locationColour);
    p.setPen(artwork::frame());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmMain::applyRights()
{
    // Rights depend on the levels, view-only mode and the AutoCopy setting. The level badge is
    // refreshed, and then rightsApplied lets other parts react.
    m_menus->applyRights(m_levels, m_viewOnly, m_settings->boolean(Key::AutoCopy));
    updateLevelLabel();
    emit rightsApplied();
}

void TfrmMain::setViewOnly(bool viewOnly)
{
    m_viewOnly = viewOnly;
    applyRights();
}

void TfrmMain::updateLevelLabel()
{
    lblLevel->setText(m_levels.label());
    lblLevel->setVisible(!m_levels.label().isEmpty());
}

QString TfrmMain::userName() const
{
    // The stored name is combined with the computer's name. shownSteps treats an empty result as
    // missing details.
    return UserIdentity::effectiveName(m_settings->text(Key::UserName), platform::computerName());
}

// ---- commands --------------------------------------------------------------------------

void TfrmMain::mnuOptionsAdministrativeCapabilitiesClick()
{
    // Levels that need no password toggle with an empty entry and no prompt.
    if (!m_levels.needsPassword()) {
        m_levels.toggle(QString(), m_install);
    } else {
        const std::optional<QString> entry =
            prompt().input(QStringLiteral("Administrators Password"),
                           QStringLiteral("Enter password to enable Administrator rights"), QString(), true);
        // A cancelled prompt toggles with an empty string. An Invalid result only informs the
        // user. A SysAdmin grant switches NotifyCheckTimer to kNotifyCheckAfterLoad.
        const AdminLevels::ToggleResult r = m_levels.toggle(entry.value_or(QString()), m_install);
        if (r == AdminLevels::ToggleResult::Invalid)
            prompt().note(QStringLiteral("Not a valid entry"), QStringLiteral("Admin not set"));
        else if (r == AdminLevels::ToggleResult::GrantedSysAdmin)
            m_timers->NotifyCheckTimer->setInterval(MainTimers::kNotifyCheckAfterLoad);
    }
    applyRights();
}

void TfrmMain::mnuOptionsDatabaseAccessCodeClick()
{
    // The code comes from the installation's key and today's date, so it changes from day to day.
    const QString code = AccessCode(m_install.accessCodeKey).forDate(Clock::today());
    prompt().note(code, QStringLiteral("Today's code (valid for today)"));
}

bool TfrmMain::mnuOptionsChangeUserDetailsClick()
{
    // Timers stop while the modal dialog is open and restart afterwards unless they were suspended
    // in the meantime.
    m_timers->timersOff();
    const QString oldName = m_settings->text(Key::UserName);
    TfrmUser window({userName(), m_settings->text(Key::UserPhone), m_settings->text(Key::UserEmail),
                     m_settings->text(Key::UserLocation)},
                    this);
    window.exec();
    // If the timers were suspended or the dialog was forced shut, nothing is saved and false is
    // returned.
    const bool answered = !m_timers->suspended() && !window.forcedShutdown();
    if (answered) {
        const TfrmUser::Details& d = window.details();
        m_settings->set(Key::UserName, d.name);
        m_settings->set(Key::UserPhone, d.phone);
        m_settings->set(Key::UserEmail, d.email);
        m_settings->set(Key::UserLocation, d.location);
        // Option ticks and levels are taken as well, so the save writes the whole current state
        // and not just the details.
        takeOptionsAndLevels();
        saveSettings();
        m_menus->setUserName(userName());
        // On a name change, the old name is marked exited and the new one active. The hook gets
        // both effective names, where an old empty name becomes the computer's name.
        if (d.name != oldName) {
            ExeUsersFile users(startup().writableFolder);
            // A first start had nobody registered under the old (empty) name.
            if (!oldName.isEmpty())
                users.writeExited(oldName);
            users.writeActive(userName(), d.phone, d.email);
            call(hooks().reRegisterUser, UserIdentity::effectiveName(oldName, platform::computerName()),
                 userName());
        }
    }
    m_timers->timersOnUnlessSuspended();
    return answered;
}

void TfrmMain::mnuHelpAboutClick()
{
    // The About box shows the database version only when the hook supplies one.
    TfrmSplash::showAbout(this, kAppTitle, startup().versionText,
                          hooks().databaseVersion ? hooks().databaseVersion() : QString());
}

// ---- timers ----------------------------------------------------------------------------

void TfrmMain::ChangeCntTimerTimer()
{
}
void TfrmMain::RequestTimerTimer()
{
    // Error boxes stay suppressed while this guard lives, which covers the whole background poll.
    SuppressErrorBoxes background;
    if (hooks().requestPoll)
        hooks().requestPoll();
}
void TfrmMain::TerminateTimerTimer()
{
}
void TfrmMain::NotifyCheckTimerTimer()
{
}
void TfrmMain::DelayedNotificationTimerTimer()
{
}
void TfrmMain::EmailSendTimerTimer()
{
}
void TfrmMain::AutoCopyTimerTimer()
{
}
void TfrmMain::HoverTimerTimer()
{
}
void TfrmMain::TimerUpdateCkTimer()
{
}

} // namespace jov
