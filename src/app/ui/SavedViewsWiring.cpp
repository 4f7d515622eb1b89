/*
 * Builds the saved-view machinery for the quote grid: a SavedViews over a store in the program,
 * user-data and settings locations, fed hooks that reach the grid's columns, the controller and
 * the window. A ViewsPanel goes into the header bar, and the grid context's layout and option
 * callbacks are pointed at it. The window's default-view, last-layout and closing hooks are
 * extended through chain. The Advanced Views menu item and applyRights keep the view level and the
 * panel in step with the rights.
 */
#include "app/ui/SavedViewsWiring.h"

#include "app/ui/MainDataWiring.h"
#include "app/ui/MainMenus.h"
#include "app/ui/QuoteGridWiring.h"
#include "app/ui/TfrmMain.h"
#include "base/Messages.h"
#include "base/Settings.h"
#include "grid/SavedViews.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"
#include "grid/ui/QuoteHeaderControls.h"
#include "grid/ui/StartupViewBox.h"
#include "grid/ui/ViewOptionsPanel.h"
#include "grid/ui/ViewsPanel.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>

namespace jov {

namespace {

// Runs the hook that was there before, then the new work.
void chain(std::function<void()>& hook, std::function<void()> work)
{
    // The earlier hook is captured by value, so repeated chains run in install order: with A set,
    // chaining B then C gives A, B, C.
    hook = [before = hook, work = std::move(work)] {
        if (before)
            before();
        work();
    };
}

} // namespace

SavedViewsWiring::SavedViewsWiring(TfrmMain& window, QuoteGridWiring& gridWiring, MainDataWiring& data)
    : m_window(window), m_grid(gridWiring)
{
    QuoteGrid* quoteGrid = gridWiring.grid();
    QuoteGridController& controller = gridWiring.controller();

    SavedViewStore::Folders folders;
    folders.program = window.startup().programFolder;
    folders.userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    folders.settingsFile = window.settings().path();
    // The store gets a number derived from the build's version string.
    const int version = SavedViewStore::versionNumber(QStringLiteral(JOV_VERSION_STRING));

    SavedViewHooks h;
    h.columns = [quoteGrid]() -> GridColumns& { return quoteGrid->columns(); };
    h.afterRestore = [&controller] { controller.layoutRestored(); };
    h.finishRestore = [quoteGrid] {
        quoteGrid->afterLayoutRestore();
        quoteGrid->view().setFocus(Qt::OtherFocusReason);
        const qint64 key = quoteGrid->view().focusedKey();
        // Returns to the focused quote, or 0 when none is focused, at the same top entry.
        postMessage(msg::RestorePosition, key > 0 ? key : 0, quoteGrid->view().topEntry());
    };
    h.requery = [&controller] { controller.requery(); };
    h.busy = [] { QApplication::setOverrideCursor(Qt::WaitCursor); };
    // The wait cursor comes off when the posted RestoreCursor message is handled, which the grid
    // wiring's handler does by popping every override cursor.
    h.busyDone = [] { postMessage(msg::RestoreCursor); };
    // False while the controller's context has no started check.
    h.started = [&controller] { return controller.context().started && controller.context().started(); };
    h.closing = [&window] { return window.isClosing(); };
    h.changed = [this] {
        if (m_panel)
            m_panel->refresh();
    };
    m_views = std::make_unique<SavedViews>(SavedViewStore(folders, version), window.settings(), std::move(h));

    m_panel = new ViewsPanel(*m_views, window.headerBar());
    // Index 1 puts the panel right after the grid's header controls, which the grid wiring
    // inserted at 0.
    if (auto* bar = qobject_cast<QBoxLayout*>(window.headerBar()->layout()))
        bar->insertWidget(1, m_panel);
    m_panel->setVisible(controller.state().option(ViewOption::DisplayViewSelectionbox));

    QuoteGridContext& context = controller.context();
    context.layoutChanged = [this] { m_views->clearCurrent(); };
    context.showViewSelectionBox = [this](bool shown) { m_panel->setVisible(shown); };
    context.startupViewChosen = [this](bool checked) { showStartupBox(checked); };

    MainWindowHooks& hooks = window.hooks();
    chain(hooks.restoreDefaultView, [this, quoteGrid] {
        m_views->store().saveToSettings(quoteGrid->columns(), SavedViews::kDefaultView);
    });
    chain(hooks.restoreLastLayout, [this] { m_views->restoreFromSettings(SavedViews::kLastView); });
    chain(hooks.saveLastLayout, [this] { m_views->windowClosing(); });
    // Assigned rather than chained: this replaces any earlier startup-view hook.
    data.restoreStartupViewHook = [this] { m_views->restoreStartupView(); };

    m_advancedViews = new QAction(QStringLiteral("Advanced Views"), this);
    m_advancedViews->setObjectName(QStringLiteral("mnuOptionsAdvancedViews"));
    m_advancedViews->setCheckable(true);
    window.menus().mnuOptions->addAction(m_advancedViews);
    window.menus().bindRight(m_advancedViews, Ability::AdvancedViews);
    connect(m_advancedViews, &QAction::triggered, this, [this](bool on) {
        // A checked item means level 9, unchecked 0; the window then applies rights again.
        m_views->setAdvancedLevel(on ? 9 : 0);
        m_window.applyRights();
    });
    connect(&window, &TfrmMain::rightsApplied, this, &SavedViewsWiring::applyRights);
    applyRights();
}

SavedViewsWiring::~SavedViewsWiring()
{
}

void SavedViewsWiring::applyRights()
{
    // The check mark follows the Advanced setting (above zero means on) without the action
    // emitting signals.
    const QSignalBlocker block(m_advancedViews);
    m_advancedViews->setChecked(m_window.settings().integer(Key::Advanced) > 0);
    m_views->setLevels(m_window.levels());
    m_panel->refresh();
}

void SavedViewsWiring::showStartupBox(bool checked)
{
    // Unchecking only hides the box; it is kept for the next time.
    if (!checked) {
        if (m_startupBox)
            m_startupBox->hide();
        return;
    }
    if (!m_startupBox) {
        m_startupBox = new StartupViewBox(&m_window);
        connect(m_startupBox, &StartupViewBox::chosen, this,
                [this](const QString& name) { m_window.settings().set(Key::StartupView, name); });
        m_grid.controller().addFloatingBox(m_startupBox);
    }
    // Custom comes first, then the five fixed views, each under the panel's label for it.
    QStringList labels{m_panel->label(SavedView::Custom)};
    for (SavedView v :
         {SavedView::SAnalysis, SavedView::TAnalysis, SavedView::Ariba, SavedView::Sales, SavedView::Mgrs})
        labels << m_panel->label(v);
    m_startupBox->setChoices(labels, m_window.settings().text(Key::StartupView));
    QWidget* options = &m_grid.controller().panel();
    // The box goes 4 pixels right of the options panel when it shows, otherwise 20 pixels below
    // the View label, in window coordinates.
    const QPoint at = options->isVisible() ? options->geometry().topRight() + QPoint(4, 0)
                                           : m_grid.header()->lblView->mapTo(&m_window, QPoint(0, 20));
    m_startupBox->move(at);
    m_startupBox->raise();
    m_startupBox->show();
}

} // namespace jov
