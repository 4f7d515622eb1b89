#pragma once

#include "data/QuoteRulesContext.h"

#include <QMap>

#include <algorithm>
#include <vector>

// A context for the posting rules without any database: holidays and regions given in memory.
struct FakeRulesContext : jov::QuoteRulesContext
{
    bool costFromSell = false;
    bool bulk = false;
    std::vector<int> holidays; // day numbers of holidays in use
    QMap<QString, QString> regions;

    bool costFromSellAndMargin() const override { return costFromSell; }
    bool bulkMode() const override { return bulk; }
    int holidaysInUse(int firstDay, int lastDay) override
    {
        return static_cast<int>(std::count_if(holidays.begin(), holidays.end(),
                                              [&](int d) { return d >= firstDay && d <= lastDay; }));
    }
    QString regionOf(const QString& code) override { return regions.value(code); }
};
