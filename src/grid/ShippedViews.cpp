/*
 * Turns a table of view definitions into layouts of the quote grid and writes them as view files.
 * definitions() maps each view name to the columns it shows and the widths it overrides. layout()
 * starts from the designed grid from QuoteGridColumns::create(), shows only the listed columns and
 * the bands that hold them, puts the listed columns in order and then applies the widths.
 * writeAll() saves one layout for each entry of names() through a SavedViewStore. A name in
 * names() without a definition is written as the unchanged designed grid, so the two lists must be
 * kept in step.
 */
#include "grid/ShippedViews.h"

#include "grid/QuoteGridColumns.h"
#include "grid/SavedViewStore.h"

#include <QDir>

#include <map>

namespace jov {

namespace {

// Larger than any row's column count, so moving a column here puts it last in its band row.
constexpr int kEnd = 1 << 20; // moveColumn clamps: the end of the row

// A view's columns are found by name in layout(), and a name the grid does not have is skipped, so
// a misspelt column simply does not appear.
struct ViewDef
{
    QStringList columns;                // the bands' columns shown, in this order
    std::map<QString, int> widths = {}; // wider than designed
};

// The leading columns of SAnalysis, SAnalysis_Adv, Sales and Sales_Adv; they are prepended, so
// they come first in each of those views' orders.
const QStringList kSalesCustomer = {"colQuoteBranchRecd", "colCompanyName", "colCustomerID", "colProjectName",
                                    "colJobNumber"};

const std::map<QString, ViewDef>& definitions()
{
    // Built once, on the first call, as a function-local static; its keys must match the entries
    // of names().
    static const std::map<QString, ViewDef> defs = {
        {"SAnalysis",
         {kSalesCustomer + QStringList{"colQuoteCompleted", "colWarehouse", "colVeltraneAccountName",
                                       "colQFabSell", "colQFabPercent", "colQLooseSell", "colQLoosePercent",
                                       "colQOverallSell", "colQOverallPercent", "colWinBidAmt",
                                       "colQuoteSalesman", "colStatus"},
          {{"colCompanyName", 110}, {"colProjectName", 160}}}},
        {"SAnalysis_Adv",
         {kSalesCustomer + QStringList{"colQuoteCompleted", "colMainAcct",
                                       "colWarehouse",      "colVeltraneAccountName",
                                       "colQFabCost",       "colQFabSell",
                                       "colQFabPercent",    "colQLooseCost",
                                       "colQLooseSell",     "colQLoosePercent",
                                       "colQOverallSell",   "colQOverallPercent",
                                       "colWinBidAmt",      "colWinDifDollar",
                                       "colWinDifPercent",  "colQuoteRequestedBy",
                                       "colQuoteSalesman",  "colQuoteCompletedPerson",
                                       "colStatus",         "colJobStatus"},
          {{"colCompanyName", 110}, {"colProjectName", 160}}}},
        {"TAnalysis",
         {{"colQuoteBranchRecd", "colQuoteListingRecd", "colQuoteListingCompleted", "colQuoteCompleted",
           "colQuoteBranchRecdTime", "colQuoteListingRecdTime", "colQuoteListingCompletedTime",
           "colQuoteCompletedTime", "colCompanyName", "colProjectName", "colJobNumber", "colWarehouse",
           "colQuoteRecdPerson", "colQuoteRecdListerPerson", "colQuoteListingCompletedPerson",
           "colQuoteCompletedPerson", "colStatus"},
          {{"colQuoteListingRecd", 66}, {"colQuoteListingCompleted", 66}, {"colProjectName", 160}}}},
        {"Ariba",
         {{"colQuoteBranchRecd", "colQuoteCompleted", "colCompanyName", "colCustomerID", "colMainAcct",
           "colProjectName", "colJobNumber", "colBidNumber", "colLooseBidNumber", "colQFabSell",
           "colQLooseSell", "colQOverallSell", "colStatus", "colJobStatus"},
          {{"colBidNumber", 70}, {"colLooseBidNumber", 70}}}},
        {"Sales",
         {kSalesCustomer + QStringList{"colCustPhone", "colQFabSell", "colQLooseSell", "colQOverallSell",
                                       "colQOverallPercent", "colQuoteRequestedBy", "colQuoteSalesman",
                                       "colStatus", "colQuoteFollowup", "colFollowupSalesperson",
                                       "colFollowupSent"},
          {{"colCompanyName", 110}, {"colProjectName", 160}}}},
        {"Sales_Adv",
         {kSalesCustomer +
              QStringList{"colCustPhone", "colMainAcct", "colQFabSell", "colQFabPercent", "colQLooseSell",
                          "colQLoosePercent", "colQOverallSell", "colQOverallPercent", "colWinBidAmt",
                          "colWinDifDollar", "colQuoteRequestedBy", "colQuoteSalesman", "colStatus",
                          "colQuoteFollowup", "colFollowupSalesperson", "colFollowupSent", "colJobStatus"},
          {{"colCompanyName", 110}, {"colProjectName", 160}}}},
        {"Mgrs",
         {{"colQuoteBranchRecd",
           "colQuoteCompleted",
           "colCompanyName",
           "colProjectName",
           "colWarehouse",
           "colVeltraneAccountName",
           "colQFabCost",
           "colQFabSell",
           "colQFabPercent",
           "colQLooseCost",
           "colQLooseSell",
           "colQLoosePercent",
           "colQOverallSell",
           "colQOverallPercent",
           "colWinBidAmt",
           "colQuoteSalesman",
           "colQuoteCompletedPerson",
           "colStatus",
           "colJobStatus",
           "colDaywork"},
          {{"colQOverallSell", 80}, {"colWinBidAmt", 80}}}},
        {"InsideSales",
         {{"colQuoteBranchRecd", "colQuoteListingRecd", "colQuoteCompleted", "colCompanyName",
           "colCustomerID", "colCustPhone", "colProjectName", "colJobNumber", "colQOverallSell",
           "colQuoteRequestedBy", "colQuoteRecdPerson", "colQuoteSalesman", "colStatus", "colQuoteFollowup",
           "colFollowupSalesperson"},
          {{"colCompanyName", 110}, {"colProjectName", 160}, {"colQuoteListingRecd", 66}}}},
    };
    return defs;
}

} // namespace

// The order in which writeAll() writes the views.
const QStringList& ShippedViews::names()
{
    static const QStringList list = {"SAnalysis", "SAnalysis_Adv", "TAnalysis", "Ariba",
                                     "Sales",     "Sales_Adv",     "Mgrs",      "InsideSales"};
    return list;
}

GridColumns ShippedViews::layout(const QString& name)
{
    // Each call starts from a fresh designed grid, so whatever a definition does not name keeps
    // its designed state, and an unknown name returns that grid untouched.
    GridColumns cols = QuoteGridColumns::create();
    const auto it = definitions().find(name);
    if (it == definitions().end())
        return cols;
    const ViewDef& def = it->second;
    // One flag per band, set when any of its columns is made visible; a band with no listed column
    // ends hidden.
    std::vector<bool> bandUsed(cols.bandCount(), false);
    for (int c = 0; c < cols.columnCount(); ++c) {
        GridColumn& col = cols.column(c);
        // Carriers, grouping and the user-captioned columns keep their designed state.
        if (col.tag < 0 || col.place.band < 0)
            continue;
        // An exact, case-sensitive match on the column name.
        col.visible = def.columns.contains(col.name);
        if (col.visible)
            bandUsed[col.place.band] = true;
    }
    for (int b = 0; b < cols.bandCount(); ++b)
        cols.band(b).visible = bandUsed[b];
    // The listed order within each band row.
    for (const QString& name : def.columns) {
        // A negative index means the grid has no such column, and the name is skipped.
        const int c = cols.columnIndex(name);
        if (c < 0)
            continue;
        // The place is copied before the move, which changes it.
        const GridColumnPlace at = cols.column(c).place;
        // Moving each listed column to the end in turn leaves them in listed order: for A, B, C in
        // one row, A goes last, then B after it, then C, so the row ends A, B, C with any unlisted
        // columns ahead of them.
        cols.moveColumn(c, {at.band, at.row, kEnd});
    }
    // Widths are applied after the moves, with each column looked up again by name.
    for (const auto& [name, width] : def.widths) {
        const int c = cols.columnIndex(name);
        if (c >= 0)
            cols.setWidth(c, width);
    }
    return cols;
}

bool ShippedViews::writeAll(const QString& folder, int version)
{
    QDir().mkpath(folder);
    // The folder is made absolute and given a trailing slash before it goes into the store's
    // folder fields.
    const QString program = QDir(folder).absolutePath() + QLatin1Char('/');
    // The store's first two folders both point at the target folder and the third is empty; the
    // version is passed through to the files.
    SavedViewStore store({program, program, QString()}, version);
    bool ok = true;
    for (const QString& name : names())
        ok = store.saveToFile(layout(name), name).ok() && ok;
    return ok;
}

} // namespace jov
