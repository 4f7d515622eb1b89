/*
 * Answers whether the user may edit a quote column or field, from the rights flags and the
 * cost-from-sell-and-margin mode. Name and field lookups use one shared GridColumns built once
 * from QuoteGridColumns::create, and each check ends in canEditColumn(const GridColumn&), which
 * applies the rules in a fixed order. showsNonEditableHeader marks two always read-only columns
 * and the derived side of the cost and margin pair.
 */
#include "grid/QuoteEditRights.h"

#include "bandgrid/GridColumns.h"
#include "grid/QuoteGridColumns.h"

#include <QSet>

namespace jov {

namespace {

bool in(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

bool isMilestoneColumn(const QString& name)
{
    return in(name, {"colQuoteBranchRecd", "colQuoteListingRecd", "colQuoteListingCompleted",
                     "colQuoteCompleted", "colQuoteBranchRecdTime", "colQuoteListingRecdTime",
                     "colQuoteListingCompletedTime", "colQuoteCompletedTime"});
}

bool isNeverEditable(const QString& name)
{
    return in(name, {"colVeltraneAccountName", "colQOverallSell", "colQOverallPercent", "colFollowupSent"});
}

bool isCostColumn(const QString& name)
{
    return in(name, {"colQFabCost", "colQLooseCost"});
}
bool isMarginColumn(const QString& name)
{
    return in(name, {"colQFabPercent", "colQLoosePercent"});
}

const GridColumns& quoteColumns()
{
    static const GridColumns columns = QuoteGridColumns::create();
    return columns;
}

} // namespace

QuoteEditRights QuoteEditRights::unrestricted(bool costFromSellAndMargin)
{
    return QuoteEditRights(true, true, true, false, costFromSellAndMargin);
}

bool QuoteEditRights::canEditColumn(const QString& columnName) const
{
    const GridColumns& columns = quoteColumns();
    const int c = columns.columnIndex(columnName);
    // An unknown column name gives -1 and so false.
    return c >= 0 && canEditColumn(columns.column(c));
}

bool QuoteEditRights::canEditColumn(const GridColumn& column) const
{
    const QString& name = column.name;
    // These checks come before any role: when canEditCells is false, when the column has no
    // editor, or when it is computed, the answer is no even for a system administrator.
    if (!canEditCells() || column.editor == GridEditorKind::None || isNeverEditable(name))
        return false;
    if (isMilestoneColumn(name))
        return m_sysAdmin;
    if (name == QLatin1String("colDateReqd"))
        return m_manager || m_sysAdmin;
    // Costs and margins are editable in opposite modes: with costFromSell the margins are typed
    // and the costs derived, otherwise the reverse.
    if (isCostColumn(name))
        return !m_costFromSell;
    if (isMarginColumn(name))
        return m_costFromSell;
    return true;
}

bool QuoteEditRights::canEditField(const QString& fieldName) const
{
    const GridColumns& columns = quoteColumns();
    for (int c = 0; c < columns.columnCount(); ++c) {
        const GridColumn& col = columns.column(c);
        // Field names match without regard to case; a field shown by several columns is editable
        // when any one of them is.
        if (col.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && canEditColumn(col))
            return true;
    }
    return false;
}

bool QuoteEditRights::showsNonEditableHeader(const QString& columnName) const
{
    if (in(columnName, {"colVeltraneAccountName", "colFollowupSent"}))
        return true;
    // The derived side of the pair: the costs when they come from sell and margin, else the margins.
    return m_costFromSell ? isCostColumn(columnName) : isMarginColumn(columnName);
}

} // namespace jov
