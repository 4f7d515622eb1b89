/*
 * Runs the saved-view buttons of the window. Each button and mouse button maps to a view name, a
 * confirmation is asked through prompt(), the work goes to SavedViewStore, and any message the
 * store returns is shown. The name of the restored view and the save lock are kept in Settings,
 * and each change of either is announced through the changed hook. The hooks give access to the
 * grid columns and the window's busy, requery and restore steps. Each hook except columns may be
 * empty, because it is run through call(), while columns is called directly and must always be
 * set.
 */
#include "grid/SavedViews.h"

#include "bandgrid/GridColumns.h"
#include "base/Prompt.h"
#include "base/Settings.h"

#include <QDir>

namespace jov {

namespace {

constexpr int kEnd = 1 << 20; // moveColumn clamps: the end of the row
// Added to the left-click name of an arrangement view in advanced mode: "SAnalysis" becomes
// "SAnalysis_Adv".
const QString kAdvancedSuffix = QStringLiteral("_Adv");

void call(const std::function<void()>& f)
{
    // An empty hook is skipped, so the caller may leave any optional hook unset.
    if (f)
        f();
}

bool ask(const QString& text, const QString& caption)
{
    // Closing the prompt without Yes counts as No.
    return prompt().note(text, caption, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

} // namespace

const QString SavedViews::kCustomSettingsView = QStringLiteral("SavedLayoutA");
const QString SavedViews::kDefaultView = QStringLiteral("Default");
const QString SavedViews::kLastView = QStringLiteral("Last");

SavedViews::SavedViews(SavedViewStore store, Settings& settings, SavedViewHooks hooks)
    : m_store(std::move(store)), m_settings(settings), m_hooks(std::move(hooks))
{
}

// ---- names and arrangement ----------------------------------------------------------------

QString SavedViews::baseName(SavedView view)
{
    // These base names are also the view file names after "View" and the names the startup setting
    // is matched against, so changing one makes the views already saved under it unreachable.
    switch (view) {
    case SavedView::SAnalysis:
        return QStringLiteral("SAnalysis");
    case SavedView::TAnalysis:
        return QStringLiteral("TAnalysis");
    case SavedView::Ariba:
        return QStringLiteral("Ariba");
    case SavedView::Sales:
        return QStringLiteral("Sales");
    case SavedView::Mgrs:
        return QStringLiteral("Mgrs");
    case SavedView::InsideSales:
        return QStringLiteral("InsideSales");
    case SavedView::Custom:
        return kCustomSettingsView;
    }
    return QString();
}

QString SavedViews::defaultLabel(SavedView view)
{
    switch (view) {
    case SavedView::SAnalysis:
        return QStringLiteral("Sales Analysis");
    case SavedView::TAnalysis:
        return QStringLiteral("Time Analysis");
    case SavedView::Ariba:
        return QStringLiteral("Ariba");
    case SavedView::Sales:
        return QStringLiteral("Sales");
    case SavedView::Mgrs:
        return QStringLiteral("Mgrs");
    case SavedView::InsideSales:
        return QStringLiteral("Inside Sales");
    case SavedView::Custom:
        return QStringLiteral("Custom");
    }
    return QString();
}

void SavedViews::setLevels(const AdminLevels& levels)
{
    // Levels change advanced(), and with it the view names and button looks, so listeners are
    // told.
    m_levels = levels;
    changed();
}

bool SavedViews::advanced() const
{
    // Sysadmins and managers are always advanced; an admin is advanced only while the Advanced
    // setting is above 0.
    return m_levels.sysAdmin() || m_levels.manager() ||
           (m_levels.admin() && m_settings.integer(Key::Advanced) > 0);
}

bool SavedViews::hasArrangementNames(SavedView view) const
{
    return view == SavedView::SAnalysis || view == SavedView::Sales;
}

QString SavedViews::viewName(SavedView view, bool right) const
{
    const QString base = baseName(view);
    // A right click on an arrangement view always gives the base name, which the hints call the
    // Novice view.
    if (hasArrangementNames(view) && advanced() && !right)
        return base + kAdvancedSuffix;
    return base;
}

void SavedViews::setAdvancedLevel(int level)
{
    // Before the level changes, finds out whether the current view is the left-click name of an
    // arrangement view.
    const QString was = current();
    std::optional<SavedView> same;
    for (SavedView v : {SavedView::SAnalysis, SavedView::Sales}) {
        if (was == viewName(v))
            same = v;
    }
    m_settings.set(Key::Advanced, level);
    changed();
    // If that name changes with the level, for example "Sales_Adv" becoming "Sales" when advanced
    // mode ends, the matching view is restored so the grid shows what the name now means.
    if (same && viewName(*same) != was)
        restoreClicked(*same, false, false);
}

// ---- current name and lock ------------------------------------------------------------------

QString SavedViews::current() const
{
    return m_settings.text(Key::fRestoredView);
}

void SavedViews::setCurrent(const QString& name)
{
    // The current name is kept in the settings, so it outlives the window.
    m_settings.set(Key::fRestoredView, name);
    changed();
}

void SavedViews::clearCurrent()
{
    // Nothing is written and no change is announced when no view is current.
    if (!current().isEmpty())
        setCurrent(QString());
}

bool SavedViews::locked() const
{
    return m_settings.boolean(Key::SaveViewLocked);
}

void SavedViews::toggleLock()
{
    // Listeners are told so the lock label, hint and save colour change with the lock.
    m_settings.set(Key::SaveViewLocked, !locked());
    changed();
}

QString SavedViews::lockLabel() const
{
    return locked() ? QStringLiteral("Locked") : QStringLiteral("Views:");
}

QString SavedViews::lockHint() const
{
    return locked() ? QStringLiteral("Click here to UnLock") : QStringLiteral("Click here to Lock Saves");
}

QString SavedViews::customLabel() const
{
    return m_settings.text(Key::ViewAName);
}

bool SavedViews::renameCustom()
{
    // The name cannot be changed while saves are locked.
    if (locked())
        return false;
    const std::optional<QString> text = prompt().input(
        QStringLiteral("View Name"),
        QStringLiteral("Enter a short name of the View to be saved with these buttons"), customLabel());
    // Cancelling or entering only blanks keeps the old name.
    if (!text || text->trimmed().isEmpty())
        return false;
    m_settings.set(Key::ViewAName, text->trimmed());
    changed();
    return true;
}

// ---- saving ---------------------------------------------------------------------------------

bool SavedViews::refusedWhileLocked() const
{
    if (!locked())
        return false;
    show({QStringLiteral("View saving is currently Locked\r\nClick on the Locked label to Unlock Saves"),
          QStringLiteral("NOT SAVED")});
    return true;
}

bool SavedViews::saveClicked(SavedView view, bool right)
{
    if (refusedWhileLocked())
        return false;
    return view == SavedView::Custom ? saveCustom(right) : saveShared(view, right);
}

bool SavedViews::saveShared(SavedView view, bool right)
{
    const QString name = viewName(view, right);
    if (!ask(QStringLiteral("Are you sure you want to save this view?"),
             QStringLiteral("Save file: View") + name + QStringLiteral(".ini")))
        return false;
    // A save that fails, or that has no program folder, returns false without showing anything and
    // leaves the current name as it was.
    const ViewResult r = m_store.saveToFile(m_hooks.columns(), name);
    if (!r.ok())
        return false;
    // The name becomes current before the store's "file saved" message is shown.
    setCurrent(name);
    if (r.message)
        show(*r.message);
    // Inside Sales always gets the warning; other shared views warn everyone except sysadmins.
    if (view == SavedView::InsideSales) {
        show({QStringLiteral(
                  "Saved view will be replaced on next program update.\r\nPlease forward "
                  "\"InsideSales.INI\" to technical support if it should be distributed to everyone."),
              QStringLiteral("WARNING")});
    } else if (!m_levels.sysAdmin()) {
        show({QStringLiteral("Saved view will be replaced on next program update."),
              QStringLiteral("WARNING")});
    }
    return true;
}

bool SavedViews::saveCustom(bool right)
{
    // A right click writes the personal Custom file without asking; a left click writes the
    // "SavedLayoutA" settings group after a confirmation.
    if (right) {
        const ViewResult r = m_store.saveToFile(m_hooks.columns(), SavedViewStore::kCustomFileView);
        if (!r.ok())
            return false;
        setCurrent(SavedViewStore::kCustomFileView);
        if (r.message)
            show(*r.message);
        return true;
    }
    if (!ask(QStringLiteral("Are you sure you want to save this view?"), QStringLiteral("Confirmation")))
        return false;
    // Failures of the settings store are not reported.
    m_store.saveToSettings(m_hooks.columns(), kCustomSettingsView);
    // The name becomes current only once the window has started and is not closing; either hook
    // left empty keeps the name unchanged.
    if (m_hooks.started && m_hooks.started() && !(m_hooks.closing && m_hooks.closing()))
        setCurrent(kCustomSettingsView);
    changed();
    return true;
}

// ---- restoring ------------------------------------------------------------------------------

void SavedViews::restoreClicked(SavedView view, bool right, bool ctrl)
{
    if (view == SavedView::Custom) {
        restoreCustom(right);
        return;
    }
    // A ctrl-click by an admin on an arrangement view saves instead of restoring, and the lock
    // still applies.
    if (hasArrangementNames(view) && ctrl && m_levels.admin()) {
        saveClicked(view, right);
        return;
    }
    restoreShared(view, right);
}

void SavedViews::restoreShared(SavedView view, bool right)
{
    const QString name = viewName(view, right);
    // busy and busyDone enclose the restore and requery, whether or not the restore succeeded.
    call(m_hooks.busy);
    // Twice: a column placed next to one that moved later lands right the second time.
    if (restoreFromFile(name).ok())
        restoreFromFile(name);
    // Every shared view except Ariba requeries after the restore.
    if (view != SavedView::Ariba)
        call(m_hooks.requery);
    call(m_hooks.busyDone);
}

void SavedViews::restoreCustom(bool right)
{
    // A left click restores the settings group without a confirmation and requeries; a right click
    // restores the Custom file after a confirmation, with no busy step and no requery.
    if (!right) {
        call(m_hooks.busy);
        restoreFromSettings(kCustomSettingsView);
        call(m_hooks.requery);
        call(m_hooks.busyDone);
        return;
    }
    // The path is built before the existence check so the not-found message can show it.
    const QString path = QDir::toNativeSeparators(m_store.filePath(SavedViewStore::kCustomFileView));
    if (!m_store.fileExists(SavedViewStore::kCustomFileView)) {
        show({QStringLiteral("Saved view not found:\r\n") + path, QStringLiteral("FILE NOT FOUND")});
        return;
    }
    if (ask(QStringLiteral("Are you sure you want to restore the Custom view?\r\n") + path,
            QStringLiteral("Confirmation")))
        restoreFromFile(SavedViewStore::kCustomFileView);
}

ViewResult SavedViews::restoreFromSettings(const QString& name)
{
    const ViewResult r = m_store.restoreFromSettings(m_hooks.columns(), name);
    // The store's message is shown first, whatever the outcome.
    if (r.message)
        show(*r.message);
    // An obsolete view returns before finishRestore, so the window's finishing step is skipped.
    if (r.outcome == ViewResult::Outcome::Obsolete)
        return r;
    if (r.ok()) {
        afterRestore();
        // Restoring "Last" leaves the current name as it was, since "Last" is no button's view.
        if (name != kLastView)
            setCurrent(name);
    }
    call(m_hooks.finishRestore);
    return r;
}

ViewResult SavedViews::restoreFromFile(const QString& name)
{
    const ViewResult r = m_store.restoreFromFile(m_hooks.columns(), name);
    if (r.message)
        show(*r.message);
    // No folder, a missing file and an obsolete view skip finishRestore; incompatible and failed
    // restores still run it, as a successful one does.
    switch (r.outcome) {
    case ViewResult::Outcome::NoFolder:
    case ViewResult::Outcome::Missing:
    case ViewResult::Outcome::Obsolete:
        return r;
    case ViewResult::Outcome::Done:
        afterRestore();
        if (name != kLastView)
            setCurrent(name);
        break;
    default:
        break;
    }
    call(m_hooks.finishRestore);
    return r;
}

void SavedViews::afterRestore()
{
    // The second pass checks every band again with the columns where the first pass left them.
    repairBands(m_hooks.columns());
    repairBands(m_hooks.columns());
    call(m_hooks.afterRestore);
    changed();
}

void SavedViews::repairBands(GridColumns& columns)
{
    // A column whose tag names another band than the one it stands in goes back to the band
    // whose position is that band's tag; a column taken from a lower row is replaced there by
    // the last column of the target band's first row, so the rows stay filled.
    for (int b = 0; b < columns.bandCount(); ++b) {
        int target = -1;
        for (int t = 0; t < columns.bandCount(); ++t) {
            if (columns.band(t).position == columns.band(b).tag)
                target = t;
        }
        // A band whose tag matches no band position, or matches its own, is left alone.
        if (target < 0 || target == b)
            continue;
        for (int c = 0; c < columns.columnCount(); ++c) {
            const GridColumn& col = columns.column(c);
            // Columns with a negative tag or with their own band's tag stay in place.
            if (col.place.band != b || col.tag < 0 || col.tag == columns.band(b).tag)
                continue;
            const int formerRow = col.place.row;
            // Taken before the move, so the column being moved is not in the list.
            const std::vector<int> firstRow = columns.rowColumns(target, 0);
            // The moved column goes to the end of the target's first row; for example, in band 0
            // tagged 3, a column tagged 1 moves to the band whose position is 3.
            columns.moveColumn(c, {target, 0, kEnd});
            if (formerRow > 0 && !firstRow.empty()) {
                const int last = firstRow.back();
                // The taken column goes to the end of the moved column's former row number in the
                // target band.
                columns.moveColumn(last, {target, formerRow,
                                          static_cast<int>(columns.rowColumns(target, formerRow).size())});
            }
        }
    }
}

// ---- life cycle -----------------------------------------------------------------------------

void SavedViews::windowShown()
{
    // The layout the window was built with is saved as "Default" before "Last" replaces it, so
    // "Default" always holds the built-in layout.
    m_store.saveToSettings(m_hooks.columns(), kDefaultView);
    restoreFromSettings(kLastView);
}

void SavedViews::windowClosing()
{
    // Written at close to be restored by windowShown() at the next start.
    m_store.saveToSettings(m_hooks.columns(), kLastView);
}

void SavedViews::restoreStartupView()
{
    // Nothing is restored unless the start-up saved view box is checked.
    if (!m_settings.boolean(Key::OnstartshowSavedColumnsettings))
        return;
    const QString startup = m_settings.text(Key::StartupView);
    // "A" stands for the Custom view, which is restored from its settings group as a left click
    // would.
    if (startup == QLatin1String("A")) {
        restoreClicked(SavedView::Custom, false, false);
        return;
    }
    for (SavedView v : kAllSavedViews) {
        // The stored text is matched against the base names; a text that names no view restores
        // nothing.
        if (v != SavedView::Custom && baseName(v) == startup) {
            restoreClicked(v, false, false);
            return;
        }
    }
}

// ---- looks ----------------------------------------------------------------------------------

SavedViews::Shown SavedViews::shown(SavedView view) const
{
    // Returns three flags per view; the second depends on the user's level.
    const bool mayShare = m_levels.admin() || m_levels.sysAdmin();
    if (advanced()) {
        switch (view) {
        case SavedView::InsideSales:
            return {true, m_levels.sysAdmin(), true};
        case SavedView::Custom:
            return {true, true, true};
        default:
            return {true, mayShare, true};
        }
    }
    // Outside advanced mode only Sales Analysis, Sales and Inside Sales show anything; the other
    // views get all three flags false.
    switch (view) {
    case SavedView::SAnalysis:
    case SavedView::Sales:
        return {true, m_levels.sysAdmin(), true};
    case SavedView::InsideSales:
        return {true, false, true};
    default:
        return {false, false, false};
    }
}

int SavedViews::restoreColour(SavedView view) const
{
    const QString now = current();
    if (now.isEmpty())
        return kWhite;
    if (view == SavedView::Custom)
        return now == kCustomSettingsView || now == SavedViewStore::kCustomFileView ? kLime : kWhite;
    if (now == viewName(view))
        return kLime;
    // In advanced mode, an arrangement view restored under its novice base name gets its own tint
    // instead of lime.
    if (hasArrangementNames(view) && advanced() && now == baseName(view))
        return kNoviceTint;
    return kWhite;
}

int SavedViews::saveHotColour() const
{
    // A locked save button is shown silver.
    return locked() ? kSilver : kRed;
}

QString SavedViews::saveHint(SavedView view, const QString& label) const
{
    // The Mgrs button has its own wording; all the others append the button label to the text.
    QString hint = view == SavedView::Mgrs ? QStringLiteral("Save Manager's view")
                                           : QStringLiteral("Save view: ") + label;
    if (hasArrangementNames(view) && advanced())
        hint += QStringLiteral("\r\n(Right click for Novice view)");
    if (view == SavedView::Custom)
        hint += QStringLiteral("\r\n(Right click for INI file)");
    return hint;
}

QString SavedViews::restoreHint(SavedView view, const QString& label) const
{
    QString hint = view == SavedView::Mgrs ? QStringLiteral("Restore Manager's view")
                                           : QStringLiteral("Restore view: ") + label;
    // Kept in step with saveHint(): the same right-click notes for the same views.
    if (hasArrangementNames(view) && advanced())
        hint += QStringLiteral("\r\n(Right click for Novice view)");
    if (view == SavedView::Custom)
        hint += QStringLiteral("\r\n(Right click for INI file)");
    return hint;
}

void SavedViews::show(const ViewMessage& m) const
{
    // Shown with prompt()'s default buttons and icon; the answer is not used.
    prompt().note(m.text, m.caption);
}

void SavedViews::changed() const
{
    // Listeners use this to refresh the labels, hints and colours that depend on the current name,
    // the lock and the levels.
    call(m_hooks.changed);
}

} // namespace jov
