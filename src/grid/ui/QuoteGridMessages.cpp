/*
 * Connects posted message numbers to grid actions: requery at a quote, reopen keeping it, restore
 * the position, focus, the options panel, and money and date widths. Quotes are reopened with the
 * statement built from the shared view state, and afterwards the given quote or the first record
 * gets focus. The state and context are references owned by the controller.
 */
#include "grid/ui/QuoteGridMessages.h"

#include "base/MessageDispatcher.h"
#include "data/QuoteReload.h"
#include "db/Dataset.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGrid.h"

namespace jov {

QuoteGridMessages::QuoteGridMessages(QuoteGrid& grid, const QuoteViewState& state,
                                     const QuoteGridContext& context)
    : m_grid(grid), m_state(state), m_context(context)
{
}

const std::vector<int>& QuoteGridMessages::numbers()
{
    // The list is built once, on the first call, and shared by every later call.
    static const std::vector<int> list{msg::Requery,       msg::ReopenKeepQuote, msg::RestorePosition,
                                       msg::FocusGrid,     msg::ShowViewOptions, msg::MoneyColumnWidth,
                                       msg::DateTimeWidths};
    return list;
}

void QuoteGridMessages::registerOn(MessageDispatcher& d)
{
    d.setHandler(msg::Requery, [this](const MessageEvent& m) { requeryAt(m.wParam()); });
    d.setHandler(msg::ReopenKeepQuote, [this](const MessageEvent& m) { reopenKeepingQuote(m.wParam()); });
    d.setHandler(msg::RestorePosition, [this](const MessageEvent& m) {
        // wParam carries the quote id and lParam the top entry to scroll back to.
        m_grid.restorePosition(m.wParam(), static_cast<int>(m.lParam()));
    });
    d.setHandler(msg::FocusGrid,
                 [this](const MessageEvent&) { m_grid.view().setFocus(Qt::OtherFocusReason); });
    d.setHandler(msg::ShowViewOptions, [this](const MessageEvent&) {
        if (m_showViewOptions)
            m_showViewOptions();
    });
    d.setHandler(msg::MoneyColumnWidth, [this](const MessageEvent&) { m_grid.applyMoneyWidth(); });
    d.setHandler(msg::DateTimeWidths,
                 [this](const MessageEvent& m) { m_grid.copyDateTimeWidths(m.wParam() == 1); });
}

Dataset* QuoteGridMessages::quotes() const
{
    Dataset* ds = m_context.quotes ? m_context.quotes() : nullptr;
    // Null when there is no hook, no dataset, no connection, or connectionOpen is missing or
    // false.
    if (!ds || !ds->connection() || !m_context.connectionOpen || !m_context.connectionOpen())
        return nullptr;
    return ds;
}

bool QuoteGridMessages::reopenWithStatement()
{
    Dataset* ds = quotes();
    if (!ds)
        return false;
    // Without a location hook the statement is built with an empty location.
    const QString location = m_context.location ? m_context.location() : QString();
    // The grouping is applied before the reload, so the returned rows are grouped once.
    m_grid.applyViewState(m_state);
    const QuoteReload::Result r =
        QuoteReload::run(*ds, m_state.statement(ds->connection()->dialect(), location));
    // statementBuilt gets the text before any error is thrown, so the failing statement still
    // reaches it.
    if (m_context.statementBuilt)
        m_context.statementBuilt(r.text);
    if (r.error)
        throw *r.error;
    return r.ok;
}

void QuoteGridMessages::focusQuote(qint64 id)
{
    // An id of 0, or one that is not found, focuses the first Record entry. When there are no
    // records, focus stays as it is.
    if (id != 0 && m_grid.view().locateKey(id))
        return;
    const GridLayoutPlan& plan = m_grid.view().plan();
    for (int e = 0; e < plan.entryCount(); ++e) {
        if (plan.entry(e).kind == GridEntryKind::Record) {
            m_grid.view().setFocusedEntry(e);
            return;
        }
    }
}

void QuoteGridMessages::requeryAt(qint64 id)
{
    if (!quotes())
        return;
    const int top = m_grid.view().topEntry();
    // A failed reopen stops here, so legends, focus and position stay as they were.
    if (!reopenWithStatement())
        return;
    if (m_context.layoutLegends)
        m_context.layoutLegends();
    focusQuote(id);
    postMessage(msg::RestorePosition, id, top);
}

void QuoteGridMessages::reopenKeepingQuote(qint64 id)
{
    Dataset* ds = quotes();
    // A dataset that was never given a statement is not reopened.
    if (!ds || ds->statement().isEmpty())
        return;
    const int top = m_grid.view().topEntry();
    m_grid.applyViewState(m_state);
    {
        // One rebuild of the grid once the quotes are back, also when they fail to open.
        struct Held
        {
            explicit Held(Dataset& d) : ds(d) { ds.disableControls(); }
            ~Held() { ds.enableControls(); }
            Dataset& ds;
        } held(*ds);
        ds->close();
        ds->open();
        ds->first();
    }
    focusQuote(id);
    postMessage(msg::RestorePosition, id, top);
}

} // namespace jov
