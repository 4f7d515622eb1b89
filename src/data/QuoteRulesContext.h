#pragma once

#include <QString>

namespace jov {

// What the posting rules read besides the row: two switches, the holidays and the regions of
// the locations. Tests give their own.
class QuoteRulesContext
{
public:
    virtual ~QuoteRulesContext() = default;

    // Costs follow from sell and margin (else margins follow from cost and sell).
    virtual bool costFromSellAndMargin() const = 0;
    // Many rows are being rewritten: posts do not count as changes.
    virtual bool bulkMode() const = 0;
    // How many days from firstDay to lastDay (day numbers, both included) are holidays in use.
    virtual int holidaysInUse(int firstDay, int lastDay) = 0;
    // The region of a location code (already padded); "" when the code is unknown.
    virtual QString regionOf(const QString& code) = 0;
};

} // namespace jov
