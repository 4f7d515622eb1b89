#pragma once

#include "data/QuoteQuery.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace jov {
class Connection;
}

namespace jov {

struct OutputNames
{
    QString pdf;
    QString xls;
};

// The rules of the report options window that need no window: output names, the chosen file
// name, the warehouse list and the heights that follow from it.
class ReportWindowRules
{
public:
    static constexpr int kWidth = 515;
    static constexpr int kHeight = 232;
    static constexpr int kWarehouseRowsShown = 16;

    // "JOV.pdf" and "JOV.XLS" in the program folder, or in the user's data folder when the
    // program runs from a network folder.
    static OutputNames defaultNames(const QString& programFolder, const QString& dataFolder,
                                    bool networkProgram);

    // A picked file keeps its name when it ends in the extension ("pdf" or "xls", any case);
    // otherwise its folder with the default name ("JOV.pdf", "JOV.XLS") is taken.
    static QString chosenName(const QString& picked, const QString& extension, const QString& defaultName);

    // The warehouse group box and the window while the warehouse list shows.
    static int warehouseGroupHeight(int items) { return std::min(items, kWarehouseRowsShown) * 13 + 22; }
    static int windowHeightWithWarehouses(int items) { return warehouseGroupHeight(items) + 192; }

    // The distinct warehouses of the quotes the main window selects (its condition without
    // the location filter), in order.
    static QStringList warehouses(Connection& connection, const SqlStatement& condition);
    // Every warehouse starts checked when "Checked.xxx" lies in the program folder.
    static bool warehousesStartChecked(const QString& programFolder);
};

} // namespace jov
