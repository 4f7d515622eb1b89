/*
 * Tests LocationsListUpgrade, which brings an older Locations.mdb up to the template
 * LocationsInit.mdb when the template's AdminVersion is higher. The fixture builds both files from
 * the installation copy, then rewrites their system row and Branches rows. run() takes its
 * folders, title and server fragments from context() and returns whether it succeeded. The tests
 * then read single values back through short-lived connections, checking that the rows come from
 * the template while user-edited values are merged back under the rules shown.
 */
#include "db/Connection.h"
#include "locations/LocationsListUpgrade.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// A program folder with a newer "LocationsInit.mdb" and a Locations folder with an older
// "Locations.mdb" whose rows were edited by the users.
class LocationsUpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"), templateFile());
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"), listFile());
        // The template is at AdminVersion 7 with copy-target layout 2; its 'NNA' row has an empty
        // folder, and '0200' exists only here.
        exec(templateFile(),
             {"DELETE FROM \"Branches\"",
              "UPDATE \"system\" SET \"AdminVersion\" = 7, \"FolderCopyTargetVersion\" = 2",
              "INSERT INTO \"Branches\" (\"Warehouse\", \"SortOrder\", \"Folder\", \"MainColor\") "
              "VALUES ('NNA', 1, '', 0), ('0100', 2, 'T:/template', 0), ('0200', 3, 'T:/new', 0)"});
        // The list is older (version 3, layout 1). Its 'nna' differs from the template's code only
        // in case, '9999' is not in the template and must vanish, and only 'nna' has a server name
        // containing JOVSQL.
        exec(listFile(),
             {"DELETE FROM \"Branches\"",
              "UPDATE \"system\" SET \"AdminVersion\" = 3, \"FolderCopyTargetVersion\" = 1",
              "INSERT INTO \"Branches\" (\"Warehouse\", \"SortOrder\", \"Folder\", \"MainColor\", "
              "\"Selected\", "
              "\"FolderCopyTarget\", \"CopyComment\", \"SqlSvr\", \"SQLServer\", \"SQLUser\", "
              "\"SQLPassword\", "
              "\"SQLDatabase\", \"Passcode\") VALUES "
              "('nna', 1, 'X:/nna', 255, 1, 'C:/target', 'copied', 1, 'jovsql01.corp', 'jov', 'pw', 'JOV', "
              "'pc'),"
              "('0100', 2, 'X:/0100', 65280, 0, NULL, NULL, 1, 'otherhost', 'someone', 'pw2', 'DB2', 'pc2'),"
              "('9999', 4, 'X:/gone', 1, 0, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL)"});
    }

    QString templateFile() const
    {
        return QDir(m_program.path()).filePath(QStringLiteral("LocationsInit.mdb"));
    }
    QString listFile() const { return QDir(m_locations.path()).filePath(QStringLiteral("Locations.mdb")); }

    LocationsListUpgrade::Context context() const
    {
        LocationsListUpgrade::Context c;
        c.programFolder = m_program.path();
        c.locationsFolder = m_locations.path();
        c.appTitle = QStringLiteral("Vantrel System");
        // 'jovsql01.corp' contains JOVSQL when case is ignored, so 'nna' keeps its server values;
        // an empty fragment matches nothing, so '0100' on 'otherhost' does not keep them.
        c.keepServerFragments = {QStringLiteral("JOVSQL"), QString()};
        c.pauseMs = 0;
        return c;
    }

    static void exec(const QString& file, std::initializer_list<const char*> statements)
    {
        Connection c(QStringLiteral("setup"));
        c.setInfo(ConnectionInfo::sqliteFile(file));
        c.open();
        for (const char* s : statements)
            c.execute(QString::fromLatin1(s));
    }
    static QVariant ask(const QString& file, const QString& sql)
    {
        Connection c(QStringLiteral("ask"));
        c.setInfo(ConnectionInfo::sqliteFile(file, true));
        c.open();
        return c.scalar(sql);
    }
    // Reads one column of the list's row for a warehouse code; both names are pasted into the SQL,
    // so they must be plain fixed strings like the ones used here.
    QVariant branch(const char* warehouse, const char* column) const
    {
        return ask(listFile(), QStringLiteral("SELECT \"%1\" FROM \"Branches\" WHERE \"Warehouse\" = '%2'")
                                   .arg(QString::fromLatin1(column), QString::fromLatin1(warehouse)));
    }

    test::ScriptedPrompt prompts;
    test::RecordingProgress progressLines;

    QTemporaryDir m_program;
    QTemporaryDir m_locations;
};

TEST_F(LocationsUpgradeTest, TemplateRowsAreCompletedFromTheCurrentList)
{
    EXPECT_EQ(LocationsListUpgrade::adminVersion(templateFile()), 7);
    EXPECT_EQ(LocationsListUpgrade::adminVersion(listFile()), 3);
    // The list's version 3 is below the template's 7, so run() has an upgrade to perform.
    ASSERT_TRUE(LocationsListUpgrade::run(context()));

    // After the run, the list carries the template's version.
    EXPECT_EQ(LocationsListUpgrade::adminVersion(listFile()), 7);
    // The template decides which locations exist.
    EXPECT_EQ(ask(listFile(), QStringLiteral("SELECT count(*) FROM \"Branches\"")).toInt(), 3);
    // Matched without regard to case; the empty folder taken, colour and selection kept.
    EXPECT_EQ(branch("NNA", "Folder").toString(), QStringLiteral("X:/nna"));
    EXPECT_EQ(branch("NNA", "MainColor").toInt(), 255);
    EXPECT_TRUE(branch("NNA", "Selected").toBool());
    EXPECT_EQ(branch("NNA", "CopyComment").toString(), QStringLiteral("copied"));
    // The old list's copy-target layout is older than the template's: its target is dropped.
    EXPECT_TRUE(branch("NNA", "FolderCopyTarget").isNull());
    // A server named with an installation fragment keeps its server values ...
    EXPECT_TRUE(branch("NNA", "SqlSvr").toBool());
    EXPECT_EQ(branch("NNA", "SQLUser").toString(), QStringLiteral("jov"));
    EXPECT_EQ(branch("NNA", "Passcode").toString(), QStringLiteral("pc"));
    // ... any other takes the template's (an empty fragment matches nothing).
    EXPECT_EQ(branch("0100", "Folder").toString(), QStringLiteral("T:/template"));
    // Even where the folder came from the template, the list's colour 65280 is kept.
    EXPECT_EQ(branch("0100", "MainColor").toInt(), 65280);
    EXPECT_FALSE(branch("0100", "SqlSvr").toBool());
    EXPECT_TRUE(branch("0100", "SQLUser").isNull());
    EXPECT_EQ(branch("0200", "Folder").toString(), QStringLiteral("T:/new"));

    EXPECT_TRUE(progressLines.history.contains(QStringLiteral("Udating Locations")));
    EXPECT_FALSE(QFileInfo::exists(QDir(m_locations.path()).filePath(QStringLiteral("Force.Off"))));
    // A successful run leaves neither a Force.Off marker nor the work file in the locations
    // folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_locations.path()).filePath(LocationsListUpgrade::kWorkFile)));
}

TEST_F(LocationsUpgradeTest, CopyTargetIsKeptWhenTheListsLayoutIsCurrent)
{
    // Raising the list's layout to the template's 2 is the only change from the fixture.
    exec(listFile(), {"UPDATE \"system\" SET \"FolderCopyTargetVersion\" = 2"});
    ASSERT_TRUE(LocationsListUpgrade::run(context()));
    EXPECT_EQ(branch("NNA", "FolderCopyTarget").toString(), QStringLiteral("C:/target"));
}

TEST_F(LocationsUpgradeTest, AFailureLeavesTheListAsItWasAndSaysSo)
{
    // Takes the list's bytes before the run, to show afterwards that a failed run left the file
    // exactly as it was.
    const QByteArray before = [&] {
        QFile f(listFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Without the template the upgrade cannot go ahead, which drives it down the failure path.
    QFile::remove(templateFile());
    EXPECT_FALSE(LocationsListUpgrade::run(context()));
    QFile f(listFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Exactly one prompt is shown for the failure.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.captions().front(), QStringLiteral("Problem updating Branches table"));
    EXPECT_EQ(prompts.texts().front(), QStringLiteral("Please terminate any other uses of the Vantrel System "
                                                      "program on this computer and restart this one."));
    EXPECT_FALSE(QFileInfo::exists(QDir(m_locations.path()).filePath(QStringLiteral("Force.Off"))));
}

// The match ignores case and finds the fragment anywhere in the host name: 'jovsql02' holds
// JOVSQL, and 'db.Corvanth.local' holds corvanth.
TEST(LocationsUpgradeRules, ServerValuesKeptOnlyForNamedHosts)
{
    const QStringList fragments{QStringLiteral("JOVSQL"), QStringLiteral("corvanth")};
    EXPECT_TRUE(LocationsListUpgrade::keepsServerValues(QStringLiteral("jovsql02"), fragments));
    EXPECT_TRUE(LocationsListUpgrade::keepsServerValues(QStringLiteral("db.Corvanth.local"), fragments));
    EXPECT_FALSE(LocationsListUpgrade::keepsServerValues(QStringLiteral("otherhost"), fragments));
    // With only an empty and a single-space fragment, 'anything' does not keep its server values.
    EXPECT_FALSE(LocationsListUpgrade::keepsServerValues(QStringLiteral("anything"),
                                                         {QString(), QStringLiteral(" ")}));
}

} // namespace
