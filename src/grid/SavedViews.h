#pragma once

#include "base/AdminLevels.h"
#include "grid/SavedViewStore.h"

#include <QString>

#include <functional>

namespace jov {
class Settings;
}

namespace jov {

class GridColumns;

// The views of the view panel, in the panel's order.
enum class SavedView { SAnalysis, TAnalysis, Ariba, Sales, Mgrs, InsideSales, Custom };
inline constexpr SavedView kAllSavedViews[] = {
    SavedView::SAnalysis, SavedView::TAnalysis,   SavedView::Ariba, SavedView::Sales,
    SavedView::Mgrs,      SavedView::InsideSales, SavedView::Custom};

// What a view operation needs from the grid and the window. Every hook may stay empty.
struct SavedViewHooks
{
    std::function<GridColumns&()> columns;
    // After a layout was restored: "Show Times && Notes" from the columns, footer cache
    // invalidated, legends laid out.
    std::function<void()> afterRestore;
    // Every restore ends here: the user-captioned percent columns hidden, the grid focused,
    // its position restored.
    std::function<void()> finishRestore;
    std::function<void()> requery;
    // The hourglass: on while a view is restored; off again through a posted message.
    std::function<void()> busy;
    std::function<void()> busyDone;
    std::function<bool()> started; // the window has finished starting
    std::function<bool()> closing;
    // The current name, the lock or the arrangement changed: the panel recolours.
    std::function<void()> changed;
};

// The saved views' behaviour behind the view panel: the names each button saves and restores
// in the novice and advanced arrangements, the save lock, the current view name and the
// buttons' colours and hints, the start-up and closing views. Messages and questions go
// through the prompt; the layouts through the store.
class SavedViews
{
public:
    static const QString kCustomSettingsView; // "SavedLayoutA"
    static const QString kDefaultView;        // "Default"
    static const QString kLastView;           // "Last"

    SavedViews(SavedViewStore store, Settings& settings, SavedViewHooks hooks);

    const SavedViewStore& store() const { return m_store; }

    // Levels and "Advanced Views": the arrangement follows them.
    void setLevels(const AdminLevels& levels);
    bool advanced() const;
    // Switching "Advanced Views": when the current view was the analysis or sales view of the
    // previous arrangement, the same view of the new arrangement is restored.
    void setAdvancedLevel(int level);

    // The name a button saves and restores; right: the novice name in the advanced arrangement.
    QString viewName(SavedView view, bool right = false) const;
    static QString baseName(SavedView view); // "SAnalysis" ... "SavedLayoutA"
    static QString defaultLabel(SavedView view);

    QString current() const;
    void clearCurrent(); // the user moved a column or band

    bool locked() const;
    void toggleLock();
    QString lockLabel() const; // "Locked" or "Views:"
    QString lockHint() const;

    // Buttons.
    bool saveClicked(SavedView view, bool right);
    void restoreClicked(SavedView view, bool right, bool ctrl);
    // The Custom label: a new text while saves are unlocked; true when it changed.
    bool renameCustom();
    QString customLabel() const;

    // What each button looks like.
    struct Shown
    {
        bool label = false;
        bool save = false;
        bool restore = false;
    };
    Shown shown(SavedView view) const;
    int restoreColour(SavedView view) const; // 0x00BBGGRR
    int saveHotColour() const;
    QString saveHint(SavedView view, const QString& label) const;
    QString restoreHint(SavedView view, const QString& label) const;

    // Life cycle.
    void windowShown();        // "Default" saved, "Last" restored (an obsolete one silently)
    void windowClosing();      // "Last" saved
    void restoreStartupView(); // after the first load, when the option says so

    // Restores by name (the buttons' work; public for the life cycle and tests).
    ViewResult restoreFromSettings(const QString& name);
    ViewResult restoreFromFile(const QString& name);

    // The repair pass over the bands that every restore runs (twice).
    static void repairBands(GridColumns& columns);

    static constexpr int kLime = 65280;
    static constexpr int kWhite = 0xFFFFFF;
    static constexpr int kNoviceTint = 0xC0DCC0; // RGB(192,220,192)
    static constexpr int kSilver = 12632256;
    static constexpr int kRed = 255;
    static constexpr int kAmber = 899048;

private:
    bool hasArrangementNames(SavedView view) const;
    bool saveShared(SavedView view, bool right);
    bool saveCustom(bool right);
    bool refusedWhileLocked() const;
    void restoreShared(SavedView view, bool right);
    void restoreCustom(bool right);
    void afterRestore();
    void setCurrent(const QString& name);
    void show(const ViewMessage& m) const;
    void changed() const;

    SavedViewStore m_store;
    Settings& m_settings;
    SavedViewHooks m_hooks;
    AdminLevels m_levels;
};

} // namespace jov
