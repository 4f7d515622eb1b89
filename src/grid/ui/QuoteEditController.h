#pragma once

#include "grid/QuoteEditRights.h"
#include "grid/QuoteEditor.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QAction;

namespace jov {
class MessageDispatcher;
}

namespace jov {

class QuoteGrid;
class QuoteGridController;

// Editing in the quote grid: the editing rights applied to the columns, typed cells written
// into the quote and posted through the rules, the context menu `PopupMenuGrid` with "Add
// Quote", "Delete", "Edit Note" and "Win Status", the notes box, the daywork box, the
// winning-bid recomputations, Ctrl+R, and the messages that carry the work after the event
// that started it. The changes themselves are the editing service's.
class QuoteEditController : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<QString()> userName;
        std::function<QString()> location;          // the current location's code
        // The "Whse" list: each location's code and name.
        std::function<QList<std::pair<QString, QString>>()> locations;
        std::function<bool()> connectionOpen;
        std::function<void()> reconnect;     // the connection is closed: reload the location
        std::function<void()> refreshData;   // change detection's refresh before a Ctrl+R requery
        std::function<void()> accounts;      // "Account selection"
        std::function<void()> details;       // "JOV details"
        std::function<void()> transferToXls; // "Transfer to XLS"
    };

    QuoteEditController(QuoteGrid& grid, QuoteGridController& view, QWidget* window,
                        QObject* parent = nullptr);
    ~QuoteEditController() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // "Account selection" is wired by the lists' commands.
    void setAccountsHook(std::function<void()> hook) { m_hooks.accounts = std::move(hook); }
    // Applies the rights to the grid: editing at all, each column's editor and header.
    void setRights(const QuoteEditRights& rights, bool adminIncSearch);
    const QuoteEditRights& rights() const { return m_rights; }

    void registerOn(MessageDispatcher& dispatcher);
    static const std::vector<int>& numbers();

    // The window-wide editing flag: a cell editor or the notes box is open.
    bool editing() const { return m_editing; }

    // The context menu for the focused quote and the selected rows (recorded now).
    QMenu* popupMenu();
    QMenu* winStatusMenu() const { return m_winStatusMenu; }
    void showPopupMenu(const QPoint& globalPos, bool overRow, int rowBottom);
    const QList<qint64>& recordedIds() const { return m_selectedIds; }

    // Commands.
    void addQuote();
    void deleteQuotes();
    void chooseWinStatus(int code);
    void refresh();

    // Message handlers.
    void postQuote(qint64 id);
    void openNotes();
    void saveNotes();
    void setDaywork(qint64 id, bool mark);
    void setWinStatus(qint64 id, int code);
    void recomputeFromDifferential(qint64 id);
    void recomputeFromPercent(qint64 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dataset* quotes() const;
    QuoteEditor* editor();
    qint64 focusedId() const;
    void installHooks();
    bool commitCell(int row, int column, const QVariant& value);
    void fillLocations(GridColumn& column) const;
    void recordSelection();
    bool includesAllOn() const;
    void notesLeft();

    QuoteGrid& m_grid;
    QuoteGridController& m_view;
    QPointer<QWidget> m_window;
    Hooks m_hooks;
    QuoteEditRights m_rights;
    std::unique_ptr<QuoteEditor> m_editor;
    Dataset* m_editorOn = nullptr;
    bool m_editing = false;
    qint64 m_focusedAtMenu = 0;
    QList<qint64> m_selectedIds;
    qint64 m_notesId = 0;
    qint64 m_notesReturnId = 0;
    QString m_notesText;
    QString m_notesShown; // the notes as the box gave them back when opened
    bool m_whseMoved = false;
    qint64 m_addedId = 0;

    QMenu* m_menu = nullptr;
    QMenu* m_winStatusMenu = nullptr;
};

} // namespace jov
