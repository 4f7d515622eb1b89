#pragma once

// Quotes whose texts, dates and figures are hostile: SQL and header injection, quotes and
// semicolons, right-to-left text, emoji and combining marks, control characters, empty texts,
// columns filled to their width, a 1 MB note, the first and last dates and the largest figures.
//
//   const QList<qint64> ids = HostileQuotes::write(db(), QStringLiteral("T1"));
//   EXPECT_EQ(HostileQuotes::differences(db()), QStringList());
//   EXPECT_EQ(HostileQuotes::missingTables(db()), QStringList());
//
// The quotes are written as the program writes them: a dataset over the quote columns with the
// posting rules as its before-post hook. Each quote is known by its JobID ("HOSTILE-<n>"), so
// its texts can be found again in another file after a merge or a copy.

#include "data/QuoteRulesContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>
#include <utility>
#include <vector>

namespace jov {
class Connection;
}

namespace jov::test {

// The posting rules' context without holidays or regions.
struct PlainRulesContext : QuoteRulesContext
{
    bool costFromSellAndMargin() const override { return false; }
    bool bulkMode() const override { return false; }
    int holidaysInUse(int, int) override { return 0; }
    QString regionOf(const QString&) override { return QString(); }
};

class HostileQuotes
{
public:
    struct Text
    {
        QString name;
        QString value;
    };
    using Values = std::vector<std::pair<QString, QVariant>>;
    struct Quote
    {
        QString name;
        QString jobId;
        Values values; // everything the quote is written with, and checked against
    };

    // The hostile texts, one quote each.
    static const std::vector<Text>& texts();
    static const QString& text(const QString& name);
    // One mebibyte of mixed lines (built once).
    static const QString& bigNote();

    // The text columns every text quote fills, and their widths on the server (0: unlimited).
    static const std::vector<std::pair<QString, int>>& textColumns();
    // The text cut to at most width characters (code points, as the server counts them).
    static QString fitted(const QString& text, int width);

    // The largest figure a money column holds: ±999,999,999.99 in a quote file; the server's
    // numeric(9,2) columns end at ±9,999,999.99.
    static double largestMoney(bool server);
    static const QDateTime& firstDate(); // 1899-12-30 00:00, day 0
    static const QDateTime& lastDate();  // 9999-12-31 23:59:59

    // Every quote: one per text, the 1 MB notes, full-width columns, and the two extremes
    // (dates but the primary one at the first or last date, the money at its limit; day 0 is
    // left out of the milestones, where it means a time typed without a date).
    // The primary date ("QuoteBranchRecd") lies in March 2026, one quote a day from the 2nd.
    static std::vector<Quote> quotes(bool server, const QString& warehouse);
    static QString jobId(int index)
    {
        return QStringLiteral("HOSTILE-%1").arg(index, 2, 10, QLatin1Char('0'));
    }

    // Writes every quote; returns their IDs in the order of quotes().
    static QList<qint64> write(Connection& db, const QString& warehouse);
    // The quote's ID by its fixture name; 0 when it is not in the file.
    static qint64 idOf(Connection& db, const QString& name);

    // What the file holds differently from the fixture, one line per column ("rtl/Project Name:
    // ..."), quotes found by JobID; only the columns listed (all when empty).
    static QStringList differences(Connection& db, const QStringList& columns = {});
    // The quote tables the file should hold and cannot read.
    static QStringList missingTables(Connection& db);
    // The value as the fixture wrote it, of the named quote.
    static QVariant value(bool server, const QString& name, const QString& column);

    // A list as the test output shows it: one item a line.
    static std::string lines(const QStringList& list) { return list.join(QLatin1Char('\n')).toStdString(); }
};

} // namespace jov::test
