/*
 * Records, before a row's values are posted, every text that row can change: the grid footer, as
 * group -1, and the row's group at each grouping level. region() reads the same texts again into a
 * copy and compares them with the record. It then walks the entries in view from the top and
 * collects the record for the row, plus each group row and footer whose owner changed. The object
 * must be built before the plan takes in the new values, and region() called after.
 */
#include "bandgrid/ui/BandedGridRowRepaint.h"

#include "bandgrid/GridColumns.h"
#include "bandgrid/ui/BandedGridView.h"

namespace jov {

BandedGridRowRepaint::BandedGridRowRepaint(const BandedGridView& view, int row) : m_view(view), m_row(row)
{
    const GridLayoutPlan& plan = view.plan();
    // The first owner always stands for the grid footer, so its group stays -1.
    m_owners.push_back(Owner{});
    for (int level = 0; level < plan.levelCount(); ++level) {
        // A level where the row has no group (g < 0) adds no owner.
        const int g = plan.groupOfRow(row, level);
        if (g >= 0) {
            Owner o;
            o.group = g;
            m_owners.push_back(o);
        }
    }
    for (Owner& o : m_owners)
        read(o);
}

void BandedGridRowRepaint::read(Owner& owner) const
{
    const GridLayoutPlan& plan = m_view.plan();
    if (owner.group >= 0) {
        owner.groupText = plan.groupText(owner.group);
        owner.groupStyle = plan.groupStyle(owner.group);
    }
    const int columns = m_view.columns() ? m_view.columns()->columnCount() : 0;
    owner.footer.resize(size_t(columns));
    for (int c = 0; c < columns; ++c)
        owner.footer[size_t(c)] = plan.footerText(owner.group, c);
}

QRegion BandedGridRowRepaint::region() const
{
    // The comparison runs on a copy, so the stored record is left as it is.
    std::vector<Owner> owners = m_owners;
    for (size_t i = 0; i < owners.size(); ++i) {
        read(owners[i]);
        owners[i].rowChanged =
            owners[i].groupText != m_owners[i].groupText || !(owners[i].groupStyle == m_owners[i].groupStyle);
        owners[i].footerChanged = owners[i].footer != m_owners[i].footer;
    }
    // A group that is not among the owners never counts as changed.
    auto changed = [&owners](int group, bool footer) {
        for (const Owner& o : owners) {
            if (o.group == group)
                return footer ? o.footerChanged : o.rowChanged;
        }
        return false;
    };

    const GridLayoutPlan& plan = m_view.plan();
    const QRect content = m_view.contentArea();
    const int width = m_view.viewport()->width();
    QRegion out;
    for (int e = std::max(0, m_view.topEntry()); e >= 0 && e < plan.entryCount(); ++e) {
        const int top = m_view.entryTop(e);
        // A pinned grid footer gets a top of content.bottom() + 1 from entryTop, so it also ends
        // the loop.
        if (top > content.bottom())
            break;
        const GridPlanEntry& entry = plan.entry(e);
        bool dirty = false;
        switch (entry.kind) {
        case GridEntryKind::Record:
            dirty = entry.index == m_row;
            break;
        case GridEntryKind::GroupRow:
            dirty = changed(entry.index, false);
            break;
        case GridEntryKind::GroupFooter:
            dirty = changed(entry.index, true);
            break;
        case GridEntryKind::GridFooter:
            dirty = changed(-1, true);
            break;
        }
        if (dirty)
            out += QRect(0, top, width, m_view.entryHeight(e)).intersected(content);
    }
    // The pinned footer lies below the content area, where the loop never reaches, so it is added
    // here.
    if (m_view.gridFooterPinned() && changed(-1, true))
        out += QRect(0, content.bottom() + 1, width, m_view.footerHeight());
    return out;
}

} // namespace jov
