#pragma once

#include "bandgrid/GridColumns.h"

#include <QString>
#include <QStringList>

namespace jov {

// The shared views installed beside the program ("View" + name + ".ini"), each a layout of the
// quote grid made for its readers. The build writes them with the same store the view panel
// uses, so they always match the grid they are restored into.
class ShippedViews
{
public:
    static const QStringList& names(); // "SAnalysis", "SAnalysis_Adv", "TAnalysis", ...
    // The layout of one view; the designed grid for an unknown name.
    static GridColumns layout(const QString& name);
    // Writes every view into the folder; false when one could not be written.
    static bool writeAll(const QString& folder, int version);
};

} // namespace jov
