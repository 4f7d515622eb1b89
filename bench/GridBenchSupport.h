#pragma once

// What the quote-grid benchmarks share: the median of their readings, a quote file with the
// grouping dates filled, and a grid over every quote of a file as the main window shows it.

#include "db/Connection.h"
#include "db/Dataset.h"
#include "grid/QuoteViewState.h"
#include "grid/ui/QuoteGrid.h"
#include "grid/ui/QuoteGridContext.h"
#include "grid/ui/QuoteGridMessages.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace jov::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The file, or a copy of it in temp with the received date's day and week (the Sunday ending
// it) filled where the file has none.
inline QString withGroupingDates(const QString& file, const QTemporaryDir& temp)
{
    Connection probe(QStringLiteral("probe"));
    probe.setInfo(ConnectionInfo::sqliteFile(file, true));
    probe.open();
    const bool filled =
        probe.scalar(QStringLiteral("SELECT COUNT(\"QuoteBranchRecdDate\") FROM \"JobHeader\"")).toInt() > 0;
    probe.close();
    if (filled)
        return file;
    const QString copy = temp.filePath(QStringLiteral("grouped.mdb"));
    QFile::copy(file, copy);
    Connection c(QStringLiteral("fill"));
    c.setInfo(ConnectionInfo::sqliteFile(copy));
    c.open();
    c.execute(QStringLiteral(
        "UPDATE \"JobHeader\" SET \"QuoteBranchRecdDate\" = date(\"QuoteBranchRecd\") || "
        "' 00:00:00', \"WeekBranchRecd\" = date(\"QuoteBranchRecd\", 'weekday 0') || ' 00:00:00' "
        "WHERE \"QuoteBranchRecd\" IS NOT NULL"));
    return copy;
}

// Every quote of the dataset, grouped by week and day, newest first, in a shown 1600 x 1000
// grid with its messages (the quotes are not opened here).
struct GridOverQuotes
{
    GridOverQuotes(Connection& connection, Dataset& quotes, bool timesNotesShown)
    {
        state.setFrom(QDate(1900, 1, 1));
        state.setTo(QDate(2100, 1, 1));
        state.setRecentLast(false);
        context.quotes = [&quotes] { return &quotes; };
        context.connectionOpen = [&connection] { return connection.isOpen(); };
        grid.resize(1600, 1000);
        grid.setDataset(&quotes);
        grid.applyViewState(state);
        if (timesNotesShown)
            grid.setTimesNotesShown(true);
        grid.show();
        messages = std::make_unique<QuoteGridMessages>(grid, state, context);
    }

    QuoteViewState state;
    QuoteGridContext context;
    QuoteGrid grid;
    std::unique_ptr<QuoteGridMessages> messages;
};

} // namespace jov::bench
