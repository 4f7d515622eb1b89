/*
 * Drives Settings, a typed store of keys kept in an INI file, through several paths: defaults
 * computed from a SettingsContext, save and load round trips, the stored forms that QSettings
 * reads back, one-off repairs, passcode hashing, and files that cannot be parsed, read or written.
 * SettingsFixture gives each test a temporary folder, a context with a fixed program folder, mail
 * host and day, and helpers to write or read the raw file. Most tests build a Settings from the
 * path and context and call load() before reading, while a few read defaults straight after
 * construction.
 */
#include "base/PasswordHash.h"
#include "base/Settings.h"
#include "support/InjectedFailures.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

struct SettingsFixture : ::testing::Test
{
    QTemporaryDir dir;
    SettingsContext context;

    SettingsFixture()
    {
        // Kept with a trailing slash, because defaults such as LocationsFolderPath are compared
        // against this exact text.
        context.programFolder = dir.path() + QStringLiteral("/program/");
        context.companyMailHost = QStringLiteral("mail.example.test");
        context.today = QDate(2014, 3, 12); // a Wednesday
    }
    // QSettings caches a file by path, size and time, so each case that rewrites the file
    // within the same second gets a path of its own.
    QString name = QStringLiteral("JOV.ini");
    QString iniPath() const { return dir.filePath(name); }
    // Returns an empty string when the file cannot be opened, so a check for missing text also
    // passes when the file itself is missing.
    QString fileText() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // ASSERT_TRUE in a void helper only returns from the helper, so the calling test carries on
    // after a failed write.
    void writeFile(const QString& text)
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
};

// With no file present, load() still succeeds and every key reads its built-in or context-derived
// default.
TEST_F(SettingsFixture, DefaultsWithoutAFile)
{
    Settings s(iniPath(), context);
    ASSERT_TRUE(s.load());
    EXPECT_EQ(s.integer(Key::Left), 20);
    EXPECT_EQ(s.integer(Key::MainWidth), 600);
    EXPECT_EQ(s.text(Key::MainState), QStringLiteral("Normal"));
    // LocationsFolderPath defaults to the context's program folder, trailing slash included.
    EXPECT_EQ(s.text(Key::LocationsFolderPath), context.programFolder);
    EXPECT_EQ(s.text(Key::PrimaryDate), QStringLiteral("QuoteBranchRecd"));
    EXPECT_EQ(s.text(Key::StartupView), QStringLiteral("A"));
    EXPECT_TRUE(s.boolean(Key::UpdateCheck));
    EXPECT_FALSE(s.boolean(Key::AskforBranchLocation));
    EXPECT_TRUE(s.boolean(Key::IncludeNonCompleted));
    EXPECT_EQ(s.integer(Key::ColorUndetermined), 9821672);
    EXPECT_EQ(s.integer(Key::ColorOverallSell), 1540328);
    EXPECT_EQ(s.integer(Key::ColorWonLostDaywork), kDayworkColour);
    EXPECT_EQ(s.text(Key::EmailSMTPHost), context.companyMailHost);
    EXPECT_EQ(s.text(Key::EmailSMTPPort), QStringLiteral("25"));
    EXPECT_EQ(s.integer(Key::UndetWinDaysBack), 14);
    // LastPurgeDate has no default date, so it reads as invalid.
    EXPECT_FALSE(s.date(Key::LastPurgeDate).isValid());
    // A key's name and its stored name can differ, as here, and each key maps to an INI section
    // such as Email.
    EXPECT_EQ(Settings::storedName(Key::Ckd2522), QStringLiteral("2522Ckd"));
    EXPECT_EQ(Settings::section(Key::EmailBody), QStringLiteral("Email"));
}

// The shown range runs from the day after the week (Monday to Sunday) of 30 days ago to the
// day after this week's Sunday.
TEST_F(SettingsFixture, DefaultDateRangeFollowsTheWeekKey)
{
    // For 2014-03-12, 30 days back is 2014-02-10, whose week runs 10 to 16 February, so From is 17
    // February; this week ends on Sunday 16 March, so To is 17 March. For 2015-01-02, 30 days back
    // is 2014-12-03, in the week of 1 to 7 December, giving 8 December and 5 January.
    struct Case
    {
        QDate today, from, to;
    } cases[] = {
        {{2014, 3, 12}, {2014, 2, 17}, {2014, 3, 17}}, // Wednesday; 30 days back is a Monday
        {{2014, 3, 16}, {2014, 2, 17}, {2014, 3, 17}}, // a Sunday is its own week key
        {{2014, 3, 17}, {2014, 2, 17}, {2014, 3, 24}}, // Monday starts the next week
        {{2015, 1, 2}, {2014, 12, 8}, {2015, 1, 5}},   // across the year end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // Each case builds a new Settings after changing today and never calls load(), so the
        // dates it reads are the defaults alone.
        context.today = c.today;
        Settings s(iniPath(), context);
        EXPECT_EQ(s.date(Key::EditFromDate), c.from);
        EXPECT_EQ(s.date(Key::EditToDate), c.to);
    }
}

// AutoCopy defaults to true only when the marker is present and the program is not shared; the
// four cases cover every combination.
TEST_F(SettingsFixture, AutoCopyDefaultsToTheMarkerOutsideSharedMode)
{
    struct Case
    {
        bool marker, shared, expected;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
    for (const Case& c : cases) {
        context.autoCopyMarker = c.marker;
        context.sharedProgram = c.shared;
        EXPECT_EQ(Settings(iniPath(), context).boolean(Key::AutoCopy), c.expected)
            << "marker " << c.marker << " shared " << c.shared;
    }
}

TEST_F(SettingsFixture, SaveAndLoadRoundTrip)
{
    {
        Settings s(iniPath(), context);
        ASSERT_TRUE(s.load());
        s.set(Key::Left, -150);
        s.set(Key::MainState, QStringLiteral("Max"));
        s.set(Key::UserName, QStringLiteral("Ann O'Neil"));
        s.set(Key::Warehouse, QStringLiteral("2522"));
        s.set(Key::Manager, true);
        s.set(Key::GroupbyDay, false);
        s.set(Key::EditFromDate, QDate(2013, 12, 30));
        // A date may be set as ISO text and is read back as a QDate.
        s.set(Key::EditToDate, QStringLiteral("2014-01-06"));
        s.set(Key::ColorWon, 255);
        s.set(Key::EmailSMTPuseCustom, true);
        s.set(Key::EmailSMTPHost, QStringLiteral("smtp.example.test"));
        s.set(Key::EmailSMTPPort, QStringLiteral("587"));
        // The body mixes CRLF, a comma, an equals sign, quotes and a percent sign, all of which
        // the INI format would otherwise read specially.
        s.set(Key::EmailBody, QStringLiteral("Hello, all;\r\nsee the = sign, \"quotes\" and 50% off"));
        s.set(Key::Ckd2522, true);
        s.set(Key::LastPurgeDate, QDate(2014, 1, 1)); // the purge writes this one itself
        ASSERT_TRUE(s.save());
    }
    Settings r(iniPath(), context);
    ASSERT_TRUE(r.load());
    EXPECT_EQ(r.integer(Key::Left), -150);
    EXPECT_EQ(r.text(Key::MainState), QStringLiteral("Max"));
    EXPECT_EQ(r.text(Key::UserName), QStringLiteral("Ann O'Neil"));
    EXPECT_EQ(r.text(Key::Warehouse), QStringLiteral("2522"));
    EXPECT_TRUE(r.boolean(Key::Manager));
    EXPECT_FALSE(r.boolean(Key::GroupbyDay));
    EXPECT_EQ(r.date(Key::EditFromDate), QDate(2013, 12, 30));
    EXPECT_EQ(r.date(Key::EditToDate), QDate(2014, 1, 6));
    EXPECT_EQ(r.integer(Key::ColorWon), 255);
    EXPECT_EQ(r.text(Key::EmailSMTPHost), QStringLiteral("smtp.example.test"));
    EXPECT_EQ(r.text(Key::EmailSMTPPort), QStringLiteral("587"));
    EXPECT_EQ(r.text(Key::EmailBody),
              QStringLiteral("Hello, all;\r\nsee the = sign, \"quotes\" and 50% off"));
    EXPECT_TRUE(r.boolean(Key::Ckd2522));
    // save() left LastPurgeDate out of the file, so the reloaded value is invalid despite the
    // set() above.
    EXPECT_FALSE(r.date(Key::LastPurgeDate).isValid());

    // Stored forms other programs and people read.
    QSettings raw(iniPath(), QSettings::IniFormat);
    // Booleans are stored as 1 and 0, dates as ISO text, and Ckd2522 under its stored name; all of
    // them are read here without going through Settings.
    EXPECT_EQ(raw.value(QStringLiteral("Settings/Manager")).toString(), QStringLiteral("1"));
    EXPECT_EQ(raw.value(QStringLiteral("Settings/GroupbyDay")).toString(), QStringLiteral("0"));
    EXPECT_EQ(raw.value(QStringLiteral("Settings/EditToDate")).toString(), QStringLiteral("2014-01-06"));
    EXPECT_EQ(raw.value(QStringLiteral("Settings/2522Ckd")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(raw.contains(QStringLiteral("Settings/LastPurgeDate")));

    r.set(Key::LastPurgeDate, QDate(2014, 2, 3));
    // saveOne writes only the named key, and it is the route by which LastPurgeDate reaches the
    // file.
    ASSERT_TRUE(r.saveOne(Key::LastPurgeDate));
    Settings again(iniPath(), context);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.date(Key::LastPurgeDate), QDate(2014, 2, 3));
}

// Each unparsable value falls back to its default while its neighbours still load. Left=abc gives
// 20, GroupbyDay=maybe gives the default true, and the non-ISO date 3/24/2014 gives the computed
// EditToDate.
TEST_F(SettingsFixture, UnreadableValuesKeepTheirDefaults)
{
    writeFile(QStringLiteral("[Settings]\nLeft=abc\nTop=35\nGroupbyDay=maybe\nGroupbyWeek=false\n"
                             "EditToDate=3/24/2014\nUserName=a, b\n"));
    Settings s(iniPath(), context);
    ASSERT_TRUE(s.load());
    EXPECT_EQ(s.integer(Key::Left), 20);
    EXPECT_EQ(s.integer(Key::Top), 35);
    EXPECT_TRUE(s.boolean(Key::GroupbyDay));
    // The word false is accepted as a boolean even though Settings itself writes 0.
    EXPECT_FALSE(s.boolean(Key::GroupbyWeek));
    EXPECT_EQ(s.date(Key::EditToDate), s.defaultValue(Key::EditToDate).toDate());
    EXPECT_NE(s.date(Key::EditToDate), QDate(2014, 3, 24));
    EXPECT_EQ(s.text(Key::UserName), QStringLiteral("a, b")); // an unquoted comma is no list
}

// With EmailSMTPuseCustom off, the stored host and port are ignored and the context host with port
// 25 are read instead; the stored values count only when it is on.
TEST_F(SettingsFixture, MailHostAndPortAreReadOnlyForACustomServer)
{
    writeFile(QStringLiteral("[Settings]\nEmailSMTPuseCustom=0\nEmailSMTPHost=old.example.test\n"
                             "EmailSMTPPort=2525\n"));
    Settings off(iniPath(), context);
    ASSERT_TRUE(off.load());
    EXPECT_EQ(off.text(Key::EmailSMTPHost), context.companyMailHost);
    EXPECT_EQ(off.text(Key::EmailSMTPPort), QStringLiteral("25"));

    name = QStringLiteral("custom.ini");
    writeFile(QStringLiteral("[Settings]\nEmailSMTPuseCustom=1\nEmailSMTPHost=own.example.test\n"
                             "EmailSMTPPort=2525\n"));
    Settings on(iniPath(), context);
    ASSERT_TRUE(on.load());
    EXPECT_EQ(on.text(Key::EmailSMTPHost), QStringLiteral("own.example.test"));
    EXPECT_EQ(on.text(Key::EmailSMTPPort), QStringLiteral("2525"));
}

// The colour 8421504 is replaced by the default 9821672 unless FixUndetermined is stored as 0, and
// any other colour is left as it is. In every case the flag reads false after load and is saved as
// 0, so the repair cannot run a second time.
TEST_F(SettingsFixture, FixUndeterminedRunsOnce)
{
    struct Case
    {
        const char* fileText;
        int colour;
    } cases[] = {
        {"[Settings]\nColorUndetermined=8421504\n", 9821672}, // flag absent: repair
        {"[Settings]\nColorUndetermined=8421504\nFixUndetermined=1\n", 9821672},
        {"[Settings]\nColorUndetermined=8421504\nFixUndetermined=0\n", 8421504}, // already ran
        {"[Settings]\nColorUndetermined=255\n", 255},                            // user's own colour
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileText);
        name = QStringLiteral("fix%1.ini").arg(++n);
        writeFile(QString::fromLatin1(c.fileText));
        Settings s(iniPath(), context);
        ASSERT_TRUE(s.load());
        EXPECT_EQ(s.integer(Key::ColorUndetermined), c.colour);
        EXPECT_FALSE(s.boolean(Key::FixUndetermined));
        ASSERT_TRUE(s.save());
        EXPECT_EQ(
            QSettings(iniPath(), QSettings::IniFormat).value(QStringLiteral("Settings/FixUndetermined")),
            QStringLiteral("0"));
    }
}

// rememberPasscode stores a salted hash under the upper-cased key in the Passcode section, and the
// code's own text appears nowhere in the file. passcodeMatches compares both key and code without
// regard to case.
TEST_F(SettingsFixture, PasscodesAreKeptAsSaltedHashesWithoutRegardToCase)
{
    {
        Settings s(iniPath(), context);
        ASSERT_TRUE(s.load());
        ASSERT_TRUE(s.rememberPasscode(QStringLiteral("ab12"), QStringLiteral("C0FE")));
    }
    EXPECT_FALSE(fileText().contains(QStringLiteral("C0FE"), Qt::CaseInsensitive));
    const QString stored =
        QSettings(iniPath(), QSettings::IniFormat).value(QStringLiteral("Passcode/AB12")).toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));

    Settings r(iniPath(), context);
    ASSERT_TRUE(r.load());
    EXPECT_TRUE(r.passcodeMatches(QStringLiteral("AB12"), QStringLiteral("c0fe")));
    EXPECT_TRUE(r.passcodeMatches(QStringLiteral("ab12"), QStringLiteral("C0FE")));
    EXPECT_FALSE(r.passcodeMatches(QStringLiteral("AB12"), QStringLiteral("C0FF")));
    EXPECT_FALSE(r.passcodeMatches(QStringLiteral("AB13"), QStringLiteral("C0FE")));

    // A full save keeps the remembered passcodes.
    ASSERT_TRUE(r.save());
    Settings again(iniPath(), context);
    ASSERT_TRUE(again.load());
    EXPECT_TRUE(again.passcodeMatches(QStringLiteral("AB12"), QStringLiteral("C0FE")));
}

// resetLocation clears UserLocation and Warehouse and returns LocationsFolderPath to the program
// folder, while other keys such as UserName are kept.
TEST_F(SettingsFixture, ResetClearsTheLocationOnly)
{
    Settings s(iniPath(), context);
    s.set(Key::UserName, QStringLiteral("ann"));
    s.set(Key::UserLocation, QStringLiteral("North"));
    s.set(Key::Warehouse, QStringLiteral("2522"));
    s.set(Key::LocationsFolderPath, QStringLiteral("/elsewhere/"));
    s.resetLocation();
    EXPECT_EQ(s.text(Key::UserLocation), QString());
    EXPECT_EQ(s.text(Key::Warehouse), QString());
    EXPECT_EQ(s.text(Key::LocationsFolderPath), context.programFolder);
    EXPECT_EQ(s.text(Key::UserName), QStringLiteral("ann"));
}

// A folder sitting at the file's path makes load() fail, leaves the defaults (MainHeight 400) in
// place, and makes save() fail too.
TEST_F(SettingsFixture, UnreadableStoreIsReported)
{
    ASSERT_TRUE(QDir().mkpath(iniPath())); // a folder where the file should be
    Settings s(iniPath(), context);
    EXPECT_FALSE(s.load());
    EXPECT_EQ(s.integer(Key::MainHeight), 400);
    EXPECT_FALSE(s.save());
}

// An unclosed section header makes load() report failure, yet the lines before it are kept. The
// next save first copies the file, as it was, to backupPath().
TEST_F(SettingsFixture, ABadLineLosesOnlyItselfAndTheFileIsKeptBeforeItIsWritten)
{
    const QString original = QStringLiteral("[Settings]\nTop=35\nUserName=ann\n[Broken\n");
    writeFile(original);
    Settings s(iniPath(), context);
    EXPECT_FALSE(s.load());
    EXPECT_EQ(s.integer(Key::Top), 35);
    EXPECT_EQ(s.text(Key::UserName), QStringLiteral("ann"));
    ASSERT_TRUE(s.save());
    QFile kept(s.backupPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), original);
}

// In the first part the read fails, so defaults are used, and once the backup cannot be created
// either, save and saveOne refuse to write. In the second part the read succeeds but the write is
// refused, and every writer, rememberPasscode included, returns false.
TEST_F(SettingsFixture, AFileThatCannotBeReadOrWrittenIsReportedAndNeverOverwritten)
{
    writeFile(QStringLiteral("[Settings]\nTop=35\n"));
    const QString before = fileText();
    {
        test::InjectedFailures injected;
        injected.fail(FileAccess::Op::Read, iniPath());
        Settings s(iniPath(), context);
        EXPECT_FALSE(s.load());
        // Comparing with the default rather than with 35 shows that the file's value was not
        // taken.
        EXPECT_EQ(s.integer(Key::Top), s.defaultValue(Key::Top).toInt());
        // No copy can be kept: nothing is written over the file.
        injected.fail(FileAccess::Op::Create, s.backupPath());
        EXPECT_FALSE(s.save());
        EXPECT_FALSE(s.saveOne(Key::Top));
        EXPECT_EQ(fileText(), before);
    }
    test::InjectedFailures injected;
    Settings s(iniPath(), context);
    ASSERT_TRUE(s.load());
    injected.fail(FileAccess::Op::Write, iniPath());
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.saveOne(Key::Top));
    EXPECT_FALSE(s.rememberPasscode(QStringLiteral("AB12"), QStringLiteral("C0FE")));
}

} // namespace
