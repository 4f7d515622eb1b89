/*
 * Checks how the program handles uncaught errors raised by real database faults: a row deleted by
 * another connection, a write held up by a lock, a quote folder renamed away and a PostgreSQL
 * server stopped while in use. Routed installs an ErrorFilter as the UncaughtErrors handler and
 * runs each fault inside the handler of a dispatched message, keeping every outcome so a test can
 * read the rule number the filter chose. The tests then check the prompts shown, the messages
 * recorded by MessageLog and the retry state kept in the data module. ErrorFaults is instantiated
 * through JOV_INSTANTIATE_DB_TEST; the other two tests build their own program and files.
 */
#include "base/MessageDispatcher.h"
#include "base/UncaughtErrors.h"
#include "base/ErrorFilter.h"
#include "db/Dataset.h"
#include "data/LoadRetry.h"
#include "locations/load_fixture.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

using namespace jov;
using namespace jov::test;

namespace {

// Used only by Routed::run, whose handler for it is replaced on each call.
constexpr int kWork = 0x5F0; // a message of the test's own

// The road of an uncaught error in the program: a posted message's handler raises, the
// dispatcher catches, the filter decides. The filter's state lives over the data module.
class Routed
{
public:
    // With a null db the data folder and retry callbacks stay unset; currentQuoteId gives 0 until
    // a test sets quoteId.
    explicit Routed(TModDB* db, const QString& logFolder)
    {
        ErrorEnvironment env;
        env.programFolder = logFolder;
        env.logFolder = logFolder;
        env.versionText = QStringLiteral("1.0.0");
        if (db) {
            // These lambdas keep the module's pointer, so the module must outlive the filter.
            env.dataFolder = [db] { return db->state.dataFolder; };
            env.inRetryMode = [db] { return db->state.retryMode; };
            env.enterRetryMode = [db] { db->state.retryMode = true; };
        }
        env.currentQuoteId = [this] { return quoteId ? quoteId() : 0; };
        filter = std::make_unique<ErrorFilter>(env);
        // The handler captures this; the destructor clears it so that a later uncaught error does
        // not reach a destroyed Routed.
        UncaughtErrors::setHandler([this](const Error& e) { outcomes.push_back(filter->handle(e)); });
    }
    ~Routed() { UncaughtErrors::setHandler(nullptr); }

    // Runs work as the handler of a posted message.
    void run(std::function<void()> work)
    {
        // The dispatcher copies work into its handler; the tests read outcomes as soon as run
        // returns.
        dispatcher.setHandler(kWork, [work](const MessageEvent&) { work(); });
        MessageEvent message(kWork);
        dispatcher.dispatch(&message);
    }
    // -1 means the filter has handled nothing yet.
    int lastRule() const { return outcomes.empty() ? -1 : outcomes.back().rule; }

    MessageDispatcher dispatcher;
    std::unique_ptr<ErrorFilter> filter;
    std::vector<ErrorFilter::Outcome> outcomes;
    std::function<qint64()> quoteId;
};

// Takes the highest ID as the new quote's ID, which holds only while no other connection inserts
// at the same time.
qint64 addQuote(Connection& c, const QString& name)
{
    c.execute(
        QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"Warehouse\") VALUES (?, '0101')"),
        {name});
    return c.scalar(QStringLiteral("SELECT MAX(\"ID\") FROM \"JobHeader\"")).toLongLong();
}

} // namespace

// A program with one location on the test's database.
class ErrorFaults : public DbTest
{
protected:
    // A skipped or failed base setup leaves no database to work on, so the program is not opened;
    // the final take() drops the messages posted while opening.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(program.open());
        program.addLocation(Program::locationOf(QStringLiteral("0101"), scratch()));
        log.take();
    }

    // Declared before program so they are built before it and destroyed after it, and so are in
    // place for anything the program shows or posts.
    ScriptedPrompt prompts;
    RecordingProgress progressWindow;
    MessageLog log;
    Program program;
};

// Another user deleted the quote this one is saving: "Database Error", and the quotes are
// reopened on the quote that was current.
TEST_P(ErrorFaults, SavingARowDeletedByAnotherUserReopens)
{
    const qint64 id = addQuote(db(), QStringLiteral("gone soon"));
    Dataset ds(&db());
    ds.setStatement(QStringLiteral("SELECT * FROM \"JobHeader\" ORDER BY \"ID\""));
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("ID"), id));
    Routed routed(nullptr, tempDir() + '/');
    // The filter reports the key of the dataset's current row as the current quote, which the test
    // expects back as the reopen message's wParam.
    routed.quoteId = [&ds] { return ds.integer(ds.currentRow(), ds.keyField()); };
    // The row is deleted by another connection after the dataset has loaded it, so the post finds
    // nothing to update.
    secondConnection()->execute(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"ID\" = ?"), {id});
    routed.run([&] {
        ds.edit();
        ds.setValue(QStringLiteral("Project Name"), QStringLiteral("saved"));
        ds.post();
    });
    // Besides the rule and the single prompt, the error is written to Error.Log in the folder
    // given to Routed.
    EXPECT_EQ(routed.lastRule(), 7);
    EXPECT_EQ(prompts.captions(), QStringList{"Database Error"});
    EXPECT_TRUE(QFile::exists(tempDir() + "/Error.Log"));
    const QList<int> posted = log.take();
    ASSERT_TRUE(posted.contains(msg::ReopenKeepQuote));
    EXPECT_EQ(log.lastWParam(), id);
}

// A write that waits for another connection's lock longer than the timeout.
TEST_P(ErrorFaults, AWriteMeetingALockPastTheTimeoutIsLocked)
{
    const qint64 id = addQuote(db(), QStringLiteral("held"));
    auto holder = secondConnection();
    // On a server the holder keeps an open transaction that has updated the row; on a file
    // database BEGIN IMMEDIATE takes the write lock for the whole file.
    if (isServer()) {
        holder->execute(QStringLiteral("BEGIN"));
        holder->execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Project Name\" = 'mine' WHERE \"ID\" = ?"),
                        {id});
    } else {
        holder->execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ConnectionInfo impatient = info();
    // A 300 ms busy timeout makes the writer give up quickly instead of waiting.
    impatient.busyTimeoutMs = 300;
    Connection writer(QStringLiteral("impatient"));
    writer.setInfo(impatient);
    writer.open();
    Routed routed(nullptr, tempDir() + '/');
    routed.run([&] {
        writer.execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Project Name\" = 'yours' WHERE \"ID\" = ?"),
                       {id});
    });
    EXPECT_EQ(routed.lastRule(), 21);
    EXPECT_EQ(prompts.captions(), QStringList{"File is currently locked"});
    // Releasing the lock only after the checks keeps the writer's wait past its timeout.
    holder->execute(QStringLiteral("ROLLBACK"));
}

JOV_INSTANTIATE_DB_TEST(ErrorFaults);

// The folder of the open quote file disappears (a network share gone): the user is told
// once, the request poll retries the load quietly, and the quotes come back with the folder.
TEST(ErrorFaultsFile, QuoteFolderGoneRetriesUntilItIsBack)
{
    ScriptedPrompt prompts;
    RecordingProgress progressWindow;
    MessageLog log;
    Program program;
    auto file = ScratchDatabase::sqliteCopy();
    ASSERT_TRUE(program.open());
    program.addLocation(Program::locationOf(QStringLiteral("0101"), *file));
    addQuote(*file->connect(), QStringLiteral("still here"));
    program.load(QStringLiteral("0101"));
    // Either the job dataset or the job table must be open before the fault, or the test would
    // show nothing.
    ASSERT_TRUE(program.db->adsJob.isOpen() || program.db->jobOpen());
    log.take();
    prompts.clear();

    // Routed is installed after the load, so only the faults below are recorded.
    Routed routed(program.db.get(), program.folder);
    const QString folder = QDir(file->folder()).absolutePath();
    const QString away = folder + QStringLiteral(".away");
    // Renaming the folder takes the open file away without deleting it, and renaming it back
    // restores it as it was.
    ASSERT_TRUE(QDir().rename(folder, away));
    // What the change-count poll does, which runs only while a location is open.
    const auto changeCount = [&] {
        if (program.db->adsSystem.isOpen())
            program.db->adsSystem.requery();
    };
    routed.run(changeCount);
    // The first poll after the folder goes brings one prompt and turns on retry mode.
    EXPECT_EQ(routed.lastRule(), 10);
    EXPECT_EQ(prompts.captions(), QStringList{"Disk or Network Error"});
    EXPECT_TRUE(prompts.texts().front().contains("the file is no longer where it was opened"));
    EXPECT_TRUE(program.db->state.retryMode);

    // Each poll asks for a load; loads fail quietly while the folder is away.
    for (int poll = 0; poll < 2; ++poll) {
        // While retry mode is on, each poll asks for a load by posting LoadLocation; the loads
        // fail without further prompts and retry mode stays on.
        ASSERT_TRUE(retryLocationLoad(program.db->state));
        ASSERT_TRUE(log.take().contains(msg::LoadLocation));
        routed.run([&] { program.load(QStringLiteral("0101")); });
        routed.run(changeCount);
        EXPECT_TRUE(program.db->state.retryMode);
    }
    // Only the first prompt was shown over both polls, and the grid tells the user why no quotes
    // are loaded.
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(program.host.gridText.startsWith("No database loaded due to disk/network error"));

    // With the folder back, the next load clears retry mode and opens the job table, the following
    // poll is quiet, and no further load is asked for.
    ASSERT_TRUE(QDir().rename(away, folder));
    ASSERT_TRUE(retryLocationLoad(program.db->state));
    routed.run([&] { program.load(QStringLiteral("0101")); });
    EXPECT_FALSE(program.db->state.retryMode);
    EXPECT_TRUE(program.db->jobOpen());
    routed.run(changeCount);
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(retryLocationLoad(program.db->state));
}

namespace {

// A PostgreSQL server of the test's own, which it may stop and start again.
class OwnServer
{
public:
    OwnServer()
    {
        dir = QDir(tmp.path()).absolutePath();
        // The helper prints a port number, starting from 56432; empty output gives 0, which the
        // test checks for.
        port = shell(QStringLiteral("jov_free_port 56432")).trimmed().toInt();
    }
    // Stops the server when the object dies, so it does not outlive the test.
    ~OwnServer() { stop(); }
    bool start()
    {
        // running records whether the start worked, so stop only acts on a server that was
        // started.
        running = shellOk(QStringLiteral("jov_start_postgres '%1' %2 jovfault faultpw").arg(dir).arg(port));
        return running;
    }
    void stop()
    {
        if (running)
            shellOk(pgCtl() + QStringLiteral(" -D '%1/data' -m fast stop").arg(dir));
        running = false;
    }
    PgServer server() const
    {
        return {QStringLiteral("127.0.0.1"), port, QStringLiteral("jovfault"), QStringLiteral("faultpw")};
    }

    QTemporaryDir tmp;
    QString dir;
    int port = 0;
    bool running = false;

private:
    static QString script(const QString& command)
    {
        // Each command runs in bash after the source tree's scripts/lib.sh has been sourced.
        return QStringLiteral("source '%1/scripts/lib.sh' && %2").arg(sourceDir(), command);
    }
    static QString pgCtl()
    {
        // Takes the newest installed PostgreSQL bin folder by version sort, and when running as
        // root runs pg_ctl as the postgres user through runuser.
        QString run = QStringLiteral("bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1); ");
        return run + QStringLiteral("$( [ \"$(id -u)\" -eq 0 ] && echo runuser -u postgres -- ) $bin/pg_ctl");
    }
    // Returns only standard output and ignores the exit status; the wait is capped at 120 seconds.
    static QString shell(const QString& command)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script(command)});
        p.waitForFinished(120000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static bool shellOk(const QString& command)
    {
        QProcess p;
        // The child's standard error goes to the test's own, so a failed command leaves its
        // messages in the output.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script(command)});
        // Success needs all three: the command finished within the timeout, exited normally and
        // returned 0.
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

} // namespace

// The server goes away while a location is open: "Data connection interruption encountered",
// also from background work; after the server is back a reload works again.
TEST(ErrorFaultsServer, ServerStoppedWhileALocationIsOpen)
{
    OwnServer own;
    // A port of 0 means no free port was found, so nothing below could connect.
    ASSERT_GT(own.port, 0);
    ASSERT_TRUE(own.start()) << "the test's own PostgreSQL server did not start";
    {
        // The inner block destroys the program and database before own, declared first, stops the
        // server in its destructor.
        auto quotes = ScratchDatabase::postgres(own.server());
        ScriptedPrompt prompts;
        RecordingProgress progressWindow;
        MessageLog log;
        Program program;
        ASSERT_TRUE(program.open());
        program.addLocation(Program::locationOf(QStringLiteral("0101"), *quotes));
        program.load(QStringLiteral("0101"));
        ASSERT_TRUE(program.db->jobOpen()) << prompts.texts().join(" | ").toStdString();
        prompts.clear();

        Routed routed(program.db.get(), program.folder);
        // Stopped under an open location, the server is gone before the next query.
        own.stop();
        {
            // Even with error boxes suppressed, as for background work, the interruption prompt is
            // still expected.
            SuppressErrorBoxes background;
            routed.run([&] { program.db->adsSystem.requery(); });
        }
        EXPECT_EQ(routed.lastRule(), 2);
        EXPECT_EQ(prompts.captions(), QStringList{"Data connection interruption encountered"});

        // After the restart, the pending edit is posted while the database closes, and then the
        // location loads again.
        ASSERT_TRUE(own.start());
        program.db->closeDatabase([&] { program.host.postPendingEdit(); });
        program.load(QStringLiteral("0101"));
        EXPECT_TRUE(program.db->jobOpen());
        // The location's connections close before the scratch database and the server go away.
        program.db->closeLocationConnections();
    }
}
