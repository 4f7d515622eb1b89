/*
 * Registers "send-status", which runs one pass of the status e-mails. After opening the connection
 * it checks EmailStatusTable::sendFlag, and it loads the mail profile only when sending is
 * switched on. StatusMailing::run drives the pass and calls makeReport with a path to write the
 * undetermined-status PDF there. The result is mapped to output lines and an exit code: a skipped
 * computer or a suspended location is success, and a failed send is exit 1.
 */
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MailCommandSupport.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "data/QuoteLoader.h"
#include "grid/QuoteGridColumns.h"
#include "mail/EmailStatusTable.h"
#include "mail/SmtpSender.h"
#include "mail/StatusMailing.h"
#include "reports/ReportRun.h"

namespace jov {

namespace {

const char* const kHelp =
    "Runs one pass of the status e-mails as the program's one-minute timer does: each active\n"
    "subscription of the location whose time and weekday have come (and that was not sent since)\n"
    "gets the report of quotes without a win status as a PDF, and LastSent is stamped. The\n"
    "report follows the user's settings (UndetWinDaysBack, EmailStatusDaily, EmailStatusWeekly,\n"
    "PrimaryDate) with the designed column layout. SMTP settings and password come from where the\n"
    "program reads them. Prints one line per message sent; exit 1 when a send failed.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    MailCommandSupport::addOptions(parser);
    CtlCommandLine line(QStringLiteral("send-status"), QStringLiteral("[options] FILE"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    MailCommandClock clock;
    MailCommandSupport support;
    if (const std::optional<int> exit = support.read(parser, line, env))
        return *exit;

    try {
        Connection connection(QStringLiteral("send-status"));
        connection.setInfo(support.connectionInfo());
        connection.open();
        // With the flag off, the command ends with exit 0 before any mail profile is loaded.
        if (!EmailStatusTable::sendFlag(connection)) {
            env.out << "Nothing to send: no active subscription (EmailStatusToSend is off)." << Qt::endl;
            return ExitOk;
        }
        MailProfile profile = support.loadProfile(env);
        SmtpSender smtp;
        EmailSender sender(profile.sender, smtp);

        StatusMailingRequest request;
        request.connection = &connection;
        request.programFolder = env.programFolder;
        request.dataFolder = support.dataFolder();
        request.userAddress = profile.sender.settings.address;
        request.captureFallback = profile.captureFallback();
        // Builds the undetermined report with the designed column layout and the profile's
        // settings, and writes it to the given path. The return value tells the mailing whether a
        // PDF exists.
        request.makeReport = [&](const QString& path) {
            UndeterminedRequest r;
            r.connection = &connection;
            r.location = support.location();
            const GridColumns columns = QuoteGridColumns::create();
            r.grid = ReportGridLayout::fromGrid(columns, ReportGridLayout::headerHeightOf(columns));
            // The PrimaryDate setting's text is converted to the index form the report options
            // take.
            r.options.primaryDate = QuoteLoader::primaryDateIndex(profile.settings->text(Key::PrimaryDate));
            r.options.daysBack = profile.daysBack();
            r.options.daily = profile.settings->boolean(Key::EmailStatusDaily);
            r.options.weekly = profile.settings->boolean(Key::EmailStatusWeekly);
            r.options.version = QStringLiteral(JOV_VERSION_STRING);
            r.options.today = Clock::today();
            const ReportRunResult result = ReportRun::undeterminedPdf(r, path);
            // The "nothing to report" message is recognised by its caption and kept quiet; any
            // other message goes to standard error.
            if (result.message && result.message->caption != ReportRun::nothingToReport().caption)
                env.err << result.message->text << Qt::endl;
            return result.produced;
        };
        const StatusMailingResult result = StatusMailing::run(request, sender);
        using Skip = StatusMailingResult::Skip;
        // Both skip reasons end with exit 0 after saying why nothing was sent.
        if (result.skipped == Skip::NotThisComputer) {
            env.out << "Not sent: " << StatusMailing::kNoSendingMarker << " is in the program folder."
                    << Qt::endl;
            return ExitOk;
        }
        if (result.skipped == Skip::Suspended) {
            env.out << "Not sent: the location is suspended for maintenance (Force.Off)." << Qt::endl;
            return ExitOk;
        }
        for (const QString& s : result.sent)
            env.out << "Sent to " << s << Qt::endl;
        for (const QString& n : result.notes)
            env.out << "Not sent to " << n << Qt::endl;
        // This line is printed in addition to any sent or not-sent lines above it.
        if (result.due == 0)
            env.out << "No subscription is due." << Qt::endl;
        if (result.message)
            env.err << result.message->first << Qt::endl;
        // A failure exits with 1 after printing the failure text and, when there is one, the
        // error-log path.
        if (result.failed) {
            env.err << "jovctl send-status: not sent: " << result.failure << Qt::endl;
            if (!sender.errorLogPath().isEmpty())
                env.err << "jovctl send-status: report written to " << sender.errorLogPath() << Qt::endl;
            return ExitFailure;
        }
    } catch (const Error& e) {
        env.err << "jovctl send-status: " << e.text() << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

const CtlRegistration registration{
    {"send-status", "send the status e-mails that are due (one pass of the timer)", &run}};

} // namespace

} // namespace jov
