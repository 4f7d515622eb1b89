#pragma once

#include "grid/ui/QuoteGridContext.h"

#include <QtGlobal>

#include <functional>
#include <vector>

namespace jov {
class MessageDispatcher;
class MessageEvent;
class Dataset;

class QuoteGrid;
class QuoteViewState;

// The main window's messages that act on the quote grid: requery at a quote (0x402), reopen
// keeping a quote (0x4CF), restore the grid position (0x441), focus the grid (0x411), show
// the view options again (0x47E), the money columns' width (0x47B) and the date/time widths
// (0x478).
class QuoteGridMessages
{
public:
    QuoteGridMessages(QuoteGrid& grid, const QuoteViewState& state, const QuoteGridContext& context);

    void registerOn(MessageDispatcher& dispatcher);
    // The message numbers registerOn() handles.
    static const std::vector<int>& numbers();
    // 0x47E: opens the options panel again (the owner knows whether the window is visible).
    void setShowViewOptions(std::function<void()> show) { m_showViewOptions = std::move(show); }

    // The quotes dataset when it and its connection are open enough to be reloaded.
    Dataset* quotes() const;

    // 0x402: the statement built again from the view state, the quotes reopened, the quote
    // with that ID focused (else the first), the grouping applied, the position restored.
    void requeryAt(qint64 id);
    // 0x4CF: the same without building the statement again.
    void reopenKeepingQuote(qint64 id);
    // Builds the statement from the view state and reopens the quotes with it; an error
    // leaves them closed and is raised for the error filter.
    bool reopenWithStatement();

private:
    void focusQuote(qint64 id);

    QuoteGrid& m_grid;
    const QuoteViewState& m_state;
    const QuoteGridContext& m_context;
    std::function<void()> m_showViewOptions;
};

} // namespace jov
