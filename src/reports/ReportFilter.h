#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

namespace jov {

// One condition of the grid's column filter as SQL: a fragment over quoted, whitelisted
// column names with "?" marks, and the values bound to them in order.
struct ReportCondition
{
    QString sql;
    QVariantList params;
};

// The grid's column filter as the reports take it: its conditions (joined by AND) and the
// text the user reads ("QuoteCompleted > '01/15/2024'").
struct ReportFilter
{
    bool active = false;
    QString text;
    std::vector<ReportCondition> conditions;

    bool applies() const { return active && !conditions.empty(); }
};

// The date rule the quote files' text filters follow: each date comparison's column becomes
// Int(column) and the first quoted date after it its day number:
//   QuoteCompleted > '01/15/2024'  ->  Int(QuoteCompleted) > 45306
QString jetDateRule(const QString& filterText);

} // namespace jov
