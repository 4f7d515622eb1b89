/*
 * Runs one pass of the status e-mails. skipReason checks the marker files and Force.Off first.
 * Then each active subscription that is due gets its own private temporary folder, the makeReport
 * callback writes the PDF into it, and the sender mails it to the address recipient() picks. A
 * successful send stamps LastSent through EmailStatusTable. A bad address or a missing report only
 * adds a note and moves on to the next subscription. A folder or send failure sets failed and ends
 * the pass, leaving the remaining subscriptions for the next pass.
 */
#include "mail/StatusMailing.h"

#include "base/Clock.h"
#include "data/ForceOffFile.h"
#include "mail/EmailSender.h"
#include "mail/EmailStatusTable.h"
#include "mail/MailMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace jov {

const QString StatusMailing::kNoSendingMarker = QStringLiteral("Tamix.xxx");
const QString StatusMailing::kCaptureMarker = QStringLiteral("EmailCapture.xxx");

namespace {

bool markerExists(const QString& folder, const QString& name)
{
    // An empty folder counts as having no marker, so the current directory is never searched in
    // its place.
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(name));
}

void say(const StatusMailingRequest& r, int line, const QString& text)
{
    if (r.progress)
        r.progress(line, text);
}

} // namespace

QString StatusMailing::reportFileName(const QDate& today)
{
    return QStringLiteral("JOV_Undetermined_") + today.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".pdf");
}

QString StatusMailing::subject(const QString& fileName)
{
    return QStringLiteral("JOV status file: ") + fileName;
}

QString StatusMailing::body()
{
    return QStringLiteral("Attached is a daily report of JOV Undetermined Win status quotes");
}

QString StatusMailing::captureNotice()
{
    return QStringLiteral("Emails will be sent to your own email address\r\ndue to the existence of the "
                          "file:\r\nEmailCapture.xxx");
}

QString StatusMailing::recipient(const StatusMailingRequest& request, const QString& subscriber)
{
    // Without the capture marker each subscriber gets their own mail. With it, every message goes
    // to the user's trimmed address, or to captureFallback when that address is blank.
    if (!markerExists(request.programFolder, kCaptureMarker))
        return subscriber;
    const QString own = request.userAddress.trimmed();
    return own.isEmpty() ? request.captureFallback : own;
}

StatusMailingResult::Skip StatusMailing::skipReason(const StatusMailingRequest& request)
{
    // The no-sending marker is checked first, so a computer that has both it and Force.Off reports
    // NotThisComputer.
    if (markerExists(request.programFolder, kNoSendingMarker))
        return StatusMailingResult::Skip::NotThisComputer;
    if (!request.dataFolder.isEmpty() && ForceOffFile::exists(request.dataFolder))
        return StatusMailingResult::Skip::Suspended;
    return StatusMailingResult::Skip::None;
}

StatusMailingResult StatusMailing::run(const StatusMailingRequest& request, EmailSender& sender)
{
    StatusMailingResult result;
    result.skipped = skipReason(request);
    if (result.skipped != StatusMailingResult::Skip::None)
        return result;

    for (const StatusSubscription& s : EmailStatusTable::readActive(*request.connection)) {
        if (!s.isDue(Clock::now()))
            continue;
        // due also counts subscriptions that are later passed over for a bad address or a missing
        // report.
        ++result.due;
        // An address no server could take would fail every minute and hold back the others.
        const QString to = recipient(request, s.email);
        if (!MailMessage::isValidAddress(to)) {
            result.notes << s.email + QStringLiteral(": not a valid address");
            continue;
        }
        say(request, 1, QStringLiteral("Gathering data"));
        say(request, 2, QString());

        // A folder of this run only: nobody else can place or read a file in it.
        std::unique_ptr<QTemporaryDir> folder =
            request.tempParent.isEmpty()
                ? std::make_unique<QTemporaryDir>()
                : std::make_unique<QTemporaryDir>(
                      QDir(request.tempParent).filePath(QStringLiteral("jov-XXXXXX")));
        // A folder that cannot be made fails the whole pass, not just this subscription, and also
        // fills message for the user.
        if (!folder->isValid()) {
            const QString where = request.tempParent.isEmpty() ? QDir::tempPath() : request.tempParent;
            result.message = {QStringLiteral("Could not access folder:\r\n") + where,
                              QStringLiteral("Directory problem")};
            result.failed = true;
            result.failure = QStringLiteral("no private folder in ") + where;
            break;
        }
        // The temporary folder and the report in it are removed when the unique_ptr is destroyed
        // at the end of this iteration, whether or not the send worked.
        const QString fileName = reportFileName(Clock::today());
        const QString path = folder->filePath(fileName);
        say(request, 1, QStringLiteral("Creating Report"));
        // A missing callback, a false return or no file at the path all count as nothing to send.
        // LastSent is not stamped, so the subscription is tried again on the next pass.
        if (!request.makeReport || !request.makeReport(path) || !QFileInfo::exists(path)) {
            result.notes << s.email + QStringLiteral(": no report (no undetermined quotes in range)");
            continue;
        }
        say(request, 1, QStringLiteral("Emailing Report"));
        say(request, 2, s.email);
        if (!sender.send(subject(fileName), body(), to, path)) {
            result.failed = true;
            result.failure = to + QStringLiteral(": ") + sender.lastResult().reason;
            break;
        }
        // LastSent is stamped only after a successful send. The sent line shows the address
        // actually used, which under the capture marker is not the subscriber's.
        EmailStatusTable::markSent(*request.connection, s.id, Clock::now());
        result.sent << to + QStringLiteral(": ") + fileName;
    }
    return result;
}

} // namespace jov
