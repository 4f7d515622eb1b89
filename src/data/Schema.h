#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The shared data model: status codes, status texts, the fixed column lists and the
// file and table names every subsystem uses.
namespace jov::schema {

// Win/loss status of a quote (JobHeader.QWinStatus).
enum WinStatus : int {
    Other = -1,
    Undetermined = 0,
    WonBid = 1,
    WonGo = 2,
    LostPrice = 3,
    LostPOJ = 4,
    Cancelled = 5,
    Declined = 6,
    WonFabLostLoose = 7,
    WonLooseLostFab = 8,
    Daywork = 9,
};
// Never stored: a condition on it selects no quote.
inline constexpr int kNoStatus = 999;

struct WinStatusInfo
{
    int code;
    const char* caption; // the grid's "Win Status" menu caption
    bool won;            // counts in WonAvg
    bool decided;        // counts in WonCount
};
inline constexpr std::array<WinStatusInfo, 11> kWinStatuses{{
    {Undetermined, "UnDetermined", false, false},
    {WonBid, "Won - Bid", true, true},
    {WonGo, "Won - Go", true, true},
    {LostPrice, "Lost - Price", false, true},
    {LostPOJ, "Lost - POJ", false, true},
    {Cancelled, "Cancelled", false, false},
    {Declined, "Declined", false, false},
    {WonFabLostLoose, "Won Fab/Lost Loose", true, true},
    {WonLooseLostFab, "Won Loose/Lost Fab", true, true},
    {Daywork, "Daywork", false, false},
    {Other, "Other", false, false},
}};
bool isWon(int status);
bool isDecided(int status);

// JobHeader.Status, in the order offered.
const QStringList& orderStatusTexts();
// JobHeader.JobStatus, in the order offered.
const QStringList& jobStatusTexts();

// The columns every grid statement names (never "SELECT *"), in this order.
const QStringList& quoteColumns();
// The columns offered to the spreadsheet quote form.
const QStringList& headerColumns();
const QStringList& quoteFormColumns();
// A column list as SQL: each name quoted, joined by ", ".
QString sqlColumnList(const QStringList& columns);

// File names: kept as they always were, whatever engine is behind them.
inline const QString kQuoteFileDefault = QStringLiteral("JOV.mdb");
inline const QString kQuoteTemplate = QStringLiteral("JovInit.mdb");
inline const QString kLocationsFile = QStringLiteral("Locations.mdb");
inline const QString kLocationsTemplate = QStringLiteral("LocationsInit.mdb");
inline const QString kHolidaysFile = QStringLiteral("Holidays.mdb");
inline const QString kAccountsFile = QStringLiteral("Accounts.mdb");
inline const QString kQuoteFormFile = QStringLiteral("QuoteFormXLS.mdb");

// Schema versions.
inline constexpr int kMinTemplateVersion = 5030;
inline constexpr int kMinResyncVersion = 506;
inline constexpr int kAccountLookupThreshold = 5000;
inline constexpr int kServerSchemaVersion = 30003;

} // namespace jov::schema
