/*
 * Connects cell editing in the quote grid to a QuoteEditor and to posted messages. installHooks
 * plugs lambdas into the grid view's hooks. commitCell writes a changed value into the dataset and
 * posts a message; the handler registerOn attached for that message does the follow-up work later
 * (posting, win-bid recompute, win status, notes). State shared between steps: m_notesId,
 * m_notesShown and m_notesText carry a notes edit from openNotes to saveNotes, and m_focusedAtMenu
 * and m_selectedIds, captured when the popup menu is built, are what its commands act on.
 */
#include "grid/ui/QuoteEditController.h"

#include "base/Clock.h"
#include "base/MessageDispatcher.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "grid/QuoteAddPlan.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/NotesBox.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace jov {

namespace {

const QString kId = QStringLiteral("ID");

// The "Win Status" submenu in its order: object name and code.
const struct
{
    const char* name;
    int code;
} kWinStatusItems[] = {
    {"mnuPopUpWinStatusWonBid", schema::WonBid},
    {"mnuPopUpWinStatusWonGo", schema::WonGo},
    {"mnuPopUpWinStatusLostPrice", schema::LostPrice},
    {"mnuPopUpWinStatusLostPOJ", schema::LostPOJ},
    {"mnuPopUpWinStatusWonFabLostLoose", schema::WonFabLostLoose},
    {"mnuPopUpWinStatusWonLooseLostFab", schema::WonLooseLostFab},
    {"mnuPopUpWinStatusCancelled", schema::Cancelled},
    {"mnuPopUpWinStatusDeclined", schema::Declined},
    {"mnuPopUpWinStatusUndertimined", schema::Undetermined},
    {"mnuPopUpWinStatusOther", schema::Other},
    {"mnuPopUpWinStatusDaywork", schema::Daywork},
};

// Linear search of the schema's status table; an unknown code gives an empty caption.
QString statusCaption(int code)
{
    for (const schema::WinStatusInfo& s : schema::kWinStatuses)
        if (s.code == code)
            return QString::fromLatin1(s.caption);
    return QString();
}

// The option caption with each doubled "&" collapsed to one, for use in message text.
QString includeCaption(ViewOption option)
{
    return QString::fromLatin1(QuoteViewState::info(option).caption)
        .replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Leaving one of these cells posts the quote at once (the rules derive the rest).
bool isPlainPostColumn(const QString& name)
{
    return name != QLatin1String("colWinDifDollar") && name != QLatin1String("colWinDifPercent") &&
           name != QLatin1String("colDaywork") && name != QLatin1String("colWarehouse");
}

} // namespace

QuoteEditController::QuoteEditController(QuoteGrid& grid, QuoteGridController& view, QWidget* window,
                                         QObject* parent)
    : QObject(parent), m_grid(grid), m_view(view), m_window(window)
{
    // The hooks capture this, so they act on this controller from construction on.
    installHooks();
}

QuoteEditController::~QuoteEditController() = default;

// Null when the grid has no dataset or it is closed; every action reaches the data through
// editor(), which therefore does nothing then.
Dataset* QuoteEditController::quotes() const
{
    Dataset* ds = m_grid.dataset();
    return ds && ds->isOpen() ? ds : nullptr;
}

QuoteEditor* QuoteEditController::editor()
{
    Dataset* ds = quotes();
    if (!ds)
        return nullptr;
    // A new QuoteEditor is made when none exists or the grid now shows a different dataset object
    // than the one the editor was built on.
    if (!m_editor || m_editorOn != ds) {
        m_editor = std::make_unique<QuoteEditor>(*ds);
        m_editorOn = ds;
    }
    return m_editor.get();
}

qint64 QuoteEditController::focusedId() const
{
    const qint64 key = m_grid.view().focusedKey();
    // Non-positive keys map to 0, so callers test id > 0 for "a real quote is focused".
    return key > 0 ? key : 0;
}

void QuoteEditController::setRights(const QuoteEditRights& rights, bool adminIncSearch)
{
    m_rights = rights;
    BandedGridView& view = m_grid.view();
    view.setEditable(rights.canEditCells());
    view.setIncrementalSearch(rights.incrementalSearch(adminIncSearch));
    GridColumns& columns = m_grid.columns();
    // Only these four cost and percent columns get rights-dependent header styles and read-only
    // flags; a column missing from the grid is skipped.
    for (const char* name : {"colQFabCost", "colQLooseCost", "colQFabPercent", "colQLoosePercent"}) {
        const int c = columns.columnIndex(QLatin1String(name));
        if (c < 0)
            continue;
        GridColumn& col = columns.column(c);
        col.headerStyle = rights.showsNonEditableHeader(col.name)
                              ? m_grid.styles().style(QuoteStyle::cxNonEditable)
                              : GridCellStyle();
        col.readOnly = !rights.canEditColumn(col);
    }
    // Header styles changed without a repaint of their own, so the viewport is updated.
    view.viewport()->update();
}

void QuoteEditController::installHooks()
{
    BandedGridHooks& h = m_grid.view().hooks();
    // Asked at each edit start, so rights changed since the last edit apply at once.
    h.canEdit = [this](int, int column) {
        GridColumn& col = m_grid.columns().column(column);
        if (!m_rights.canEditColumn(col))
            return false;
        if (col.name == QLatin1String("colWarehouse"))
            fillLocations(col); // the list as it is now: locations may have been added meanwhile
        return true;
    };
    h.commitEdit = [this](int row, int column, const QVariant& value) {
        return commitCell(row, column, value);
    };
    h.editStarted = [this](int, int column) {
        // m_editing is cleared again when focus leaves the row, or by notesLeft.
        m_editing = true;
        if (m_grid.columns().column(column).name == QLatin1String("colQNotes")) {
            // The notes are written in the notes box; the key typed is dropped.
            QTimer::singleShot(0, &m_grid, [this] { m_grid.view().cancelEditing(); });
            postMessage(msg::OpenNotes);
        } else if (m_grid.columns().column(column).name == QLatin1String("colWarehouse")) {
            // Reset so the first commit of this warehouse edit moves focus to the next column,
            // once.
            m_whseMoved = false;
        }
    };
    // The hook already installed is kept and called first, so its behaviour on focus changes still
    // happens.
    auto followFocus = h.focusedRowChanged;
    h.focusedRowChanged = [this, followFocus](int row) {
        if (followFocus)
            followFocus(row);
        NotesBox* box = m_grid.notesBox();
        // Moving rows ends the edit state unless the notes box is open for editing, which shows
        // "Done".
        if (!box || !box->isVisible() || !box->doneButton()->isVisible())
            m_editing = false;
    };
    h.contextMenu = [this](const GridHit& hit, const QPoint& globalPos) {
        BandedGridView& view = m_grid.view();
        const bool overRow = hit.area == GridHit::Record && hit.row >= 0;
        int bottom = globalPos.y();
        // Over a record the row is focused first and the menu is anchored to the row's bottom edge
        // in global coordinates; elsewhere it is anchored to the top of the content area.
        if (overRow) {
            view.setFocusedEntry(hit.entry, !view.isRowSelected(hit.row));
            bottom = view.viewport()
                         ->mapToGlobal(QPoint(0, view.entryTop(hit.entry) + view.entryHeight(hit.entry)))
                         .y();
        } else {
            bottom = view.viewport()->mapToGlobal(view.contentArea().topLeft()).y();
        }
        showPopupMenu(globalPos, overRow, bottom);
    };
    auto keys = h.keyPress;
    // Ctrl+R refreshes; Return or Enter on the notes column outside an edit opens the notes box.
    // Every other key goes to the previous hook, or is reported unhandled when there is none.
    h.keyPress = [this, keys](QKeyEvent* e) {
        if (e->key() == Qt::Key_R && (e->modifiers() & Qt::ControlModifier)) {
            refresh();
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !m_grid.view().isEditing()) {
            const int c = m_grid.view().focusedColumn();
            if (c >= 0 && m_grid.columns().column(c).name == QLatin1String("colQNotes")) {
                postMessage(msg::OpenNotes);
                return true;
            }
        }
        return keys ? keys(e) : false;
    };
}

// Rebuilds the drop-down from scratch: with no locations hook it stays empty. A location with a
// name shows as "code  name" (two spaces), one without a name as the code alone; the stored item
// is always the code.
void QuoteEditController::fillLocations(GridColumn& column) const
{
    column.items.clear();
    column.itemLabels.clear();
    if (!m_hooks.locations)
        return;
    for (const auto& [code, name] : m_hooks.locations()) {
        column.items << code;
        column.itemLabels << (name.isEmpty() ? code : code + QStringLiteral("  ") + name);
    }
}

// Always returns true. Nothing is written when there is no editor or source, the row's quote can
// no longer be located, or the value is unchanged. Otherwise the dataset enters edit mode once, so
// several cells can be pending before a post, and a follow-up message is chosen by column name.
bool QuoteEditController::commitCell(int row, int column, const QVariant& value)
{
    QuoteEditor* ed = editor();
    GridRowSource* source = m_grid.source();
    if (!ed || !source)
        return true;
    const qint64 id = source->rowKey(row);
    if (id <= 0 || !ed->locate(id))
        return true; // gone meanwhile: nothing to write
    const GridColumn& col = m_grid.columns().column(column);
    Dataset& ds = ed->quotes();
    if (ds.value(col.fieldName) == value)
        return true;
    if (!ds.isEditing())
        ds.edit();
    ds.setValue(col.fieldName, value);
    const QString& name = col.name;
    if (name == QLatin1String("colWinDifDollar")) {
        postMessage(msg::WinBidFromDifferential, id);
    } else if (name == QLatin1String("colWinDifPercent")) {
        postMessage(msg::WinBidFromPercent, id);
    } else if (name == QLatin1String("colDaywork")) {
        // Daywork is posted at once, before the queued SetWinStatus applies the Daywork status.
        ed->postPending();
        postMessage(msg::SetWinStatus, id, schema::Daywork);
    } else if (name == QLatin1String("colWarehouse")) {
        // Only the first warehouse commit after an edit start moves focus. With visual order
        // [3,7,9] and column 7, focus goes to 9; the last column moves nowhere.
        if (!m_whseMoved) {
            m_whseMoved = true;
            const std::vector<int> order = m_grid.columns().visualOrder();
            const auto it = std::find(order.begin(), order.end(), column);
            if (it != order.end() && it + 1 != order.end()) {
                const int next = *(it + 1);
                // Queued so the focus change happens after the grid has finished this commit.
                QTimer::singleShot(0, &m_grid, [this, next] { m_grid.view().setFocusedColumn(next); });
            }
        }
        postMessage(msg::PostPending, id);
    } else if (isPlainPostColumn(name)) {
        postMessage(msg::PostPending, id);
        // A new customer number brings its account's data along.
        if (name == QLatin1String("colCustomerID"))
            postMessage(msg::AccountLookup, id);
    }
    return true;
}

// The message numbers this controller answers; the list matches the handlers set in registerOn.
const std::vector<int>& QuoteEditController::numbers()
{
    static const std::vector<int> list{msg::PostPending,      msg::OpenNotes,    msg::SaveNotes,
                                       msg::SetDaywork,       msg::SetWinStatus, msg::WinBidFromDifferential,
                                       msg::WinBidFromPercent};
    return list;
}

void QuoteEditController::registerOn(MessageDispatcher& d)
{
    // For each handler, wParam carries the quote id and lParam a flag or status code.
    d.setHandler(msg::PostPending, [this](const MessageEvent& m) { postQuote(m.wParam()); });
    d.setHandler(msg::OpenNotes, [this](const MessageEvent&) { openNotes(); });
    d.setHandler(msg::SaveNotes, [this](const MessageEvent&) { saveNotes(); });
    d.setHandler(msg::SetDaywork, [this](const MessageEvent& m) { setDaywork(m.wParam(), m.lParam() != 0); });
    d.setHandler(msg::SetWinStatus,
                 [this](const MessageEvent& m) { setWinStatus(m.wParam(), static_cast<int>(m.lParam())); });
    d.setHandler(msg::WinBidFromDifferential,
                 [this](const MessageEvent& m) { recomputeFromDifferential(m.wParam()); });
    d.setHandler(msg::WinBidFromPercent, [this](const MessageEvent& m) { recomputeFromPercent(m.wParam()); });
}

// ---- messages -------------------------------------------------------------------------------

void QuoteEditController::postQuote(qint64 id)
{
    // Pending changes are posted first. A positive id re-locates that quote and falls back to
    // entry 0 when it has gone. Id 0, posted after add or delete, asks for the position to be
    // restored on m_addedId.
    QuoteEditor* ed = editor();
    if (!ed)
        return;
    ed->postPending();
    if (id > 0) {
        if (!m_grid.view().locateKey(id))
            m_grid.view().setFocusedEntry(0);
        return;
    }
    // After "Add Quote" the new quote is the one to show, whatever the requery left focused.
    postMessage(msg::RestorePosition, std::exchange(m_addedId, 0), m_grid.view().topEntry());
    postMessage(msg::FocusGrid);
}

void QuoteEditController::setDaywork(qint64 id, bool mark)
{
    if (QuoteEditor* ed = editor())
        ed->setDaywork(id, mark);
}

// True only when all eight include options are on; then a status change cannot drop the row from
// the view.
bool QuoteEditController::includesAllOn() const
{
    const QuoteViewState& s = m_view.state();
    for (ViewOption o : {ViewOption::IncludeUndetermined, ViewOption::IncludeWinsBid,
                         ViewOption::IncludeWinsGo, ViewOption::IncludeLossPrice, ViewOption::IncludeLossPOJ,
                         ViewOption::IncludeCancelled, ViewOption::IncludeDeclined, ViewOption::IncludeOther})
        if (!s.option(o))
            return false;
    return true;
}

void QuoteEditController::setWinStatus(qint64 id, int code)
{
    QuoteEditor* ed = editor();
    // A requery is needed only when setWinStatus reports a change and some include option could
    // now filter the quote out.
    if (ed && ed->setWinStatus(id, code) && !includesAllOn())
        m_view.requery();
}

void QuoteEditController::recomputeFromDifferential(qint64 id)
{
    if (QuoteEditor* ed = editor())
        ed->recomputeFromDifferential(id);
}

void QuoteEditController::recomputeFromPercent(qint64 id)
{
    if (QuoteEditor* ed = editor())
        ed->recomputeFromPercent(id);
}

// ---- notes ------------------------------------------------------------------------------------

void QuoteEditController::openNotes()
{
    QuoteEditor* ed = editor();
    const qint64 id = focusedId();
    // Needs an editor, a focused real quote and that quote located in the dataset; otherwise
    // nothing opens.
    if (!ed || id <= 0 || !ed->locate(id))
        return;
    m_view.closeFloatingBoxes();
    NotesBox* box = m_grid.ensureNotesBox();
    static const char* const kWired = "jovEditWired";
    // The box's dynamic property marks it as wired, so repeated opens do not install the filter or
    // connect "Done" twice.
    if (!box->property(kWired).toBool()) {
        box->setProperty(kWired, true);
        box->memo()->installEventFilter(this);
        connect(box->doneButton(), &QPushButton::clicked, this, [this, box] {
            box->hide();
            notesLeft();
        });
    }
    const Dataset& ds = ed->quotes();
    box->openForEditing(ds.value(QStringLiteral("Project Name")).toString(),
                        ds.value(QStringLiteral("QNotes")).toString());
    // The box opens as an editor, but the memo accepts typing only with the right to change notes.
    box->memo()->setReadOnly(!m_rights.canChangeNotes());
    // The text as shown is kept so that saveNotes writes only when the user changed it.
    m_notesShown = box->memo()->toPlainText();
    m_notesId = id;
    m_editing = true;
}

bool QuoteEditController::eventFilter(QObject* watched, QEvent* event)
{
    NotesBox* box = m_grid.notesBox();
    if (box && watched == box->memo()) {
        // Escape hands focus back to the grid; the memo's focus-out that follows runs notesLeft.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_grid.view().setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (event->type() == QEvent::FocusOut && m_notesId > 0 && box->doneButton()->isVisible()) {
            QWidget* now = QApplication::focusWidget();
            // Focus moving to "Done" is skipped here because its click handler calls notesLeft
            // itself, which avoids a second save.
            if (now != box->doneButton())
                notesLeft();
        }
    }
    return QObject::eventFilter(watched, event);
}

void QuoteEditController::notesLeft()
{
    NotesBox* box = m_grid.notesBox();
    if (!box || m_notesId <= 0)
        return;
    // The text and the row focused now are captured at once; the save itself waits for the queued
    // SaveNotes.
    m_notesText = box->memo()->toPlainText();
    m_notesReturnId = focusedId();
    m_editing = false;
    postMessage(msg::SaveNotes);
}

void QuoteEditController::saveNotes()
{
    // The id is cleared first, so a second queued SaveNotes finds 0 and does nothing.
    const qint64 id = std::exchange(m_notesId, 0);
    // With the connection closed nothing is saved.
    if (m_hooks.connectionOpen && !m_hooks.connectionOpen())
        return;
    QuoteEditor* ed = editor();
    if (!ed || id <= 0)
        return;
    // Notes left as shown stay as stored: the box gives line breaks and blanks back its own way.
    if (m_rights.canChangeNotes() && m_notesText != m_notesShown)
        ed->setNotes(id, m_notesText);
    if (m_notesReturnId > 0)
        m_grid.view().locateKey(m_notesReturnId);
    m_grid.view().setFocus(Qt::OtherFocusReason);
}

// ---- the context menu ------------------------------------------------------------------------

void QuoteEditController::recordSelection()
{
    // Captured when the menu is built, so the menu's commands act on the quotes chosen then, even
    // if focus moves before a command runs.
    m_focusedAtMenu = focusedId();
    m_selectedIds.clear();
    for (const qint64 key : m_grid.view().selectedKeys())
        if (key > 0)
            m_selectedIds << key;
    // With nothing selected the focused quote counts as the selection.
    if (m_selectedIds.isEmpty() && m_focusedAtMenu > 0)
        m_selectedIds << m_focusedAtMenu;
}

QMenu* QuoteEditController::popupMenu()
{
    recordSelection();
    // The menu is created once and cleared and refilled on each opening, so captions and enabled
    // states reflect the current selection.
    if (!m_menu) {
        m_menu = new QMenu(m_window);
        m_menu->setObjectName(QStringLiteral("PopupMenuGrid"));
    }
    m_menu->clear();
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const int n = static_cast<int>(m_selectedIds.size());
    const bool commands = m_rights.showsEditCommands();
    item(m_menu, "mnuPopUpAddQuote", QStringLiteral("Add Quote"), [this] {
        addQuote();
    })->setVisible(commands);
    // The caption counts the quotes: "Delete Quote" for 0 or 1, "Delete 3 Quotes" for 3.
    QAction* del = item(m_menu, "mnuPopUpDeleteQuote",
                        QStringLiteral("Delete ") + (n < 2 ? QStringLiteral("Quote")
                                                           : QString::number(n) + QStringLiteral(" Quotes")),
                        [this] { deleteQuotes(); });
    del->setVisible(commands);
    del->setEnabled(n >= 1);
    QAction* note =
        item(m_menu, "mnuPopUpEditNote", QStringLiteral("Edit Note"), [] { postMessage(msg::OpenNotes); });
    note->setVisible(commands);
    note->setEnabled(n >= 1);

    // "Win Status": only for a quote received and completed.
    int status = 0;
    bool dated = false;
    if (QuoteEditor* ed = editor(); ed && m_focusedAtMenu > 0 && ed->locate(m_focusedAtMenu)) {
        const Dataset& ds = ed->quotes();
        // Both the branch-received and completed dates must be set for the submenu to be enabled;
        // the quote's stored status is the item checked.
        dated = !ds.isNull(QStringLiteral("QuoteBranchRecd")) && !ds.isNull(QStringLiteral("QuoteCompleted"));
        status = ds.value(QStringLiteral("QWinStatus")).toInt();
    }
    m_winStatusMenu = m_menu->addMenu(dated ? QStringLiteral("Win Status")
                                            : QStringLiteral("Win Status (no Completed date)"));
    m_winStatusMenu->menuAction()->setObjectName(QStringLiteral("mnuPopUpWinStatus"));
    m_winStatusMenu->setEnabled(dated);
    for (const auto& s : kWinStatusItems) {
        const int code = s.code;
        QAction* a =
            item(m_winStatusMenu, s.name, statusCaption(code), [this, code] { chooseWinStatus(code); });
        a->setCheckable(true);
        a->setChecked(code == status);
    }
    item(m_menu, "mnuPopUpAccounts", QStringLiteral("Account selection"), [this] {
        if (m_hooks.accounts)
            m_hooks.accounts();
    });
    item(m_menu, "mnuPopUpJOVdetails", QStringLiteral("JOV details"), [this] {
        if (m_hooks.details)
            m_hooks.details();
    });
    item(m_menu, "mnuPopUpTransfertoXLS", QStringLiteral("Transfer to XLS"), [this] {
        if (m_hooks.transferToXls)
            m_hooks.transferToXls();
    });
    return m_menu;
}

void QuoteEditController::showPopupMenu(const QPoint& globalPos, bool overRow, int rowBottom)
{
    QMenu* menu = popupMenu();
    // The menu opens 20 px right of the click; over a row it is at the row's bottom edge,
    // elsewhere 4 px below the content top.
    const QPoint at(globalPos.x() + 20, overRow ? rowBottom : rowBottom + 4);
    menu->popup(at);
}

void QuoteEditController::chooseWinStatus(int code)
{
    // Acts on the quote focused when the menu was opened, not the one focused now.
    const qint64 id = m_focusedAtMenu;
    if (id <= 0)
        return;
    const bool daywork = code == schema::Daywork;
    // SetDaywork is queued before SetWinStatus: the flag is set for Daywork and cleared for every
    // other status.
    postMessage(msg::SetDaywork, id, daywork ? 1 : 0);
    postMessage(msg::SetWinStatus, id, code);
    if (code == schema::Other)
        postMessage(msg::OpenNotes);
}

// ---- commands -------------------------------------------------------------------------------

void QuoteEditController::addQuote()
{
    QuoteEditor* ed = editor();
    if (!ed)
        return;
    Dataset& ds = ed->quotes();
    const QuoteViewState& state = m_view.state();
    BandedGridView& view = m_grid.view();
    view.setUpdatesEnabled(false);
    const QString primaryField = state.primaryDateField();
    const QString primaryName = state.primaryDateName();

    QVariant focusedPrimary;
    const bool empty = ds.recordCount() == 0;
    if (!empty && ed->locate(focusedId()))
        focusedPrimary = ds.value(primaryField);
    // The proposed date comes from the dataset being empty, the focused quote's primary date,
    // today and the view's from and to dates.
    const QDate today = Clock::today();
    const QVariant proposed =
        QuoteAddPlan::proposedDate(empty, focusedPrimary, today, state.from(), state.to());
    const QString text = QuoteAddPlan::proposedText(proposed);

    QuoteEditor::NewQuote quote{m_hooks.location ? m_hooks.location() : QString(),
                                m_hooks.userName ? m_hooks.userName() : QString(),
                                {}};
    bool extend = false;
    if (prompt().alert(QuoteAddPlan::question(primaryName, text), QuoteAddPlan::kDateCaption, Buttons::YesNo,
                       Icon::Question) == Answer::Yes) {
        // On Yes the proposed date is stored, or null when the proposal is the unassigned text.
        quote.values.emplace_back(primaryField, text == QuoteAddPlan::kUnassigned ? QVariant() : proposed);
    } else {
        const bool completion = primaryField == QLatin1String("QuoteCompleted");
        const QVariant kept = completion ? QVariant() : QVariant(Clock::now());
        // On No a completion date stays empty, and any other primary date gets the current time.
        // When that value falls outside the view range the user is told and the To date is later
        // moved to today.
        if (QuoteAddPlan::outOfRange(kept, state.from(), state.to())) {
            prompt().alert(QuoteAddPlan::outOfRangeText(primaryName), QuoteAddPlan::kRangeCaption,
                           Buttons::Ok, Icon::Information);
            extend = true;
        }
    }
    qint64 id = 0;
    try {
        id = ed->add(quote);
    } catch (...) {
        // Updates are turned back on before rethrowing so the grid does not stay frozen.
        view.setUpdatesEnabled(true);
        throw;
    }
    bool changed = extend;
    // Either include option that is off is switched on quietly after a notice, so the new quote is
    // in the view.
    for (ViewOption o : {ViewOption::IncludeUndetermined, ViewOption::IncludeNonCompleted}) {
        if (state.option(o))
            continue;
        prompt().alert(QuoteAddPlan::includeTurnedOnText(includeCaption(o)), QuoteAddPlan::kViewCaption,
                       Buttons::Ok, Icon::Information);
        m_view.setOptionQuietly(o, true);
        changed = true;
    }
    if (extend)
        m_view.setToQuietly(today);
    m_addedId = id;
    // Changed view options need the full requery message; otherwise the dataset is requeried here
    // and the new quote located.
    if (changed) {
        postMessage(msg::Requery, id);
    } else {
        ds.requery();
        view.locateKey(id);
    }
    view.setUpdatesEnabled(true);
    view.clearSelection();
    const std::vector<int> order = m_grid.columns().visualOrder();
    // Focus goes to the fourteenth column in visual order, when there are more than 13 columns.
    if (order.size() > 13)
        view.setFocusedColumn(order[13]);
    // Id 0 makes postQuote restore the position on m_addedId and focus the grid.
    postMessage(msg::PostPending, 0);
}

void QuoteEditController::deleteQuotes()
{
    QuoteEditor* ed = editor();
    // A copy is taken so the ids stay fixed while the confirmation dialog is open.
    const QList<qint64> ids = m_selectedIds;
    if (!ed || ids.isEmpty())
        return;
    const int n = static_cast<int>(ids.size());
    const QString what = n < 2 ? QStringLiteral("Quote") : QString::number(n) + QStringLiteral(" Quotes");
    if (prompt().alert(QStringLiteral("Are you sure you want to remove the selected ") + what,
                       QStringLiteral("Confirmation"), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_grid.view().setUpdatesEnabled(false);
    try {
        ed->remove(ids);
    } catch (...) {
        m_grid.view().setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    m_grid.view().setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    postMessage(msg::PostPending, 0);
}

void QuoteEditController::refresh()
{
    // With the connection closed a location reload is queued instead of a refresh.
    if (m_hooks.connectionOpen && !m_hooks.connectionOpen()) {
        postMessage(msg::LoadLocation);
        return;
    }
    QuoteEditor* ed = editor();
    if (!ed)
        return;
    // The cell being edited is committed and posted first, so the refresh keeps it; the requery
    // then keeps the focused quote.
    m_grid.view().commitEditing();
    ed->postPending();
    if (m_hooks.refreshData)
        m_hooks.refreshData();
    postMessage(msg::Requery, focusedId());
    postMessage(msg::FocusGrid);
}

} // namespace jov
