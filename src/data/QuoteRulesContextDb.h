#pragma once

#include "data/QuoteRulesContext.h"

#include <QObject>
#include <QString>

#include <vector>

namespace jov {

class Dataset;
class Dialect;

// The posting rules' context over the holidays and locations datasets the data module keeps
// open. A closed dataset is opened with its usual statement on first use. Lookups that fail
// count as no holiday and no region: the rules never refuse a post.
class QuoteRulesContextDb : public QuoteRulesContext
{
public:
    QuoteRulesContextDb(Dataset& holidays, Dataset& branches);

    void setCostFromSellAndMargin(bool on) { m_costFromSell = on; }
    void setBulkMode(bool on) { m_bulk = on; }
    bool costFromSellAndMargin() const override { return m_costFromSell; }
    bool bulkMode() const override { return m_bulk; }
    int holidaysInUse(int firstDay, int lastDay) override;
    // Moves the locations dataset to the code's row, unless it stands there already.
    QString regionOf(const QString& code) override;

    // "Holidays.mdb" in date order.
    static QString holidaysStatement();
    // The locations that carry regions: satellites left out.
    static QString branchesStatement(const Dialect& dialect);

private:
    void readHolidays();

    Dataset& m_holidays;
    Dataset& m_branches;
    bool m_costFromSell = false;
    bool m_bulk = false;
    bool m_holidaysRead = false;
    std::vector<int> m_inUse; // sorted day numbers
    QObject m_watch;          // owns the connections that drop the holiday list when the rows change
};

} // namespace jov
