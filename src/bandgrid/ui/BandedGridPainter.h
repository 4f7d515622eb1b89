#pragma once

#include "bandgrid/GridStyle.h"

#include <QRect>
#include <QRegion>

class QPainter;

namespace jov {

class BandedGridView;
struct GridFooterRow;

// Paints one frame of a banded grid: the entries in view, the pinned grid footer, the headers
// and the row indicator. Every text and style comes from the plan or the owner's hooks.
class BandedGridPainter
{
public:
    BandedGridPainter(const BandedGridView& view, QPainter& painter);
    // Only the parts of the frame that meet the dirty region are painted.
    void paint(const QRegion& dirty);

    // The filter button at the right of a column header, and its colour while in use.
    static constexpr int kFilterButtonWidth = 12;
    static constexpr unsigned kFilterInUseRgb = 0xff1e5ac8;

private:
    void paintRecord(int entry, int top);
    void paintGroupRow(int entry, int top);
    void paintFooter(int entry, int top);
    void paintHeader();
    void paintIndicator(int entry, int top, int height);
    void paintEmptyText();
    void fillCell(const QRect& r, int colour);
    void drawText(const QRect& r, const QString& text, int flags, int colour, bool bold);
    void drawCheck(const QRect& r, bool on, int colour);
    void drawFilterButton(const QRect& r, bool inUse, int textColour);
    int x(int contentX) const; // content x to viewport x

    const BandedGridView& m_view;
    QPainter& m_p;
    int m_hOffset;
    QRect m_content;
};

} // namespace jov
