/*
 * Tests pure functions that need no files or database. AutoCopySchedule::plan turns the permission
 * flags, a stored time text and the current time into a Plan: whether to start the timer and show
 * the label, the interval in milliseconds, the label text and the label colour. AutoCopyRules
 * turns editor and folder texts into stored values, warehouse codes into file names that stay
 * inside the target folder, and a count into the suspensions-removed text.
 */
#include "locations/AutoCopyRules.h"
#include "locations/AutoCopySchedule.h"

#include <QDir>

#include <gtest/gtest.h>

using jov::AutoCopyRules;
using jov::AutoCopySchedule;

namespace {

// Milliseconds in an hour and in a minute, for the expected intervals.
constexpr qint64 kHour = 3600000;
constexpr qint64 kMinute = 60000;

// One schedule case: the stored time text, the current time, the expected interval and the
// expected label.
struct IntervalCase
{
    const char* stored;
    QTime now;
    qint64 interval;
    const char* label;
};

} // namespace

// The daily schedule's timer interval: to the time later today, else tomorrow's.
TEST(AutoCopySchedule, IntervalToTheNextCopyTime)
{
    // Worked examples: 3:00 AM at 2:00 gives 1 h, at 4:00 gives 23 h, and at exactly 3:00 gives 24
    // h. Texts shorter than seven characters fall back to 3:00 AM, so "10:5 PM" (7 characters) is
    // used but "9:5 PM" (6) is not. The label drops a leading zero of the hour but keeps a
    // one-digit minute. Milliseconds of now are ignored, so 15:00:00.999 still gives exactly 15
    // minutes.
    const IntervalCase cases[] = {
        {"3:00 AM", QTime(2, 0), kHour, "Auto Copy @ 3:00 AM"},
        {"3:00 AM", QTime(4, 0), 23 * kHour, "Auto Copy @ 3:00 AM"},
        {"3:00 AM", QTime(3, 0), 24 * kHour, "Auto Copy @ 3:00 AM"}, // the moment itself: tomorrow
        {"12:30 PM", QTime(12, 0), 30 * kMinute, "Auto Copy @ 12:30 PM"},
        {"12:30 AM", QTime(0, 0), 30 * kMinute, "Auto Copy @ 12:30 AM"},
        {"12:30 AM", QTime(12, 0), 12 * kHour + 30 * kMinute, "Auto Copy @ 12:30 AM"},
        {"11:45 PM", QTime(23, 50), 24 * kHour - 5 * kMinute, "Auto Copy @ 11:45 PM"},
        {"03:15 PM", QTime(15, 0, 0, 999), 15 * kMinute, "Auto Copy @ 3:15 PM"}, // whole seconds
        {"10:5 PM", QTime(22, 0), 5 * kMinute, "Auto Copy @ 10:5 PM"},           // one-digit minutes
        {"9:5 PM", QTime(2, 0), kHour, "Auto Copy @ 3:00 AM"},                   // 6 characters: default
        {"3:00", QTime(2, 0), kHour, "Auto Copy @ 3:00 AM"},                     // too short: default
        {"", QTime(2, 30), 30 * kMinute, "Auto Copy @ 3:00 AM"},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.stored);
        AutoCopySchedule::Input in;
        // All three flags are set, so every case here starts the timer and shows the label.
        in.autoCopyFlag = in.active = in.anyActiveCopy = true;
        in.time = QString::fromLatin1(c.stored);
        in.now = c.now;
        const AutoCopySchedule::Plan p = AutoCopySchedule::plan(in);
        EXPECT_TRUE(p.startTimer);
        EXPECT_TRUE(p.showLabel);
        EXPECT_EQ(p.intervalMs, c.interval);
        EXPECT_EQ(p.labelText, QString::fromLatin1(c.label));
        // No row has failed in these cases, so the colour is always 65280.
        EXPECT_EQ(p.labelColour, 65280);
    }
}

TEST(AutoCopySchedule, WhenTheTimerRunsAndTheLabelShows)
{
    struct Case
    {
        const char* name;
        bool closing, flag, active, anyActive, anyFailed, tamix;
        bool label, timer;
        int colour;
    };
    // The label shows only when the flag, active and anyActive are all true and the main window is
    // not closing. The timer also needs no Tamix marker. The colour is 0 when active or the flag
    // is false or the window is closing, 255 when a taking-part row failed, and 65280 otherwise,
    // even when no row takes part.
    const Case cases[] = {
        {"armed", false, true, true, true, false, false, true, true, 65280},
        {"a taking-part row failed", false, true, true, true, true, false, true, true, 255},
        {"Tamix.xxx keeps the timer off", false, true, true, true, false, true, true, false, 65280},
        {"no row takes part", false, true, true, false, false, false, false, false, 65280},
        {"copies switched off", false, true, false, true, false, false, false, false, 0},
        {"no auto-copy right", false, false, true, true, false, false, false, false, 0},
        {"main window closing", true, true, true, true, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoCopySchedule::Input in;
        in.closing = c.closing;
        in.autoCopyFlag = c.flag;
        in.active = c.active;
        in.anyActiveCopy = c.anyActive;
        in.anyActiveFailed = c.anyFailed;
        in.tamixMarker = c.tamix;
        in.time = QStringLiteral("3:00 AM");
        in.now = QTime(1, 0);
        const AutoCopySchedule::Plan p = AutoCopySchedule::plan(in);
        EXPECT_EQ(p.showLabel, c.label);
        EXPECT_EQ(p.startTimer, c.timer);
        EXPECT_EQ(p.labelColour, c.colour);
    }
}

TEST(AutoCopyRules, TimeEditorTextIsStoredWithoutSeconds)
{
    // Only the seconds are removed, and a text that has none comes back unchanged.
    EXPECT_EQ(AutoCopyRules::storedTime(QStringLiteral("3:00:00 AM")), QStringLiteral("3:00 AM"));
    EXPECT_EQ(AutoCopyRules::storedTime(QStringLiteral("11:30:00 PM")), QStringLiteral("11:30 PM"));
    EXPECT_EQ(AutoCopyRules::storedTime(QStringLiteral("3:00 AM")), QStringLiteral("3:00 AM"));
}

TEST(AutoCopyRules, FolderColumnsGetTheirSeparatorOrLoseTheFileName)
{
    // A source folder gets a trailing native separator, a source file name (here with an
    // upper-case .MDB) is kept, and an empty source stays empty. A target always becomes a folder
    // with a separator, and any file name is dropped.
    const QString s = QString(QDir::separator());
    EXPECT_EQ(AutoCopyRules::sourceValue(QStringLiteral("/data/0123")), QStringLiteral("/data/0123") + s);
    EXPECT_EQ(AutoCopyRules::sourceValue(QStringLiteral("/data/0123/Other.MDB")),
              QStringLiteral("/data/0123/Other.MDB"));
    EXPECT_EQ(AutoCopyRules::sourceValue(QString()), QString());
    EXPECT_EQ(AutoCopyRules::targetValue(QStringLiteral("/backup/x/JOV.mdb")),
              QStringLiteral("/backup/x") + s);
    EXPECT_EQ(AutoCopyRules::targetValue(QStringLiteral("/backup")), QStringLiteral("/backup") + s);
}

// Codes become file names: nothing may leave the target folder or hide a separator.
TEST(AutoCopyRules, CopyNamesStayInsideTheTargetFolder)
{
    // Dots, both kinds of slash and control characters are removed from the code before "JOV.mdb"
    // is appended. For example, "../../etc/x" becomes "etcx". A code left empty or only blank,
    // such as "..", gives no path.
    const QString target = QStringLiteral("/backup/");
    const struct
    {
        const char* code;
        const char* file; // "" when no copy may be made
    } cases[] = {
        {"0123", "0123JOV.mdb"},
        {"0123A", "0123AJOV.mdb"},
        {"../../etc/x", "etcxJOV.mdb"},
        {"a\\b", "abJOV.mdb"},
        {"..", ""},
        {"  ", ""},
        {"0\x01"
         "1\n",
         "01JOV.mdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::optional<QString> d = AutoCopyRules::destinationPath(target, QString::fromLatin1(c.code));
        if (!*c.file) {
            EXPECT_FALSE(d);
            continue;
        }
        ASSERT_TRUE(d);
        // The separators are normalised so the comparison holds whatever separator destinationPath
        // uses.
        EXPECT_EQ(QDir::fromNativeSeparators(*d), QStringLiteral("/backup/") + QString::fromLatin1(c.file));
    }
    // The dated name is MM-dd-yyyy, an underscore, the code and JOV.mdb. The probe name is
    // JOV_Check_ followed by yyyyMMddHHmm and .txt.
    EXPECT_EQ(AutoCopyRules::datedCopyName(QDate(2026, 3, 7), QStringLiteral("0123")),
              QStringLiteral("03-07-2026_0123JOV.mdb"));
    EXPECT_EQ(AutoCopyRules::probeFileName(QDateTime(QDate(2026, 3, 7), QTime(3, 5))),
              QStringLiteral("JOV_Check_202603070305.txt"));
}

TEST(AutoCopyRules, SuspensionsRemovedCount)
{
    // Only a count of 1 takes the singular "flag"; 0 and 3 are plural.
    EXPECT_EQ(AutoCopyRules::suspensionsRemovedText(0), QStringLiteral("0 Force off flags removed"));
    EXPECT_EQ(AutoCopyRules::suspensionsRemovedText(1), QStringLiteral("1 Force off flag removed"));
    EXPECT_EQ(AutoCopyRules::suspensionsRemovedText(3), QStringLiteral("3 Force off flags removed"));
}
