// Real jovctl processes on one quote database: writers adding and editing quotes in loops,
// watchers following them, one writer killed in the middle.
#include "support/DbFixture.h"
#include "support/EventWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace jov;

namespace {

// What one writer reported done, and what it had in flight when it was killed.
struct Writer
{
    // Goes into the writer's user name w<index> and into every name it writes, which keeps names
    // unique across writers.
    int index = 0;
    std::unique_ptr<QProcess> process;
    // Counts the commands started: even steps add a quote, odd steps edit the last one.
    int step = 0;
    qint64 lastQuote = 0; // the ID of its last added quote
    // Names of adds that exited normally, split by whether the exit code was 0.
    QStringList addsDone, addsFailed;
    // Keyed by quote, so only the final reported edit of each quote is compared with the database.
    QMap<qint64, QString> lastEditDone; // quote -> last JobNumber reported written
    int editsDone = 0;
    // Once set, next() starts nothing, and a finished handler queues no further command.
    bool stopped = false;
    // Names of the running command; they are cleared when it exits normally, so a name still set
    // after the run means the process was killed with that command in flight.
    QString inFlightAdd, inFlightEdit;
    // The quote the in-flight edit targets, copied from lastQuote when the edit starts.
    qint64 inFlightEditQuote = 0;
};

class ReliabilityTest : public test::DbTest
{
protected:
    // Builds a program folder holding the Holidays and Locations files that every jovctl command
    // receives through --program-folder; a skipped fixture returns before using the temporary
    // folder.
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        program = QDir(tempDir()).filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(program));
        test::copyInstallationFile(QStringLiteral("Holidays.mdb"),
                                   QDir(program).filePath(QStringLiteral("Holidays.mdb")));
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   QDir(program).filePath(QStringLiteral("Locations.mdb")));
    }

    // The target arguments of every jovctl command (before the command's own options).
    QStringList target() const
    {
        // A file target is its path alone; a server target is host:port, the user and the database
        // name.
        if (!isServer())
            return {info().filePath};
        return {QStringLiteral("--server"), info().host + QLatin1Char(':') + QString::number(info().port),
                QStringLiteral("--db-user"), info().user, info().database};
    }

    // The password goes in the JOV_DB_PASSWORD environment variable, not on the command line; the
    // process is only started, so callers wait on it or connect to its signals.
    std::unique_ptr<QProcess> start(const QString& command, const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JOV_DB_PASSWORD"), info().password);
        p->setProcessEnvironment(env);
        p->start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                 QStringList{QStringLiteral("--program-folder"), program, command} + target() + args);
        return p;
    }

    // Runs one command to its end; stdout, or empty with a test failure.
    QByteArray run(const QString& command, const QStringList& args)
    {
        std::unique_ptr<QProcess> p = start(command, args);
        // Allows 60 seconds; on a timeout or a non-zero exit the test fails, but whatever output
        // was read is still returned.
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
        return p->readAllStandardOutput();
    }

    // Takes header names from the first line and values from the second, returning the value under
    // ID; e.g. 'ID,Project Name' then '42,x' gives 42. Fewer than two lines, or no ID column,
    // gives 0.
    static qint64 idOf(const QByteArray& printed)
    {
        const QList<QByteArray> lines = printed.split('\n');
        if (lines.size() < 2)
            return 0;
        const QList<QByteArray> names = lines[0].trimmed().split(','), values = lines[1].trimmed().split(',');
        const qsizetype i = names.indexOf("ID");
        return i >= 0 && i < values.size() ? values[i].toLongLong() : 0;
    }

    qint64 changeCount()
    {
        return db()
            .scalar(QStringLiteral("SELECT \"ChangeCnt\" FROM \"") + systemTable() + QLatin1Char('"'))
            .toLongLong();
    }

    // Starts the writer's next command: an add, then alternately edits of its last quote and adds.
    void next(Writer& w)
    {
        if (w.stopped)
            return;
        // The value is read before the increment, so the first command is step 0, an add.
        const int step = w.step++;
        const QStringList who{QStringLiteral("--admin"), QStringLiteral("--user"),
                              QStringLiteral("w%1").arg(w.index)};
        // An edit needs a quote: while lastQuote is 0, because no add has succeeded yet or none
        // printed an ID, an odd step adds instead.
        if (step % 2 == 0 || w.lastQuote == 0) {
            // Names such as w2-n4 tie each add to its writer and step, so checkPosts can find its
            // row by Project Name.
            w.inFlightAdd = QStringLiteral("w%1-n%2").arg(w.index).arg(step);
            w.process = start(QStringLiteral("add"),
                              who + QStringList{QStringLiteral("--warehouse"), QStringLiteral("053"),
                                                QStringLiteral("--set"),
                                                QStringLiteral("Project Name=") + w.inFlightAdd});
        } else {
            w.inFlightEdit = QStringLiteral("w%1-e%2").arg(w.index).arg(step);
            w.inFlightEditQuote = w.lastQuote;
            w.process = start(QStringLiteral("edit"),
                              who + QStringList{QStringLiteral("--id"), QString::number(w.lastQuote),
                                                QStringLiteral("--set"),
                                                QStringLiteral("JobNumber=") + w.inFlightEdit});
        }
        // The process itself is the connection's context, so the handler is disconnected when
        // next() replaces w.process and the old process is destroyed.
        QObject::connect(w.process.get(), &QProcess::finished, w.process.get(),
                         [this, &w](int code, QProcess::ExitStatus status) {
                             const bool done = status == QProcess::NormalExit && code == 0;
                             // A killed command stays in flight: it may or may not have committed.
                             if (status != QProcess::NormalExit)
                                 return;
                             if (!w.inFlightAdd.isEmpty()) {
                                 (done ? w.addsDone : w.addsFailed) << w.inFlightAdd;
                                 if (done)
                                     w.lastQuote = idOf(w.process->readAllStandardOutput());
                             } else if (done) {
                                 w.lastEditDone[w.inFlightEditQuote] = w.inFlightEdit;
                                 ++w.editsDone;
                             }
                             // Clearing both names marks the command as settled; checkPosts treats
                             // only names still set as possibly committed.
                             w.inFlightAdd.clear(), w.inFlightEdit.clear();
                             // The next command is queued rather than started here, because next()
                             // replaces w.process and would destroy the emitting process inside
                             // its own finished signal.
                             if (!w.stopped)
                                 QMetaObject::invokeMethod(
                                     w.process.get(), [this, &w] { next(w); }, Qt::QueuedConnection);
                         });
    }

    // Collects each writer's record and the full stdout of both watchers for the checks after the
    // run.
    struct Outcome
    {
        std::vector<Writer> writers;
        QList<QByteArray> watcherOutput;
    };

    // Writers for ms milliseconds (one killed after killAfterMs when given), two watchers.
    Outcome runWriters(int writerCount, int ms, int killAfterMs = -1)
    {
        // Two watchers poll every half second for the whole run and must be running before any
        // writer starts.
        Outcome o;
        std::vector<std::unique_ptr<QProcess>> watchers;
        for (int i = 0; i < 2; ++i) {
            watchers.push_back(
                start(QStringLiteral("watch"), {QStringLiteral("--interval"), QStringLiteral("0.5")}));
            EXPECT_TRUE(watchers.back()->waitForStarted());
        }
        // Sized before any writer starts, because the finished handlers hold references to these
        // elements and a later reallocation would leave those references dangling.
        o.writers.resize(writerCount);
        for (int i = 0; i < writerCount; ++i) {
            o.writers[i].index = i;
            next(o.writers[i]);
        }
        QElapsedTimer t;
        t.start();
        // Starts true when no kill time is given, so the kill branch never runs.
        bool killed = killAfterMs < 0;
        // The predicate also drives the schedule: it kills writer 0 once at killAfterMs and ends
        // the wait at ms; the limit of ms plus one second keeps the wait from timing out first.
        test::waitUntil(
            [&] {
                if (!killed && t.elapsed() >= killAfterMs) {
                    Writer& w = o.writers[0];
                    // stopped is set before the kill so that nothing new starts; the SIGKILL exit
                    // is not a normal exit, so its handler leaves the command in flight.
                    w.stopped = true;
                    if (w.process->state() != QProcess::NotRunning)
                        ::kill(pid_t(w.process->processId()), SIGKILL);
                    w.process->waitForFinished(5000);
                    killed = true;
                }
                return t.elapsed() >= ms;
            },
            ms + 1000);
        // Each writer is stopped and its last command awaited, then posted events are delivered so
        // that queued next() calls run, see stopped and return.
        for (Writer& w : o.writers) {
            w.stopped = true;
            if (w.process && w.process->state() != QProcess::NotRunning) {
                EXPECT_TRUE(w.process->waitForFinished(30000));
            }
            QCoreApplication::sendPostedEvents();
        }
        QCoreApplication::processEvents();
        // Two more polls, then SIGTERM.
        test::waitUntil([] { return false; }, 1500);
        for (auto& p : watchers) {
            // terminate() sends SIGTERM; each watcher must then exit with code 0, and its output
            // is kept for comparison.
            p->terminate();
            EXPECT_TRUE(p->waitForFinished(10000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
            o.watcherOutput << p->readAllStandardOutput();
        }
        return o;
    }

    // What a fresh load shows: the watch's first line.
    QByteArray freshLoad()
    {
        // A separate watch run whose trimmed output is compared with each watcher's last line, so
        // both must print a load in the same form.
        return run(QStringLiteral("watch"), {QStringLiteral("--for"), QStringLiteral("0")}).trimmed();
    }

    // Counts of one add and one edit in ChangeCnt.
    std::pair<qint64, qint64> calibrate()
    {
        // Measures how far ChangeCnt moves for one add and for one edit instead of assuming it;
        // e.g. moves of 2 and 1 give {2, 1}.
        const qint64 c0 = changeCount();
        const qint64 id =
            idOf(run(QStringLiteral("add"),
                     {QStringLiteral("--admin"), QStringLiteral("--warehouse"), QStringLiteral("053"),
                      QStringLiteral("--set"), QStringLiteral("Project Name=calibration")}));
        const qint64 c1 = changeCount();
        run(QStringLiteral("edit"), {QStringLiteral("--admin"), QStringLiteral("--id"), QString::number(id),
                                     QStringLiteral("--set"), QStringLiteral("JobNumber=c")});
        return {c1 - c0, changeCount() - c1};
    }

    // Every reported post is in the database exactly once, failures are not, nothing else is;
    // the counter equals the posts present. Returns the posts present.
    void checkPosts(const Outcome& o, qint64 countBefore, std::pair<qint64, qint64> perPost)
    {
        qint64 addsPresent = 0, editsPresent = 0;
        for (const Writer& w : o.writers) {
            for (const QString& name : w.addsDone)
                EXPECT_EQ(db().scalar(QStringLiteral(
                                          "SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Project Name\" = ?"),
                                      {name})
                              .toInt(),
                          1)
                    << name.toStdString();
            for (const QString& name : w.addsFailed)
                EXPECT_EQ(db().scalar(QStringLiteral(
                                          "SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Project Name\" = ?"),
                                      {name})
                              .toInt(),
                          0)
                    << "a failed add was written: " << name.toStdString();
            // Each reported add and edit counts once; a killed command in flight adds 0 or 1,
            // depending on what the database holds.
            addsPresent += w.addsDone.size();
            editsPresent += w.editsDone;
            // A killed writer's command in flight may or may not have committed.
            if (!w.inFlightAdd.isEmpty())
                addsPresent +=
                    db().scalar(
                            QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Project Name\" = ?"),
                            {w.inFlightAdd})
                        .toInt();
            // Each quote must hold the last JobNumber reported for it, unless the killed in-flight
            // edit targeted that quote and did commit, in which case it counts as one more edit.
            for (auto it = w.lastEditDone.begin(); it != w.lastEditDone.end(); ++it) {
                const QString stored =
                    db().scalar(QStringLiteral("SELECT \"JobNumber\" FROM \"JobHeader\" WHERE \"ID\" = ?"),
                                {it.key()})
                        .toString();
                if (!w.inFlightEdit.isEmpty() && it.key() == w.inFlightEditQuote &&
                    stored == w.inFlightEdit) {
                    ++editsPresent;
                    continue;
                }
                EXPECT_EQ(stored, it.value()) << "quote " << it.key();
            }
            // An in-flight edit on a quote that has no earlier reported edit is found by its
            // unique JobNumber.
            if (!w.inFlightEdit.isEmpty() && !w.lastEditDone.contains(w.inFlightEditQuote)) {
                editsPresent +=
                    db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"JobNumber\" = ?"),
                                {w.inFlightEdit})
                        .toInt();
            }
        }
        // Every writer's project name begins with 'w' and the calibration quote's does not, so any
        // extra row here is one that no writer reported.
        const qint64 rows =
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Project Name\" LIKE 'w%'"))
                .toLongLong();
        EXPECT_EQ(rows, addsPresent) << "rows no writer added";
        // e.g. 10 adds at 2 and 6 edits at 1 must have moved the counter by exactly 26 since
        // countBefore.
        EXPECT_EQ(changeCount() - countBefore, addsPresent * perPost.first + editsPresent * perPost.second);
    }

    QString program;
};

// A watcher's load line: 'reload', two decimal numbers and a hex value; only the first number is
// compared, with ChangeCnt.
const QRegularExpression kReload(QStringLiteral("^reload (\\d+) (\\d+) ([0-9a-f]+)$"));

} // namespace

TEST_P(ReliabilityTest, WritersLoseNothingAndWatchersEndOnTheFile)
{
    // Calibration runs before the baseline is read, so its two posts stay outside the checked
    // difference.
    const auto perPost = calibrate();
    const qint64 before = changeCount();
    const Outcome o = runWriters(4, 8000);
    int adds = 0, edits = 0;
    for (const Writer& w : o.writers)
        adds += w.addsDone.size(), edits += w.editsDone;
    // With 4 writers for 8 seconds, these lower bounds show that the add and edit loop really ran.
    EXPECT_GT(adds, 8);
    EXPECT_GT(edits, 4);
    checkPosts(o, before, perPost);

    const QByteArray fresh = freshLoad();
    ASSERT_TRUE(kReload.match(QString::fromLatin1(fresh)).hasMatch()) << fresh.constData();
    // The first number of a fresh load must equal ChangeCnt once all writers have stopped.
    EXPECT_EQ(kReload.match(QString::fromLatin1(fresh)).captured(1).toLongLong(), changeCount());
    for (const QByteArray& out : o.watcherOutput) {
        const QList<QByteArray> lines = out.trimmed().split('\n');
        EXPECT_GT(lines.size(), 2) << "the watcher followed the writers";
        EXPECT_EQ(lines.back(), fresh) << "the watcher's last reload shows the file";
    }
}

TEST_P(ReliabilityTest, AWriterKilledMidwayLosesNothingReportedAndLeavesASoundFile)
{
    const auto perPost = calibrate();
    const qint64 before = changeCount();
    // Writer 0 is killed with SIGKILL halfway through a 5-second run, and checkPosts settles its
    // in-flight command from what the database holds.
    const Outcome o = runWriters(4, 5000, 2500);
    checkPosts(o, before, perPost);
    if (!isServer()) {
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
    }
    const QByteArray fresh = freshLoad();
    for (const QByteArray& out : o.watcherOutput)
        EXPECT_EQ(out.trimmed().split('\n').back(), fresh);
}

TEST_P(ReliabilityTest, AWriterMeetingALockWaitsAndThenWrites)
{
    // A second connection keeps an open transaction that has updated the system row, holding its
    // lock until the commit; the update sets ChangeCnt to itself, so the value does not change.
    auto holder = secondConnection();
    holder->begin();
    holder->execute(QStringLiteral("UPDATE \"") + systemTable() +
                    QStringLiteral("\" SET \"ChangeCnt\" = \"ChangeCnt\""));
    std::unique_ptr<QProcess> p =
        start(QStringLiteral("add"),
              {QStringLiteral("--admin"), QStringLiteral("--warehouse"), QStringLiteral("053"),
               QStringLiteral("--set"), QStringLiteral("Project Name=waited")});
    // After 1.5 seconds the add must still be running, blocked rather than failed.
    test::waitUntil([] { return false; }, 1500);
    EXPECT_EQ(p->state(), QProcess::Running) << "the writer waits for the lock";
    holder->commit();
    ASSERT_TRUE(p->waitForFinished(20000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"JobHeader\" WHERE \"Project Name\" = 'waited'"))
            .toInt(),
        1);
}

JOV_INSTANTIATE_DB_TEST(ReliabilityTest);

// The maintenance marker: a watcher lets go of the file within one request period and comes
// back when the marker is gone.
TEST(SuspensionProcessTest, AWatcherLeavesTheFileForForceOffAndComesBack)
{
    // Runs once on a SQLite copy rather than for each database kind; the marker is Force.Off in
    // that copy's folder.
    auto db = test::ScratchDatabase::sqliteCopy();
    QTemporaryDir dir;
    const QString program = dir.path();
    test::copyInstallationFile(QStringLiteral("Holidays.mdb"),
                               QDir(program).filePath(QStringLiteral("Holidays.mdb")));
    test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                               QDir(program).filePath(QStringLiteral("Locations.mdb")));
    QProcess p;
    p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
            {QStringLiteral("--program-folder"), program, QStringLiteral("watch"), db->info().filePath,
             QStringLiteral("--interval"), QStringLiteral("1")});
    QByteArray out;
    const auto saw = [&](const char* line) {
        out += p.readAllStandardOutput();
        return out.contains(line);
    };
    // The first reload shows the watcher has opened the file before the marker appears.
    ASSERT_TRUE(test::waitUntil([&] { return saw("reload"); }, 10000));
    QFile marker(QDir(db->folder()).filePath(QStringLiteral("Force.Off")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(test::waitUntil([&] { return saw("suspended"); }, 6000)) << out.constData();
    EXPECT_LE(t.elapsed(), 4500);
    // While suspended the watcher holds no connection: the file can be replaced.
    const int reloadsBefore = out.count("reload");
    marker.remove();
    ASSERT_TRUE(test::waitUntil([&] { return saw("resumed") && out.count("reload") > reloadsBefore; }, 6000))
        << out.constData();
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));
}
