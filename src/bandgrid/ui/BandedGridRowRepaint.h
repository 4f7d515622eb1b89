#pragma once

#include "bandgrid/GridStyle.h"

#include <QRegion>
#include <QString>

#include <vector>

namespace jov {

class BandedGridView;

// What one posted row changes on screen: the row itself, the group rows and group footers
// whose texts changed and the grid footer when its figures did. Taken before the plan takes in
// the row's new values; region() afterwards gives the lines in view to repaint, and no others.
class BandedGridRowRepaint
{
public:
    BandedGridRowRepaint(const BandedGridView& view, int row);
    QRegion region() const;

private:
    struct Owner
    {
        int group = -1; // -1: the grid footer
        QString groupText;
        GridCellStyle groupStyle;
        std::vector<QString> footer; // by column
        bool rowChanged = false;     // the group row's text or look
        bool footerChanged = false;  // a figure of its footer
    };
    void read(Owner& owner) const;

    const BandedGridView& m_view;
    int m_row;
    std::vector<Owner> m_owners;
};

} // namespace jov
