#pragma once

#include <QString>

namespace jov {

struct GridColumn;

// Who may change what in the quote grid: the user's levels, the location's view-only mark and
// the option that derives costs from sell and margin decide, column by column.
class QuoteEditRights
{
public:
    QuoteEditRights() = default;
    QuoteEditRights(bool admin, bool manager, bool sysAdmin, bool viewOnly, bool costFromSellAndMargin)
        : m_admin(admin), m_manager(manager), m_sysAdmin(sysAdmin), m_viewOnly(viewOnly),
          m_costFromSell(costFromSellAndMargin)
    {
    }
    // Everything editable that any user could edit (console tool with --admin).
    static QuoteEditRights unrestricted(bool costFromSellAndMargin);

    bool anyLevel() const { return m_admin || m_manager || m_sysAdmin; }
    bool costFromSellAndMargin() const { return m_costFromSell; }

    // Typing into cells at all: a level and a location that is not view-only.
    bool canEditCells() const { return anyLevel() && !m_viewOnly; }
    // One column of the quote grid, by its name ("colQFabCost"); columns without an editor never.
    bool canEditColumn(const QString& columnName) const;
    bool canEditColumn(const GridColumn& column) const;
    // A quote field ("QFabCost"): some grid column showing it can be edited.
    bool canEditField(const QString& fieldName) const;
    // Shown with the black "not editable" header: the derived side of the cost/margin pairs
    // and the columns never edited.
    bool showsNonEditableHeader(const QString& columnName) const;

    // "Add Quote", "Delete Quote", "Edit Note" in the grid's menu, and typing into the notes.
    bool showsEditCommands() const { return anyLevel(); }
    bool canChangeNotes() const { return anyLevel(); }
    // Typing searches the grid: always without a level, else as the user's option says.
    bool incrementalSearch(bool adminIncSearchOption) const { return !anyLevel() || adminIncSearchOption; }
    // The menu option "Incremental Search ..." is offered.
    bool offersIncrementalSearchOption() const { return anyLevel() && !m_viewOnly; }

private:
    bool m_admin = false;
    bool m_manager = false;
    bool m_sysAdmin = false;
    bool m_viewOnly = false;
    bool m_costFromSell = false;
};

} // namespace jov
