/*
 * Tests how AdminLevels grants and clears the Admin, Manager and SysAdmin levels and what each
 * level may do. It also tests the installation values that InstallSettings reads from its file.
 * Passwords are checked against hashes held by InstallSettings, and levels can also come from
 * stored settings and from a marker file. allows() answers for each ability given the levels and
 * the view-only and auto-copy states.
 */
#include "base/AdminLevels.h"
#include "base/InstallSettings.h"
#include "base/PasswordHash.h"
#include "base/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// An installation whose level passwords the test knows.
InstallSettings testInstall(const QTemporaryDir& dir)
{
    // Writes the installation file with hashes of passwords the test knows, then loads it the way
    // the program would.
    QFile f(QDir(dir.path()).filePath(InstallSettings::kFileName));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Passwords]\nAdmin=%1\nManager=%2\nSysAdmin=%3\n")
                .arg(PasswordHash::make(QStringLiteral("alpha")), PasswordHash::make(QStringLiteral("bravo")),
                     PasswordHash::make(QStringLiteral("charlie")))
                .toUtf8());
    f.close();
    return InstallSettings::load(dir.path());
}

TEST(AdminLevels, PasswordGrantsOneLevelWithoutRegardToCase)
{
    QTemporaryDir dir;
    const InstallSettings install = testInstall(dir);
    using R = AdminLevels::ToggleResult;
    // Each case runs on fresh levels: case is ignored, a leading space is not trimmed, and an
    // empty or unknown entry grants nothing and leaves the label empty.
    struct Case
    {
        const char* entry;
        R result;
        const char* label;
    } cases[] = {
        {"alpha", R::GrantedAdmin, "Admin"},
        {"ALPHA", R::GrantedAdmin, "Admin"},
        {"Bravo", R::GrantedManager, "Manager"},
        {"cHaRlIe", R::GrantedSysAdmin, "SysAdmin"},
        {"delta", R::Invalid, ""},
        {"", R::Invalid, ""},
        {" alpha", R::Invalid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        AdminLevels levels;
        ASSERT_TRUE(levels.needsPassword());
        EXPECT_EQ(levels.toggle(QString::fromLatin1(c.entry), install), c.result);
        EXPECT_EQ(levels.label(), QString::fromLatin1(c.label));
    }
}

TEST(AdminLevels, ToggleWhileOnClearsAllWithoutLookingAtThePassword)
{
    QTemporaryDir dir;
    const InstallSettings install = testInstall(dir);
    // All three stored flags are on and there is no marker, so toggling needs no password.
    AdminLevels levels(true, true, true, false);
    EXPECT_FALSE(levels.needsPassword());
    // A valid password still clears rather than grants, because a level was already on.
    EXPECT_EQ(levels.toggle(QStringLiteral("charlie"), install), AdminLevels::ToggleResult::Cleared);
    EXPECT_FALSE(levels.any());
    EXPECT_EQ(levels.label(), QString());
}

TEST(AdminLevels, BuiltInPasswordsAreStoredAsHashes)
{
    const InstallSettings d = InstallSettings::defaults();
    for (const QString& h : {d.adminPasswordHash, d.managerPasswordHash, d.sysAdminPasswordHash,
                             d.autoCopyPasswordHash, d.sqlImportPasswordHash})
        EXPECT_TRUE(PasswordHash::isHash(h)) << h.toStdString();
    // The built-in hashes do not match the test's Admin password, so the defaults grant nothing
    // here.
    AdminLevels levels;
    EXPECT_EQ(levels.toggle(QStringLiteral("alpha"), d), AdminLevels::ToggleResult::Invalid);
}

// The server login password is sent to the server as it is, so it is a plain value the
// administrator can change; an empty entry keeps the default.
TEST(AdminLevels, ServerLoginPasswordIsAnInstallationValue)
{
    EXPECT_EQ(InstallSettings::defaults().sqlPassword, QStringLiteral("kqz"));
    // An empty Password value falls back to the default instead of giving an empty password.
    for (const auto& [text, expected] :
         {std::pair{"[Server]\nPassword=s3cret\n", "s3cret"}, std::pair{"[Server]\nPassword=\n", "kqz"}}) {
        QTemporaryDir dir;
        QFile f(QDir(dir.path()).filePath(InstallSettings::kFileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        EXPECT_EQ(InstallSettings::load(dir.path()).sqlPassword, QString::fromLatin1(expected));
    }
}

// How server connections use TLS is an installation value; missing or empty keeps "prefer".
TEST(AdminLevels, ServerSslModeIsAnInstallationValue)
{
    // An empty file and an empty value both give the default mode.
    for (const auto& [text, expected] : {std::pair{"", "prefer"}, std::pair{"[Server]\nSslMode=\n", "prefer"},
                                         std::pair{"[Server]\nSslMode=verify-full\n", "verify-full"}}) {
        QTemporaryDir dir;
        QFile f(QDir(dir.path()).filePath(InstallSettings::kFileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        EXPECT_EQ(InstallSettings::load(dir.path()).serverSslMode, QString::fromLatin1(expected)) << text;
    }
}

TEST(AdminLevels, MarkerFileGrantsSysAdminAndLabelTakesTheHighest)
{
    QTemporaryDir dir;
    SettingsContext context;
    // The marker file is created in this same folder, which fromSettings is given below.
    context.programFolder = dir.path() + QLatin1Char('/');
    Settings settings(dir.filePath(QStringLiteral("JOV.ini")), context);
    settings.set(Key::Admin, true);
    settings.set(Key::Manager, true);
    // With Admin and Manager both set, the label names the higher level, Manager.
    EXPECT_EQ(AdminLevels::fromSettings(settings, dir.path()).label(), QStringLiteral("Manager"));

    QFile marker(dir.filePath(AdminLevels::kMarkerFile));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    AdminLevels levels = AdminLevels::fromSettings(settings, dir.path());
    EXPECT_TRUE(levels.sysAdmin());
    // The marker grants SysAdmin without setting the stored SysAdmin flag.
    EXPECT_FALSE(levels.sysAdminFlag());
    EXPECT_EQ(levels.label(), QStringLiteral("SysAdmin"));

    // Clearing switches the stored flags off; the marker keeps granting SysAdmin.
    EXPECT_EQ(levels.toggle(QString(), InstallSettings::defaults()), AdminLevels::ToggleResult::Cleared);
    levels.storeTo(settings);
    EXPECT_FALSE(settings.boolean(Key::Admin));
    EXPECT_FALSE(settings.boolean(Key::Manager));
    EXPECT_EQ(levels.label(), QStringLiteral("SysAdmin"));
}

TEST(AdminLevels, RightsTable)
{
    // The constructor's flags run admin, manager, sysAdmin and marker, as the names given here
    // show.
    const AdminLevels none, admin(true, false, false, false), manager(false, true, false, false),
        sys(false, false, true, false), marker(false, false, false, true);
    struct Case
    {
        const char* what;
        const AdminLevels& who;
        Ability ability;
        // The ability, viewOnly and autoCopy go to allows(), and expected is the answer it must
        // give.
        bool viewOnly, autoCopy, expected;
    } cases[] = {
        {"no level edits nothing", none, Ability::GridEditing, false, false, false},
        {"any level edits", admin, Ability::GridEditing, false, false, true},
        {"view-only stops editing", sys, Ability::GridEditing, true, false, false},
        {"add quote in view-only", admin, Ability::AddQuote, true, false, true},
        {"incremental search forced without level", none, Ability::IncrementalSearchForced, false, false,
         true},
        {"incremental search optional with level", manager, Ability::IncrementalSearchForced, false, false,
         false},
        {"search option refused view-only", admin, Ability::IncrementalSearchOption, true, false, false},
        {"exit request: manager", manager, Ability::UserExitRequest, false, false, true},
        {"exit request: not admin", admin, Ability::UserExitRequest, false, false, false},
        {"date required: sysadmin", sys, Ability::EditDateReqd, false, false, true},
        {"save views: admin", admin, Ability::SaveViews, false, false, true},
        {"save views: not manager", manager, Ability::SaveViews, false, false, false},
        {"advanced views: admin only", sys, Ability::AdvancedViews, false, false, false},
        {"advanced views: admin", admin, Ability::AdvancedViews, false, false, true},
        {"milestones: not manager", manager, Ability::EditMilestones, false, false, false},
        {"holidays: marker", marker, Ability::EditHolidays, false, false, true},
        {"access code: sysadmin", sys, Ability::DatabaseAccessCode, false, false, true},
        {"access code: not view-only", sys, Ability::DatabaseAccessCode, true, false, false},
        {"purge: not admin", admin, Ability::PurgeOldData, false, false, false},
        {"no passcode: sysadmin", sys, Ability::NoPasscodeAsked, false, false, true},
        {"auto copy follows the setting", none, Ability::AutoCopyDatabase, false, true, true},
        {"auto copy off", sys, Ability::AutoCopyDatabase, false, false, false},
    };
    // Each row prints its description, so a failure names the case.
    for (const Case& c : cases)
        EXPECT_EQ(c.who.allows(c.ability, c.viewOnly, c.autoCopy), c.expected) << c.what;
}

} // namespace
