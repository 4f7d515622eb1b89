/*
 * Runs one pass of follow-up reminders. run() first checks the hour and the marker files in the
 * program folder, then queries the location's quotes with statement(). For each quote whose
 * follow-up date is today or earlier, it looks up the salesperson's address, builds the text with
 * subject() and body(), and hands it to the caller's send callback. Each reminder reported as sent
 * stamps FollowupSent with the current time, which keeps the quote out of later queries. The first
 * failed send stops the pass, and a database Error ends it with its text stored in the result.
 */
#include "mail/FollowupCheck.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/LastStatement.h"
#include "mail/MailMessage.h"
#include "mail/Salespeople.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

const QString FollowupCheck::kNoSendingMarker = QStringLiteral("Tamix.xxx");
const QString FollowupCheck::kCaptureMarker = QStringLiteral("EmailCapture.xxx");
const QString FollowupCheck::kShowOnlyMarker = QStringLiteral("SkipEmailing.xxx");

namespace {

QString q(const char* name)
{
    return Dialect::quote(QLatin1String(name));
}

// True only when a folder is given and the named file exists in it; an empty folder never matches.
bool marker(const QString& folder, const QString& name)
{
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(name));
}

} // namespace

bool FollowupCheck::withinHours(const QTime& time, bool requested)
{
    // Hours are fractional and the bounds exclusive: 12:00:00.000 gives 12.0, which is outside
    // 12–13, while 12:00:00.001 is inside; 18:00 exactly is also outside.
    const double h = time.hour() + time.minute() / 60.0 + time.second() / 3600.0 + time.msec() / 3600000.0;
    return (h > 12 && h < 13) || h > 18 || h < 5 || requested;
}

SqlStatement FollowupCheck::statement(const Dialect& d, const QString& location)
{
    SqlStatement s;
    s.sql = QStringLiteral("SELECT ") + q("ID") + QStringLiteral(", ") + q("QuoteFollowup") +
            QStringLiteral(", ") + q("FollowupSent") + QStringLiteral(", ") + q("FollowupSalesperson") +
            QStringLiteral(", ") + q("CustPhone") + QStringLiteral(", ") + q("CompanyName") +
            QStringLiteral(", ") + q("Project Name") + QStringLiteral(", ") + q("Warehouse") +
            QStringLiteral(" FROM ") + q("JobHeader") + QStringLiteral(" WHERE (NOT ") +
            d.isNull(q("QuoteCompleted")) + QStringLiteral(") AND (NOT ") + d.isNull(q("QuoteFollowup")) +
            QStringLiteral(") AND ((") + d.isNull(q("FollowupSent")) + QStringLiteral(") OR (") +
            q("QuoteFollowup") + QStringLiteral(" > ") + q("FollowupSent") + QStringLiteral(")) AND (NOT ") +
            d.isNull(q("FollowupSalesperson")) + QStringLiteral(")");
    // The location filter brings its own condition and parameters; the SQL above has no
    // placeholders, so its params are the only ones.
    const SqlStatement place = QuoteQuery::locationFilter(d, location);
    s.sql += place.sql + QStringLiteral(" ORDER BY ") + q("ID");
    s.params = place.params;
    return s;
}

QString FollowupCheck::subject(const QDate& followup, const QString& company)
{
    // Example: follow-up date 7 March and company "Acme" give "Followup reminder for JOV (03/07
    // for Acme).".
    return QStringLiteral("Followup reminder for JOV (") + followup.toString(QStringLiteral("MM/dd")) +
           QStringLiteral(" for ") + company + QStringLiteral(").");
}

QString FollowupCheck::body(const QString& phone, const QString& company, const QString& project,
                            const QString& warehouse)
{
    // With phone "555" the text reads "call at 555 for company: …"; with an empty phone the "at"
    // part is left out.
    return QStringLiteral("This is an automated email reminding you that a follow up call ") +
           (phone.isEmpty() ? QString() : QStringLiteral("at ") + phone) + QStringLiteral(" for company: ") +
           company + QStringLiteral(" for job: ") + project + QStringLiteral(" billing from ") + warehouse +
           QStringLiteral(" is needed.");
}

FollowupResult FollowupCheck::run(const FollowupRequest& request)
{
    FollowupResult result;
    if (!withinHours(Clock::now().time(), request.requested)) {
        result.skipReason =
            QStringLiteral("outside the reminder hours (12:00-13:00, after 18:00, before 05:00)");
        return result;
    }
    // Either of these markers ends the check before any database access, with ran still false; the
    // first one found names the reason.
    for (const QString& name : {kNoSendingMarker, kCaptureMarker}) {
        if (marker(request.programFolder, name)) {
            result.skipReason = name + QStringLiteral(" in the program folder");
            return result;
        }
    }
    result.ran = true;
    // The show-only marker does not stop the pass: quotes are still read and addresses looked up,
    // but nothing is sent or stamped.
    const bool showOnly = marker(request.programFolder, kShowOnlyMarker);
    Connection& c = *request.connection;
    try {
        Dataset rows(&c);
        rows.setObjectName(QStringLiteral("adsJobTemp"));
        const SqlStatement s = statement(c.dialect(), request.location);
        rows.setStatement(s.sql, s.params);
        // The statement is recorded only while open() runs; the catch below clears it too when
        // open() throws.
        LastStatement::set(s.describe());
        rows.open();
        LastStatement::clear();
        const QDate today = Clock::today();
        const auto text = [&rows](int r, const char* field) {
            return rows.text(r, rows.fieldIndex(QLatin1String(field)));
        };
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QDate followup = rows.valueAt(r, rows.fieldIndex(QStringLiteral("QuoteFollowup"))).toDate();
            // The query does not compare with today, so quotes whose follow-up date is still ahead
            // are skipped here and not counted in any total.
            if (followup > today)
                continue;
            // The ID is read through the dataset's key field rather than by column name.
            const qint64 id = rows.valueAt(r, rows.keyField()).toLongLong();
            const QString salesperson = text(r, "FollowupSalesperson");
            const QString address = Salespeople::lookup(c, salesperson);
            // An address no server could take is treated as none: it would stop every check.
            if (address.isEmpty() || !MailMessage::isValidAddress(address)) {
                ++result.withoutAddress;
                result.lines << QStringLiteral("quote %1: %2 has no address").arg(id).arg(salesperson);
                continue;
            }
            const QString company = text(r, "CompanyName");
            const QString subject = FollowupCheck::subject(followup, company);
            const QString body = FollowupCheck::body(text(r, "CustPhone"), company, text(r, "Project Name"),
                                                     text(r, "Warehouse"));
            if (showOnly) {
                if (request.show)
                    request.show(QStringLiteral("Email to ") + address, QStringLiteral(" for ") + company);
                ++result.shown;
                result.lines << QStringLiteral("quote %1: shown, not sent (%2)").arg(id).arg(kShowOnlyMarker);
                continue;
            }
            bool sent = false;
            try {
                // A missing callback counts as a failed send, and an exception thrown by the
                // callback is caught and treated the same way.
                sent = request.send && request.send(subject, body, address);
            } catch (...) {
                sent = false;
            }
            if (!sent) {
                result.failed = true;
                result.lines << QStringLiteral("quote %1: not sent to %2").arg(id).arg(address);
                // Stopping at the first failure leaves this quote and the remaining ones
                // unstamped, so they come up again on the next check.
                break;
            }
            // The stamp is the current time, not the follow-up date, so the quote drops out of
            // statement() until QuoteFollowup is set later than this stamp.
            c.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"FollowupSent\"=? WHERE \"ID\"=?"),
                      {Clock::now(), id});
            ++result.sent;
            result.lines << QStringLiteral("quote %1: sent to %2").arg(id).arg(address);
        }
    } catch (const Error& e) {
        // Counts and lines gathered before the error stay in the result, and ran stays true.
        LastStatement::clear();
        result.error = e.text();
    }
    return result;
}

} // namespace jov
