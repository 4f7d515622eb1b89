#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace jov {

class Connection;
class EmailSender;

// What one pass of the status e-mails needs from its caller (the main window's one-minute
// timer, or "jovctl send-status").
struct StatusMailingRequest
{
    Connection* connection = nullptr; // the location's quotes database, open
    QString programFolder;            // marker files "Tamix.xxx" and "EmailCapture.xxx"
    QString dataFolder;               // the location's folder ("Force.Off"); empty on a server
    QString userAddress;              // where "EmailCapture.xxx" sends everything...
    QString captureFallback;          // ...or here when the user has no address
    // Where the private folder for the report is made; empty: the system's temporary folder.
    QString tempParent;
    // Writes the report of undetermined quotes as a PDF to the path. False when it wrote
    // nothing (no quote in range, or the report failed).
    std::function<bool(const QString& pdfPath)> makeReport;
    // Lines 1 and 2 of the progress window ("Gathering data", the subscriber, ...).
    std::function<void(int line, const QString& text)> progress;
};

struct StatusMailingResult
{
    enum class Skip { None, NotThisComputer, Suspended };
    Skip skipped = Skip::None;
    int due = 0;
    QStringList sent;  // "address: file name" per message sent
    QStringList notes; // subscriptions that were due but had nothing to send
    bool failed = false;
    QString failure; // why the pass stopped
    // A message for the user ("Directory problem").
    std::optional<std::pair<QString, QString>> message;
};

// One pass over the active subscriptions: each one that is due gets the report of
// undetermined quotes, made in a private temporary folder, and LastSent is stamped after a
// successful send. A failed send stops the pass and leaves LastSent, so the subscription is
// due again next time. Database errors are thrown (jov::Error).
class StatusMailing
{
public:
    static const QString kNoSendingMarker; // "Tamix.xxx"
    static const QString kCaptureMarker;   // "EmailCapture.xxx"

    // "JOV_Undetermined_YYYYMMDD.pdf"
    static QString reportFileName(const QDate& today);
    static QString subject(const QString& fileName);
    static QString body();
    // The subscriber, or with "EmailCapture.xxx" the user's own (or the fallback) address.
    static QString recipient(const StatusMailingRequest& request, const QString& subscriber);
    // "Emails will be sent to your own email address\r\ndue to the existence of the
    // file:\r\nEmailCapture.xxx"
    static QString captureNotice();

    // Why this computer sends nothing now: "Tamix.xxx", or "Force.Off" in the data folder.
    static StatusMailingResult::Skip skipReason(const StatusMailingRequest& request);

    static StatusMailingResult run(const StatusMailingRequest& request, EmailSender& sender);
};

} // namespace jov
