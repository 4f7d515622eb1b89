/*
 * Seeds quote rows, builds a report request and grid layout for the spreadsheet report tests, and
 * reads a written workbook back through an external xlrd script. addXlsQuote turns one XlsQuote
 * into a JobHeader row and derives the percent, week, won and decided columns from the given
 * figures; addTwoWeeks uses it for a fixed data set over two weeks. xlsRequest joins a connection,
 * a view over one month, the xlsLayout columns and the report options, so tests seed rows before
 * they run it. readWithXlrd returns the script's JSON object, or an empty one after it records a
 * test failure.
 */
#pragma once

#include "base/DayNumber.h"
#include "data/QuoteQuery.h"
#include "db/Connection.h"
#include "reports/XlsReportRun.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace jov::test {

// A quote of the spreadsheet report fixtures.
struct XlsQuote
{
    // Parsed with the yyyy-MM-dd pattern, so text in any other form gives an invalid date.
    const char* received; // "2026-03-02"
    int status;
    int weight;
    double fabCost, fabSell, looseCost, looseSell;
    const char* project;
    const char* warehouse = "T1";
    // Optional: null binds a NULL DateReqd, otherwise the text is parsed down to the minute.
    const char* required = nullptr; // "2026-03-20 14:30"
};

inline void addXlsQuote(Connection& db, const XlsQuote& q)
{
    const QDate d = QDate::fromString(QLatin1String(q.received), QStringLiteral("yyyy-MM-dd"));
    // Statuses 1 to 8 count as decided and 1, 2, 7 and 8 as won; they are stored as 0 or 1 in
    // WonCount and WonAvg, so a status such as -1 is neither.
    const bool decided = q.status >= 1 && q.status <= 8;
    const bool won = q.status == 1 || q.status == 2 || q.status == 7 || q.status == 8;
    // Margin as a share of sell, and 0 when sell is not positive: cost 800 and sell 1000 give
    // (1000 - 800) / 1000 * 100 = 20.
    auto percent = [](double cost, double sell) { return sell > 0 ? (sell - cost) / sell * 100 : 0.0; };
    // The week column is the Sunday that ends the received week: dayOfWeek runs from 1 to 7, so a
    // Tuesday adds (7 - 2) % 7 = 5 days and a Sunday adds none.
    db.execute(
        QStringLiteral(
            "INSERT INTO \"JobHeader\" (\"QuoteBranchRecd\", \"QuoteBranchRecdDate\", \"WeekBranchRecd\", "
            "\"QWinStatus\", \"GroupID\", \"QFabCost\", \"QFabSell\", \"QFabPercent\", \"QLooseCost\", "
            "\"QLooseSell\", \"QLoosePercent\", \"QOverallPercent\", \"Project Name\", \"WonAvg\", "
            "\"WonCount\", \"Warehouse\", \"DateReqd\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {QDateTime(d, QTime(8, 30)), QDateTime(d, QTime(0, 0)),
         QDateTime(d.addDays((7 - d.dayOfWeek()) % 7), QTime()), q.status, q.weight, q.fabCost, q.fabSell,
         percent(q.fabCost, q.fabSell), q.looseCost, q.looseSell, percent(q.looseCost, q.looseSell),
         percent(q.fabCost + q.looseCost, q.fabSell + q.looseSell), QString::fromLatin1(q.project),
         won ? 1 : 0, decided ? 1 : 0, QString::fromLatin1(q.warehouse),
         q.required
             ? QVariant(QDateTime::fromString(QLatin1String(q.required), QStringLiteral("yyyy-MM-dd HH:mm")))
             : QVariant()});
}

// Two weeks: ending Sunday 3/8 (a won bid, a cancelled quote of weight 0 and no sell) and
// ending 3/15 (an "other" quote with a required date, a price loss with only loose figures).
inline void addTwoWeeks(Connection& db)
{
    addXlsQuote(db, {"2026-03-02", 1, 10, 800, 1000, 0, 0, "Alpha"});
    addXlsQuote(db, {"2026-03-03", 5, 0, 0, 0, 0, 0, "Bravo"});
    // Sells fab below cost: (400 - 500) / 400 * 100 = -25 percent, while the overall figures of
    // 600 cost and 600 sell give 0.
    addXlsQuote(db, {"2026-03-10", -1, 5, 500, 400, 100, 200, "Charlie", "T1", "2026-03-20 14:30"});
    addXlsQuote(db, {"2026-03-11", 3, 7, 0, 0, 50, 100, "Delta"});
}

// One header line; the columns the rules tell apart.
inline ReportGridLayout xlsLayout()
{
    ReportGridLayout g;
    g.columnHeaderHeight = 30;
    auto col = [](const char* field, const char* caption, int width) {
        return ReportGridColumn{QLatin1String(field), QLatin1String(caption), width, width};
    };
    g.columns = {col("QuoteBranchRecd", "Quote Recd", 72), col("QWinStatus", "Q", 40),
                 col("Project Name", "Project Name", 120), col("GroupID", "Group", 50),
                 col("QFabCost", "Fab Cost", 60),          col("QFabSell", "Fab Sell", 60),
                 col("QFabPercent", "Fab %", 40),          col("QLooseCost", "Loose Cost", 60),
                 col("QLooseSell", "Loose Sell", 60),      col("QLoosePercent", "Loose %", 40),
                 col("QOverallPercent", "Overall %", 40),  col("DateReqd", "POJ Reqd", 50)};
    return g;
}

inline XlsReportRequest xlsRequest(Connection& db, const QString& location, bool weekly)
{
    ViewFilter view;
    // The same day bounds go into the query view and the report options, so both cover the same
    // month.
    view.fromDay = static_cast<int>(days::fromDate(QDate(2026, 3, 1)));
    view.toDay = static_cast<int>(days::fromDate(QDate(2026, 3, 31)));
    view.recentLast = true;
    XlsReportRequest r;
    r.connection = &db;
    r.gridStatement = QuoteQuery::gridStatement(view, db.dialect(), location);
    r.warehouseCondition = QuoteQuery::condition(view, db.dialect());
    r.grid = xlsLayout();
    r.options.fromDay = view.fromDay;
    r.options.toDay = view.toDay;
    r.options.weeklySubtotals = weekly;
    r.options.today = QDate(2026, 3, 20);
    r.options.colours[10] = 22; // "Other" coloured, to see slot 10
    return r;
}

// What xlrd reads (tests/reports/xlrd_report.py).
inline QJsonObject readWithXlrd(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(JOV_TEST_SOURCE_DIR "/tests/reports/xlrd_report.py"), path});
    // A run past 60 seconds or a non-zero exit records a non-fatal failure with the script's error
    // output and returns an empty object.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "xlrd cannot read " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace jov::test
