#pragma once

#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGridContext.h"
#include "grid/ui/QuoteGridMessages.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QTimer;

namespace jov {
class MessageDispatcher;
class Settings;

class QuoteGrid;
class QuoteHeaderControls;
class ViewOptionsPanel;

// Runs the view options: the controls above the grid and the options panel set the view
// state and cause the refreshes the state needs (requery, regroup, footers and columns
// directly), the grid's messages are handled, the hover timer shows notes, and a click
// anywhere else in the window closes the floating boxes.
class QuoteGridController : public QObject
{
    Q_OBJECT
public:
    // The grid and the header controls are the window's; the options panel is made here as a
    // child of the window.
    QuoteGridController(QuoteGrid& grid, QuoteHeaderControls& header, QWidget* window,
                        QuoteGridContext context, QObject* parent = nullptr);
    ~QuoteGridController() override;

    // Start-up: the state from the settings, the controls set without acting, grouping,
    // columns and the "From" colour applied.
    void start(const Settings& settings);
    // The state back into the settings (written by the window when it closes).
    void store(Settings& settings) const;

    const QuoteViewState& state() const { return m_state; }
    QuoteGridContext& context() { return m_context; }
    ViewOptionsPanel& panel() const { return *m_panel; }
    QuoteGridMessages& messages() { return m_messages; }
    void registerMessages(MessageDispatcher& dispatcher) { m_messages.registerOn(dispatcher); }
    void setHoverTimer(QTimer* timer);

    // Helpers of the view options: a requery at the focused quote, or a reopen keeping it,
    // once the window is started and the quotes are open.
    void requery();
    void regroup();

    // The options panel below "View"; the close-all of the floating boxes.
    void showViewOptions();
    void closeFloatingBoxes();
    // Further boxes that a click elsewhere closes (the start-up view choice).
    void addFloatingBox(QWidget* box);

    // Changes made by commands ("Add Quote"): the state and its controls set without the
    // requeries the user's own changes cause; the command requeries once itself.
    void setOptionQuietly(ViewOption option, bool on);
    void setToQuietly(const QDate& d);

    // The user's actions, as the controls report them.
    void sortByChosen(int index);
    void sortByLeft();
    void recentLastClicked(bool on);
    void fromChanged(const QDate& d);
    void toChanged(const QDate& d);
    void optionToggled(ViewOption option, bool on);
    void includesSet(bool on);
    void restoreHiddenColumns();
    void hoverTimerFired();
    // A saved layout was restored: "Show Times && Notes" follows the columns, the grouping of
    // the view options applies again and the legends are laid out.
    void layoutRestored();

signals:
    // The view state changed (the settings can take it at once).
    void viewStateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool started() const { return m_context.started && m_context.started(); }
    bool quotesOpen() const;
    bool quoteFileOpen() const; // the quotes' connection, whether or not the quotes are open
    qint64 focusedId() const;
    void rebuildQuery();
    void refreshRange();
    void legends();

    QuoteGrid& m_grid;
    QuoteHeaderControls& m_header;
    QPointer<QWidget> m_window;
    QuoteGridContext m_context;
    QuoteViewState m_state;
    QuoteGridMessages m_messages;
    ViewOptionsPanel* m_panel;
    std::vector<QPointer<QWidget>> m_floating;
    QPointer<QTimer> m_hoverTimer;
};

} // namespace jov
