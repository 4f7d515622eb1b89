/*
 * Tests PasscodeGenerator. populate() writes a fresh four-hex-digit passcode into each row of a
 * Branches table and raises its AdminVersion by one. run() asks through the scripted prompt
 * whether to go ahead and whether to copy the new passcodes into the program's working list. SetUp
 * builds an installation LocationsInit.mdb with 30 rows in its own folder and a working list with
 * two locations, and run() points the generator at that folder through a callback.
 */
#include "locations/PasscodeGenerator.h"

#include "base/Prompt.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "load_fixture.h"
#include "support/ScriptedPrompt.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace jov;
using jov::test::Program;

namespace {

// Returns every passcode in ID order; a NULL passcode comes back as '-', and an empty one as an
// empty string.
QStringList passcodes(Connection& c)
{
    const QString all =
        c.scalar(QStringLiteral(
                     "SELECT group_concat(COALESCE(\"Passcode\", '-'), ',') FROM (SELECT \"Passcode\" FROM "
                     "\"Branches\" ORDER BY \"ID\")"))
            .toString();
    return all.split(QLatin1Char(','));
}

// An installation file (in its own folder) with 30 locations; the working list of the
// program holds two of them.
class PasscodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installFolder = program.folder + QStringLiteral("Install/");
        QDir().mkpath(installFolder);
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   installFolder + QStringLiteral("LocationsInit.mdb"));
        install.setInfo(ConnectionInfo::sqliteFile(installFolder + QStringLiteral("LocationsInit.mdb")));
        install.open();
        install.execute(QStringLiteral("DELETE FROM \"Branches\""));
        // Codes are zero-padded to four digits, so i = 0 gives 0001 and i = 29 gives 0030.
        for (int i = 0; i < 30; ++i)
            install.execute(
                QStringLiteral("INSERT INTO \"Branches\" (\"Warehouse\", \"Name\") VALUES (?, ?)"),
                {QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')), QStringLiteral("Branch")});
        ASSERT_TRUE(program.open());
        // The working list is emptied, then given 0001 with passcode AAAA and 0999, which the
        // installation file lacks.
        program.db->aconBranches.execute(QStringLiteral("DELETE FROM \"Branches\""));
        Program::Location a = Program::place(QStringLiteral("0001"), QStringLiteral("One"));
        a.passcode = QStringLiteral("AAAA");
        program.addLocation(a);
        program.addLocation(Program::place(QStringLiteral("0999"), QStringLiteral("Not in the file")));
        // The scripted prompt answers every prompt the code shows; TearDown removes it again.
        setPrompt(&prompt);
    }
    void TearDown() override { setPrompt(nullptr); }

    int version(Connection& c)
    {
        return c.scalar(QStringLiteral("SELECT \"AdminVersion\" FROM \"system\"")).toInt();
    }
    bool run()
    {
        // The callback stands in for the folder choice and always returns the installation folder.
        return PasscodeGenerator::run(
            *program.db, [this](const QString&) { return std::optional<QString>(installFolder); });
    }

    Program program;
    QString installFolder;
    Connection install{QStringLiteral("install")};
    test::ScriptedPrompt prompt;
};

// Every run gives every row a new random passcode of four hexadecimal digits; the same codes
// in another file get other passcodes, so nothing comes from the warehouse code.
TEST_F(PasscodeTest, PasscodesAreRandomPerRunAndPerFile)
{
    const int before = version(install);
    // populate returns the new version, one above the old; the second call raises it again, hence
    // before + 2.
    EXPECT_EQ(PasscodeGenerator::populate(install), before + 1);
    const QStringList first = passcodes(install);
    PasscodeGenerator::populate(install);
    const QStringList second = passcodes(install);
    ASSERT_EQ(first.size(), 30);
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{4}$"));
    for (const QString& p : first + second)
        EXPECT_TRUE(form.match(p).hasMatch()) << p.toStdString();
    EXPECT_NE(first, second);
    int same = 0;
    for (int i = 0; i < 30; ++i)
        same += first[i] == second[i];
    // With 65536 possible codes, a few chance repeats are tolerated: fewer than 3 rows may keep
    // their old code, and more than 25 of the 30 first-run codes must be distinct.
    EXPECT_LT(same, 3) << "each row is drawn anew";
    EXPECT_GT(QSet<QString>(first.begin(), first.end()).size(), 25);
    EXPECT_EQ(version(install), before + 2);
}

TEST_F(PasscodeTest, DecliningTheCopyLeavesTheWorkingListAlone)
{
    const int before = version(install);
    const int working = version(program.db->aconBranches);
    prompt.answer(Answer::Yes);
    prompt.answer(Answer::No);
    // The Yes goes ahead with generating and the No declines the copy, so only the installation
    // file's version rises and the working list keeps AAAA and its empty passcode.
    EXPECT_TRUE(run());
    EXPECT_EQ(version(install), before + 1);
    EXPECT_EQ(version(program.db->aconBranches), working);
    EXPECT_EQ(passcodes(program.db->aconBranches), (QStringList{QStringLiteral("AAAA"), QString()}));
}

TEST_F(PasscodeTest, CopyIntoTheWorkingListForgetsRememberedPasscodes)
{
    program.settings->rememberPasscode(QStringLiteral("0001"), QStringLiteral("AAAA"));
    ASSERT_TRUE(program.settings->passcodeMatches(QStringLiteral("0001"), QStringLiteral("aaaa")));
    prompt.answer(Answer::Yes);
    // Answers are used in order; here the copy is accepted.
    prompt.answer(Answer::Yes);
    prompt.answer(Answer::No);
    EXPECT_TRUE(run());
    const QString newCode =
        install.scalar(QStringLiteral("SELECT \"Passcode\" FROM \"Branches\" WHERE \"Warehouse\" = '0001'"))
            .toString();
    const QStringList working = passcodes(program.db->aconBranches);
    EXPECT_EQ(working[0], newCode);
    EXPECT_EQ(working[1], QString()) << "a location missing from the file is skipped";
    // After the copy, the working list and the loaded database both carry the installation file's
    // version.
    EXPECT_EQ(version(program.db->aconBranches), version(install));
    EXPECT_EQ(program.db->adminVersion, version(install));
    EXPECT_FALSE(program.settings->passcodeMatches(QStringLiteral("0001"), QStringLiteral("AAAA")));
    // A fresh Settings read from the ini file shows that forgetting the passcode was saved, not
    // only dropped in memory.
    Settings reread(program.iniPath(), program.settings->context());
    reread.load();
    EXPECT_FALSE(reread.passcodeMatches(QStringLiteral("0001"), QStringLiteral("AAAA")));
}

TEST_F(PasscodeTest, MissingFileAndCancel)
{
    // Answering No to the first question ends the run with false.
    prompt.answer(Answer::No);
    EXPECT_FALSE(run());
    // A folder that does not exist makes opening the file fail after Yes, with a message that
    // names that folder.
    installFolder = program.folder + QStringLiteral("nowhere/");
    prompt.answer(Answer::Yes);
    EXPECT_FALSE(run());
    EXPECT_TRUE(prompt.sawCaption(QStringLiteral("Problem opening file")));
    EXPECT_TRUE(prompt.texts().back().startsWith(QStringLiteral("The file ") + installFolder));
}

} // namespace
