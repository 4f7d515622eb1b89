/*
 * Registers "send-followups", which runs one follow-up check. MailCommandSupport adds the shared
 * mail options, then reads them into connection info, the location and the mail profile. run wires
 * an SMTP-backed EmailSender and an output printer into FollowupRequest callbacks, runs
 * FollowupCheck, and maps its result to an exit code. A skipped check counts as success, while a
 * reported error or a failed send exits with 1.
 */
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/MailCommandSupport.h"
#include "base/Error.h"
#include "mail/FollowupCheck.h"
#include "mail/SmtpSender.h"

namespace jov {

namespace {

const char* const kHelp =
    "Runs one follow-up check as the program's NotifyCheckTimer does: completed quotes whose\n"
    "follow-up date has come and whose salesperson was not reminded since get one reminder to the\n"
    "salesperson's address (table SalesPeople), and FollowupSent is stamped. Like the program it\n"
    "runs only between 12:00 and 13:00, after 18:00 and before 05:00 unless --any-hour is given.\n"
    "With SkipEmailing.xxx in the program folder the reminders are printed, not sent. Exit 1 when\n"
    "a reminder could not be sent or the quotes could not be read.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    MailCommandSupport::addOptions(parser);
    parser.addOption({QStringLiteral("any-hour"), QStringLiteral("Check whatever the hour.")});
    CtlCommandLine line(QStringLiteral("send-followups"), QStringLiteral("[options] FILE"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    // The clock object is constructed before the options are read and stays alive for the whole
    // run.
    MailCommandClock clock;
    MailCommandSupport support;
    if (const std::optional<int> exit = support.read(parser, line, env))
        return *exit;

    try {
        Connection connection(QStringLiteral("send-followups"));
        connection.setInfo(support.connectionInfo());
        connection.open();
        MailProfile profile = support.loadProfile(env);
        SmtpSender smtp;
        EmailSender sender(profile.sender, smtp);

        FollowupRequest request;
        request.connection = &connection;
        request.programFolder = env.programFolder;
        request.location = support.location();
        // --any-hour sets requested, which the help text says lifts the hour window of the check.
        request.requested = parser.isSet(QStringLiteral("any-hour"));
        // The check sends through this callback. A failed send prints the sender's last reason
        // with the recipient, and the result is returned to the check.
        request.send = [&](const QString& subject, const QString& body, const QString& to) {
            const bool sent = sender.send(subject, body, to);
            if (!sent)
                env.err << "jovctl send-followups: " << to << ": " << sender.lastResult().reason << Qt::endl;
            return sent;
        };
        // Reminders that are only shown, not sent, are printed to standard output with the
        // show-only marker and their caption.
        request.show = [&env](const QString& text, const QString& caption) {
            env.out << "Not sent (" << FollowupCheck::kShowOnlyMarker << "):" << caption << ": " << text
                    << Qt::endl;
        };
        const FollowupResult result = FollowupCheck::run(request);
        // A check that did not run ends with exit 0 and prints why it was skipped.
        if (!result.ran) {
            env.out << "No check: " << result.skipReason << "." << Qt::endl;
            return ExitOk;
        }
        for (const QString& l : result.lines)
            env.out << l << Qt::endl;
        env.out << result.sent << " reminder(s) sent." << Qt::endl;
        // A reported error is checked before failed sends; both exit with 1. The error-log path is
        // printed only when the sender has one.
        if (!result.error.isEmpty()) {
            env.err << "jovctl send-followups: " << result.error << Qt::endl;
            return ExitFailure;
        }
        if (result.failed) {
            if (!sender.errorLogPath().isEmpty())
                env.err << "jovctl send-followups: report written to " << sender.errorLogPath() << Qt::endl;
            return ExitFailure;
        }
    } catch (const Error& e) {
        env.err << "jovctl send-followups: " << e.text() << Qt::endl;
        return ExitFailure;
    }
    return ExitOk;
}

const CtlRegistration registration{
    {"send-followups", "send the follow-up reminders that are due (one check of the timer)", &run}};

} // namespace

} // namespace jov
