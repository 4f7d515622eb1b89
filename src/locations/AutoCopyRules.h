#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace jov {

// The values and texts of the scheduled database copies: the 12-hour copy time, the timer
// interval to it, the column rules of the copy folders and the names of the files a copy
// writes.
class AutoCopyRules
{
public:
    static const QString kDefaultTime; // "3:00 AM"
    static constexpr qint64 kDayMs = 86400000;
    static constexpr int kGreen = 65280; // 0x00BBGGRR
    static constexpr int kRed = 255;

    // The stored "AutoCopyTime", or the default when it is shorter than 7 characters.
    static QString effectiveTime(const QString& stored);
    // Milliseconds after midnight of a time such as "3:00 AM" or "12:30 PM" (hour 12 with AM
    // is midnight, PM adds 12 hours to the other hours); std::nullopt when unreadable.
    static std::optional<qint64> timeOfDayMs(const QString& time);
    // From now (ms after midnight, whole seconds) to the next time at target: later today,
    // else the same time tomorrow.
    static qint64 intervalMs(qint64 targetMs, qint64 nowMs);
    // "Auto Copy @ " + the time without leading zeros.
    static QString labelText(const QString& time);
    // The time editor's text as stored: a value with seconds ("3:00:00 AM") loses them.
    static QString storedTime(const QString& editorText);

    // "Source Location (and file name) to Copy": a folder gets a trailing separator, a path
    // naming a ".mdb" file is kept.
    static QString sourceValue(const QString& typed);
    // "Target Location for copied file": a path naming a ".mdb" file is cut after its last
    // separator; a folder gets a trailing separator.
    static QString targetValue(const QString& typed);

    // The location code reduced to characters that are safe in a file name (letters, digits,
    // "-" and "_"); "" when none is left.
    static QString safeCode(const QString& warehouse);
    // The copy's path: target folder + code + "JOV.mdb"; std::nullopt when the code leaves
    // no safe name or the path would lie outside the target folder.
    static std::optional<QString> destinationPath(const QString& targetFolder, const QString& warehouse);
    // The previous copy kept while a copy runs: "mm-dd-yyyy_" + code + "JOV.mdb".
    static QString datedCopyName(const QDate& fileDate, const QString& warehouse);
    // "JOV_Check_" + yyyymmdd + hhnn + ".txt".
    static QString probeFileName(const QDateTime& start);
    // "1 Force off flag removed", "0 Force off flags removed".
    static QString suspensionsRemovedText(int count);
    // The local date-time text written as "now" into comments and "LastCopy.txt".
    static QString nowText(const QDateTime& now);
};

} // namespace jov
