#pragma once

#include <QString>

namespace jov {

// The quote details window's live margins, from the texts typed into its four cost and sell
// editors: "Fab %", "Loose %" and "Overall %".
struct QuoteDetailsMargins
{
    QString fab;
    QString loose;
    QString overall;

    static QuoteDetailsMargins from(const QString& fabCost, const QString& fabSell, const QString& looseCost,
                                    const QString& looseSell);
    // "0" within 0.001 of zero, otherwise the value plus 0.001 with one decimal.
    static QString marginText(double percent);
};

} // namespace jov
