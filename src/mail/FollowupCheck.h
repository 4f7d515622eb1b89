#pragma once

#include "data/QuoteQuery.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace jov {

class Connection;
class Dialect;

// What one follow-up check needs from its caller (the main window's NotifyCheckTimer, or
// "jovctl send-followups").
struct FollowupRequest
{
    Connection* connection = nullptr; // the location's quotes database, open
    QString programFolder;            // marker files
    QString location;                 // the warehouse code on a server; empty for a quote file
    bool requested = false;           // a check asked for whatever the hour
    // Sends one reminder; true when the server took it.
    std::function<bool(const QString& subject, const QString& body, const QString& to)> send;
    // With "SkipEmailing.xxx": the reminder is shown instead (text, caption).
    std::function<void(const QString& text, const QString& caption)> show;
};

struct FollowupResult
{
    bool ran = false; // false: outside the hours, or a marker keeps reminders off
    QString skipReason;
    int sent = 0;
    int shown = 0;
    int withoutAddress = 0; // the salesperson has no (valid) address: checked again next time
    bool failed = false;    // a reminder could not be sent; the check stopped there
    QString error;          // a database error ended the check early
    QStringList lines;      // what was done, one line per quote
};

// Reminders to the salespeople of completed quotes whose follow-up date has come and who were
// not reminded since that date; FollowupSent is stamped after each reminder sent.
class FollowupCheck
{
public:
    static const QString kNoSendingMarker; // "Tamix.xxx"
    static const QString kCaptureMarker;   // "EmailCapture.xxx"
    static const QString kShowOnlyMarker;  // "SkipEmailing.xxx"

    // The check runs between 12:00 and 13:00, after 18:00 and before 05:00, or when asked.
    static bool withinHours(const QTime& time, bool requested);
    // Quotes completed, with a follow-up date and a salesperson, not reminded since the date.
    static SqlStatement statement(const Dialect& dialect, const QString& location);

    static QString subject(const QDate& followup, const QString& company);
    static QString body(const QString& phone, const QString& company, const QString& project,
                        const QString& warehouse);

    // Runs the check now. Database errors end it (FollowupResult::error); they are not thrown.
    static FollowupResult run(const FollowupRequest& request);
};

} // namespace jov
