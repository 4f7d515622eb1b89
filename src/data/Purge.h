#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace jov {

class Connection;

// "Purge old data": removes the quotes shipped, or to be shipped, before a cutoff about N
// months before today. Quotes that never shipped and were never scheduled stay.
class Purge
{
public:
    static constexpr int kMinimumMonths = 12;
    static constexpr int kDefaultMonths = 14;

    // The months to keep from the input box's answer (its leading integer); std::nullopt
    // when it is below the minimum or no number.
    static std::optional<int> monthsToKeep(const QString& answer);
    // The cutoff day number: from the last day of the previous month, the lengths of the N
    // months walked back are added up and taken from today.
    static int cutoffDay(const QDate& today, int months);
    // Deletes in one transaction and returns the number of quotes removed. location: the
    // current location code in server mode (only its quotes are removed), else empty.
    // Throws jov::Error (nothing removed).
    static int run(Connection& quotes, int cutoffDay, const QString& location = QString());
    static int countQuotes(Connection& quotes, const QString& location = QString());
};

} // namespace jov
