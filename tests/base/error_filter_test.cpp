/*
 * Drives ErrorFilter through a FilterFixture environment over a temporary folder. ScriptedPrompt
 * captures the dialogs and MessageRecorder captures posted window messages, and the tests check
 * which rule each error text selects and what is shown, logged and posted. The filter keeps state
 * across handle calls: after one unknown error has been notified, later errors come back as rule
 * 0; a disk error enters the fixture's retry mode and is then silent until the flag clears; while
 * SuppressErrorBoxes lives, only the connection error is still handled. Further tests check the
 * Error.Log layout, its dated copy, the condensed log form and the support mailto link.
 */
#include "base/Clock.h"
#include "base/ErrorFilter.h"
#include "base/ErrorLog.h"
#include "base/Prompt.h"
#include "base/SupportMail.h"
#include "base/error_recorder.h"
#include "support/ScriptedPrompt.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::FilterFixture;
using jov::test::MessageRecorder;
using jov::test::ScriptedPrompt;

namespace {

// Reads a file as UTF-8 lines. A missing file gives an empty list, and the empty piece after a
// final newline is dropped, so "a\nb\n" gives two lines, not three.
QStringList lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return l;
}

// One row of the rule table: an error text and the handling it must produce.
struct RuleCase
{
    const char* text;
    // Rule number the filter must report in Outcome::rule.
    int rule;
    const char* caption; // "" when nothing is shown
    // Whether Error.Log must be written and a dated log path returned.
    bool log;
    int posted; // message number posted, 0 for none
};

} // namespace

// Error text -> rule, caption, log, follow-up message. The texts are the ones the program's
// own errors carry (kind pattern + detail) and the literal patterns of the table.
TEST(ErrorFilter, EachTextReachesItsRule)
{
    // Rows follow rule numbers 1 to 34, and rule 6 has two texts. Rule 34 is the catch-all for
    // text that no pattern matches, and it opens support mail.
    const RuleCase cases[] = {
        {"Access violation at address 00000000 in module", 1, "Memory Corruption encountered", true, 0},
        {"Data provider or other service returned an EFAIL status server closed the connection", 2,
         "Data connection interruption encountered", true, 0},
        {"Record is deleted /q/JOV.mdb: file is not a database", 3, "Database Error", true, 0},
        {"Invalid input value 'x' is not a valid date", 4, "Invalid input value", false, 0},
        {"ReportPrinter already printing", 5, "ReportPrinter already printing", true, 0},
        {"List index out of bounds (3)", 6, "", false, 0},
        {"EVariantInvalidArgError in cxControls.pas, line 926", 6, "", false, 0},
        {"Row cannot be located for updating", 7, "Database Error", true, 0x4CF},
        {"System Error.  Code: 87", 8, "", false, 0},
        {"The database has been placed in a state by user 'x'", 9, "Network Error", true, 0},
        {"Disk or network error /q/JOV.mdb: disk I/O error", 10, "Disk or Network Error", true, 0},
        {"[DBNETLIB]General\x01 network error", 11, "Network Error", true, 0},
        {"EDatabaseError with text: Table 'JobHeader' not found.", 12, "Database Error", true, 0},
        {"EOleException", 13, "Possible Network interuption", true, 0},
        {"I/O error 32", 14, "Sharing Violation", true, 0},
        {"ExternalException C06D007F", 15, "External Library Error", true, 0},
        {"Privileged instruction", 16, "Privileged instruction Error", true, 0},
        {"I/O error 21", 17, "Drive error", true, 0},
        {"I/O error 103", 18, "Drive error", true, 0},
        {"'5+' is not a valid integer value for field 'Hours'", 19, "Invalid Input", false, 0},
        {"'12a3.5' is not a valid integer value for field 'Hours'", 20, "Invalid Input", false, 0},
        {"Could not update; currently locked database is locked", 21, "File is currently locked", true, 0},
        {"Invalid Printer", 22, "INVALID PRINTER", true, 0},
        {"Class not registered", 23, "REGISTRY PROBLEM", true, 0},
        {"RecordIndex out of range", 24, "", false, 0x8009},
        {"Invalid value for field 'Hours'", 25, "", false, 0x40B},
        {"Invalid Date", 26, "Not a valid date", false, 0},
        {"'x' is not a valid floating point value", 27, "Not a valid entry", false, 0},
        {"InvalidInput", 28, "", false, 0x40C},
        {"Printer index out of range", 29, "", false, 0},
        {"EOSError code 5", 30, "Operating System Error encountered", true, 0},
        {"EVariantBadVarTypeError", 31, "Memory Handling Error encountered", true, 0},
        {"EOutOfResources", 32, "Please restart your computer and limit opening other applications", true, 0},
        {"Unknown time-zone: Mars/Olympus | more", 33, "Registry read problem", false, 0},
        {"disk quota of the moon exceeded", 34, "Future errors during this session will not be notified",
         true, 0},
    };
    for (const RuleCase& c : cases) {
        // Names the failing text in every assertion message from this iteration.
        SCOPED_TRACE(c.text);
        // A fresh prompt, window, fixture and filter for each case, so the filter's once-per-run
        // state and a log file from an earlier case cannot leak into this one.
        ScriptedPrompt prompt;
        MessageRecorder window;
        FilterFixture f;
        ErrorFilter filter(f.environment());
        // Every case uses ErrorKind::General, so only the text chooses the rule.
        const ErrorFilter::Outcome out = filter.handle(Error(ErrorKind::General, QString::fromUtf8(c.text)));
        EXPECT_EQ(out.rule, c.rule);
        // An empty caption means no dialog may appear at all.
        if (*c.caption) {
            ASSERT_EQ(prompt.shown().size(), 1u);
            EXPECT_EQ(prompt.captions().front(), QString::fromUtf8(c.caption));
        } else {
            EXPECT_TRUE(prompt.shown().empty());
        }
        // Error.Log lands in the fixture folder because the environment sets logFolder to it.
        EXPECT_EQ(QFile::exists(f.folder() + "Error.Log"), c.log);
        EXPECT_EQ(!out.datedLogPath.isEmpty(), c.log);
        // numbers() first delivers queued events, so a message posted during handle is counted
        // here.
        const std::vector<int> posted = window.numbers();
        if (c.posted) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted.front(), c.posted);
        } else {
            EXPECT_TRUE(posted.empty());
        }
    }
}

// Dialog texts: a DiskOrNetwork error adds the data and program folders, a MissingObject detail
// gets the generic file text, the invalid-integer case keeps only "3.5" from "12a3.5", and an
// external library error names the application title.
TEST(ErrorFilter, MessagesBuiltFromTheErrorAndTheProgram)
{
    ScriptedPrompt prompt;
    FilterFixture f;
    ErrorFilter filter(f.environment());
    // Only the detail is passed here; the kind supplies the "Disk or network error " prefix seen
    // in the expected text.
    filter.handle(Error(ErrorKind::DiskOrNetwork, QStringLiteral("/q/JOV.mdb: disk I/O error")));
    filter.handle(Error(ErrorKind::MissingObject, QStringLiteral("Field 'Hours' not found.")));
    filter.handle(
        Error(ErrorKind::General, QStringLiteral("'12a3.5' is not a valid integer value for field 'H'")));
    filter.handle(Error(ErrorKind::General, QStringLiteral("ExternalException")));
    // One dialog for each handled error, four in all.
    ASSERT_EQ(prompt.texts().size(), 4);
    EXPECT_EQ(prompt.texts()[0],
              "A problem was encountered working with a file.  If it is on the Network, make sure the other "
              "computer is ON and connected.\r\nJOV database at: /srv/quotes/0100/  JOV program at: " +
                  f.folder() + "\r\n\r\nDisk or network error /q/JOV.mdb: disk I/O error");
    EXPECT_EQ(prompt.texts()[1],
              "A problem was encountered working with a file.\r\n\r\nField 'Hours' not found.");
    EXPECT_EQ(prompt.texts()[2], "3.5 is not a proper numeric input.");
    EXPECT_EQ(
        prompt.texts()[3],
        "A problem was encountered with an External library.  It is advised to restart Vantrel System.");
}

// The detail is the text after "EDatabaseError with text: ", cut after its first sentence mark. So
// " tail" is dropped, "!!" keeps one "!", and text without the phrase gives an empty string.
TEST(ErrorFilter, DatabaseDetailEndsAfterItsPhrase)
{
    EXPECT_EQ(ErrorRules::databaseDetail("x EDatabaseError with text: Table 'T' not found. tail"),
              "Table 'T' not found.");
    EXPECT_EQ(
        ErrorRules::databaseDetail("EDatabaseError with text: adsJob: Field 'A' not found has no dataset!!"),
        "adsJob: Field 'A' not found has no dataset!");
    EXPECT_EQ(ErrorRules::databaseDetail("EDatabaseError short"), "");
}

// The edge cases of the filter's state: one unknown error per run, one retry message, and
// nothing but the first three rules while background work runs.
TEST(ErrorFilter, SecondUnknownErrorIsSilent)
{
    ScriptedPrompt prompt;
    FilterFixture f;
    ErrorFilter filter(f.environment());
    // The first unknown error gets rule 34, sets notified and opens support mail.
    EXPECT_EQ(filter.handle(Error(ErrorKind::General, QStringLiteral("strange one"))).rule, 34);
    EXPECT_TRUE(filter.notified());
    EXPECT_FALSE(f.openedMail.isEmpty());
    // Clearing the link lets the last check prove that no second mail was opened.
    f.openedMail.clear();
    const ErrorFilter::Outcome second =
        filter.handle(Error(ErrorKind::General, QStringLiteral("strange two")));
    // The second unknown error is dropped with rule 0, and gets no dialog and no mail.
    EXPECT_EQ(second.rule, 0);
    // Known errors are silent too once notified.
    EXPECT_EQ(filter.handle(Error(ErrorKind::General, QStringLiteral("EOleException"))).rule, 0);
    // Only the first error's dialog was shown.
    EXPECT_EQ(prompt.shown().size(), 1u);
    EXPECT_TRUE(f.openedMail.isEmpty());
}

// The first disk error calls enterRetryMode through the environment. While inRetryMode reports
// true, the same error still matches rule 10 but is neither shown nor logged.
TEST(ErrorFilter, DiskErrorShownOnceThenRetriesSilently)
{
    ScriptedPrompt prompt;
    FilterFixture f;
    ErrorFilter filter(f.environment());
    const Error disk(ErrorKind::DiskOrNetwork, QStringLiteral("/q/JOV.mdb: the file is no longer there"));
    EXPECT_TRUE(filter.handle(disk).shown);
    EXPECT_TRUE(f.retry);
    // Removing the log proves the second call writes no new one.
    QFile::remove(f.folder() + "Error.Log");
    const ErrorFilter::Outcome again = filter.handle(disk);
    EXPECT_EQ(again.rule, 10);
    EXPECT_FALSE(again.shown);
    EXPECT_FALSE(QFile::exists(f.folder() + "Error.Log"));
    EXPECT_EQ(prompt.shown().size(), 1u);
    // A successful load leaves retry mode: the next failure is told again.
    f.retry = false;
    // inRetryMode is read on every call, so clearing the fixture flag is enough for the error to
    // be shown again.
    EXPECT_TRUE(filter.handle(disk).shown);
}

TEST(ErrorFilter, BackgroundWorkShowsOnlyTheFirstThreeRules)
{
    ScriptedPrompt prompt;
    FilterFixture f;
    ErrorFilter filter(f.environment());
    // The suppression lasts as long as quiet lives. The connection error keeps rule 2 and its
    // dialog, while the disk and unknown errors return 0 without entering retry mode or setting
    // notified.
    SuppressErrorBoxes quiet;
    EXPECT_EQ(filter.handle(Error(ErrorKind::ConnectionLost, QStringLiteral("gone"))).rule, 2);
    EXPECT_EQ(filter.handle(Error(ErrorKind::DiskOrNetwork, QStringLiteral("gone"))).rule, 0);
    EXPECT_EQ(filter.handle(Error(ErrorKind::General, QStringLiteral("unknown"))).rule, 0);
    EXPECT_FALSE(f.retry);
    EXPECT_FALSE(filter.notified());
    EXPECT_EQ(prompt.captions(), QStringList{"Data connection interruption encountered"});
}

// A row-not-located error posts its follow-up message with the current quote id as wParam, read
// through currentQuoteId when handle runs.
TEST(ErrorFilter, RowNotLocatedReopensOnTheCurrentQuote)
{
    ScriptedPrompt prompt;
    MessageRecorder window;
    FilterFixture f;
    f.quoteId = 1234;
    ErrorFilter filter(f.environment());
    // An empty text, with the statement given as the third argument.
    filter.handle(Error(ErrorKind::RowNotLocated, QString(), QStringLiteral("UPDATE \"JobHeader\" ...")));
    // Called only so the posted event is delivered into messages.
    window.numbers();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], std::make_pair(0x4CF, qintptr(1234)));
}

// "Error.Log": the error, its call stack (named), the four lines; the dated copy beside it.
TEST(ErrorLog, HoldsTheStackAndTheFourLines)
{
    // The fixed clock makes the version line's time stamp and the dated file name (MMDDhhmm.LOG)
    // predictable.
    FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 30)));
    ScriptedPrompt prompt;
    FilterFixture f;
    // Pointing the data folder at the existing temp folder makes the third of the four lines read
    // "does exist".
    f.dataFolder = f.folder();
    ErrorFilter filter(f.environment());
    const ErrorFilter::Outcome out =
        filter.handle(Error(ErrorKind::General, QStringLiteral("EOleException"), QStringLiteral("SELECT 1")));
    const QStringList log = lines(out.logPath);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.contains("exception message  : EOleException"));
    const qsizetype stack = log.indexOf("Call stack:");
    ASSERT_GE(stack, 0);
    // The stack is taken from the running test binary, so this test's own function name must
    // appear after "Call stack:".
    EXPECT_TRUE(log.mid(stack).join('\n').contains("HoldsTheStackAndTheFourLines"))
        << log.join('\n').toStdString();
    // The log ends with four lines: version and time, database folder, whether that folder exists,
    // and program folder.
    EXPECT_EQ(log.mid(log.size() - 4),
              (QStringList{"JOV Version 1.2.3  2024-03-07 09:05:30", "  JOV database at: " + f.folder(),
                           "  Directory: " + f.folder() + " does exist", "  JOV program at: " + f.folder()}));

    EXPECT_EQ(out.datedLogPath, f.folder() + "03070905.LOG");
    const QStringList dated = lines(out.datedLogPath);
    ASSERT_GT(dated.size(), 6);
    // The dated copy opens with the same four lines, followed by the separator line and the
    // exception line.
    EXPECT_EQ(dated.mid(0, 4), log.mid(log.size() - 4));
    EXPECT_TRUE(dated.at(4).startsWith("----------"));
    EXPECT_EQ(dated.at(5), "exception message  : EOleException");
}

// datedLines starts from the last line that begins with dashes, skips ntdll.dll and UNKNOWN
// frames, and stops before "Registers:". With no separator line, only the four lines are kept.
TEST(ErrorLog, DatedCopyFiltersNoiseAndStopsAtRegisters)
{
    const QStringList four{"a", "b", "c", "d"};
    // Without a separator line only the four lines are copied.
    EXPECT_EQ(ErrorLog::datedLines({"one", "two", "Call stack:"}, four), four);
    const QStringList log{
        "head",      "----------- first", "old", "---------- last", "kept", "frame [ntdll.dll]", "#3 UNKNOWN",
        "also kept", "Registers:",        "EAX"};
    EXPECT_EQ(ErrorLog::datedLines(log, four),
              (QStringList{"a", "b", "c", "d", "---------- last", "kept", "also kept"}));
    // A data folder that does not exist makes the third appended line end in "does NOT exist".
    EXPECT_TRUE(ErrorLog::appendedLines({"", "1", "/no/such/folder/", "/p/", QDateTime()})
                    .at(2)
                    .endsWith("does NOT exist"));
}

TEST(SupportMail, UnknownErrorLinkIsEncodedAndCut)
{
    ScriptedPrompt prompt;
    FilterFixture f;
    f.statement = QStringLiteral("SELECT * FROM \"JobHeader\" WHERE a = ? & b");
    ErrorFilter filter(f.environment());
    // Line breaks, "&" and "=" in the error text, plus 600 extra characters, check that the whole
    // body becomes one percent-encoded query item cut to kMaxBody.
    const QString nasty = QStringLiteral("odd failure\r\nBcc: x@evil&cc=y@evil ") + QString(600, 'z');
    const ErrorFilter::Outcome out = filter.handle(Error(ErrorKind::General, nasty));
    ASSERT_EQ(out.rule, 34);
    EXPECT_EQ(out.mailLink, f.openedMail);
    EXPECT_TRUE(out.mailLink.startsWith("mailto:support@example.com?subject="));
    // Every byte must be printable ASCII, so spaces and control characters must have been
    // percent-encoded.
    for (const char c : out.mailLink)
        EXPECT_TRUE(c > ' ' && c < 127) << "unencoded character " << int(c);
    const QUrl url = QUrl::fromEncoded(out.mailLink, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    const QUrlQuery query(url);
    // Exactly subject and Body: nothing in the error text can add a field.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded),
              "Error occurred in JOV 1.2.3, JOV.MDB: /srv/quotes/0100/");
    const QString body = query.queryItemValue("Body", QUrl::FullyDecoded);
    EXPECT_EQ(body.size(), SupportMail::kMaxBody);
    EXPECT_TRUE(body.startsWith("Ran into an error in JOV 1.2.3, and am sending you this Email"));
    EXPECT_TRUE(body.contains("odd failure"));
    // The last statement from the environment is appended after "*** SQL=", and its "&" and quotes
    // survive decoding.
    EXPECT_TRUE(body.contains("*** SQL=SELECT * FROM \"JobHeader\" WHERE a = ? & b"));
}

// A time-zone error builds its own mail. The subject names the problem, and the body keeps the
// detail up to "|", collapses the double space and adds OS information. An address containing "?"
// is left out of the link entirely.
TEST(SupportMail, TimeZoneMailNamesTheZone)
{
    ScriptedPrompt prompt;
    FilterFixture f;
    ErrorFilter filter(f.environment());
    filter.handle(Error(ErrorKind::General, QStringLiteral("Unknown time-zone:  Mars/Olympus | rest")));
    const QUrlQuery query(QUrl::fromEncoded(f.openedMail));
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded),
              "Error occurred in JOV 1.2.3 Time Zone problem");
    EXPECT_TRUE(
        query.queryItemValue("Body", QUrl::FullyDecoded).startsWith("Unknown time-zone: Mars/Olympus (OS: "));
    // This mail does not count as the once-per-run notification.
    EXPECT_FALSE(filter.notified());
    // A broken address never reaches the link.
    EXPECT_TRUE(SupportMail::link("a@b.c?cc=x", "s", "b").startsWith("mailto:?subject="));
}

TEST(ErrorLog, CondensedKeepsTheHeadAndTheStack)
{
    const QStringList log{"exception message  : E (Unit.pas, line 12) (x)",
                          "exception message  : E (Unit.pas, line 12) (x)",
                          "Main Thread ID = 7",
                          "----------",
                          "Call stack:",
                          "#0 f at a.cpp:1"};
    EXPECT_EQ(ErrorLog::condensed(log),
              "exception message  : E (Unit:12 x)\n *** Call stack:\n#0 f at a.cpp:1");
}
