// The SQL import window on a fresh server database: set-up, opening, copying, deleting.
#include "db/Connection.h"
#include "exchange/SqlServerSetup.h"
#include "exchange/ui/TfrmSQLimport.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace jov;

TEST(SqlImportWindow, SetsUpAFreshDatabaseAndCopiesAQuoteFileIntoIt)
{
    // This test builds its own scratch database and quote file; no server means skip, or failure
    // when a server is required.
    const auto pg = test::PgServer::fromEnvironment();
    if (!pg) {
        if (test::PgServer::required())
            FAIL() << "no PostgreSQL server for the test";
        GTEST_SKIP() << "no PostgreSQL server";
    }
    auto db = test::ScratchDatabase::postgres(*pg, test::sourceDir() +
                                                       QStringLiteral("/tests/exchange/data/empty.sql"));
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), file);
    {
        Connection f(QStringLiteral("f"));
        f.setInfo(ConnectionInfo::sqliteFile(file));
        f.open();
        f.execute(QStringLiteral(
            "INSERT INTO \"JobHeader\" (\"JobID\", \"Warehouse\") VALUES ('A', '0053'), ('B', '0053')"));
    }
    // The context fills the window's fields as a user would: server as host:port, the scratch
    // database's name, user and password, the quote file, and the script runSetupScript runs.
    TfrmSQLimport::Context c;
    c.programFolder = test::programDir();
    c.versionText = QStringLiteral("1.2.3.4");
    c.fields.server = db->info().host + QLatin1Char(':') + QString::number(db->info().port);
    c.fields.database = db->info().database;
    c.fields.user = db->info().user;
    c.fields.quoteFile = file;
    c.password = db->info().password;
    c.scriptPath = test::sourceDir() + QStringLiteral("/schema/postgres/JovServer.sql");
    TfrmSQLimport w(nullptr, c);
    // Records the captions and texts of the messages the window shows and supplies the answers and
    // replies queued on it.
    test::ScriptedPrompt prompt;

    // Before set-up the window reports missing tables and keeps import off; the script then
    // enables it and shows the version and a count of 0.
    EXPECT_FALSE(w.openServerData());
    EXPECT_TRUE(prompt.sawCaption(QStringLiteral("TABLES DO NOT EXIST")));
    EXPECT_FALSE(w.btnImport->isEnabled());

    w.runSetupScript();
    EXPECT_TRUE(prompt.sawCaption(QStringLiteral("Completed")));
    EXPECT_TRUE(w.btnImport->isEnabled());
    EXPECT_EQ(w.lblVersion->text(), QStringLiteral("SQL Version: 3.0.3"));
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("Record Count: 0"));

    prompt.clear();
    w.importToServer();
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("Record Count: 2"));
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral("Added 2 entries from MDB")));

    // Repeating: 2.6 minutes are 3, and the first synch runs at once (nothing new: 0 added).
    prompt.clear();
    // Answers No to clearing first; 2.6 minutes round to 3, that is 180 seconds, import is turned
    // off, and a synch runs in both directions at once.
    prompt.answer(Answer::No); // "Clear first?"
    w.setRepeatMinutes(QStringLiteral("2.6"));
    EXPECT_EQ(w.repeatMinutes(), 3);
    EXPECT_FALSE(w.btnImport->isEnabled());
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral("Added 0 entries from MDB")));
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral("Added 0 entries to MDB")));
    EXPECT_EQ(w.lblSynch->text(), QStringLiteral("180 seconds to next synch"));
    // A negative entry becomes 0, which stops repeating and turns import back on.
    w.setRepeatMinutes(QStringLiteral("-2"));
    EXPECT_EQ(w.repeatMinutes(), 0);
    EXPECT_TRUE(w.btnImport->isEnabled());

    // The lower-case reply deletes nothing; only the capitalised one empties the server.
    prompt.reply(QStringLiteral("absolutely"));
    w.deleteServerRecords();
    EXPECT_TRUE(prompt.sawCaption(QStringLiteral("NO DELETION")));
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("Record Count: 2"));
    prompt.reply(QStringLiteral("ABSOLUTELY"));
    w.deleteServerRecords();
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("Record Count: 0"));
}
