#pragma once

#include <QDate>
#include <QString>

namespace jov {

struct GridGroupInfo;
struct QuotePrimaryDate;

// The texts of the quote grid's group rows.
namespace QuoteGroupText {

// Day groups: "Monday 3/10"; quotes without the primary date: "Unassigned Quote Recd Date".
QString day(const GridGroupInfo& info, const QuotePrimaryDate& primary);
// Week groups (the value is the Sunday ending the week):
// "Week Quote Received : 3/10 through 3/16/2014"; without a date:
// "Quote Received date not yet assigned".
QString week(const GridGroupInfo& info, const QuotePrimaryDate& primary);

// The same from the group's date (invalid: no date).
QString day(const QDate& date, const QuotePrimaryDate& primary);
QString week(const QDate& weekKey, const QuotePrimaryDate& primary);

} // namespace QuoteGroupText
} // namespace jov
