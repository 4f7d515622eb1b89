// Opening quote files: what a missing, foreign or locked file gives.
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <thread>

using namespace jov;

namespace {

// Opens a connection with the given info and returns the error the open throws, checking that the
// connection stayed closed. If the open succeeds, it records a test failure and returns an empty
// General error.
Error openError(const ConnectionInfo& info)
{
    Connection c;
    c.setInfo(info);
    try {
        c.open();
    } catch (const Error& e) {
        EXPECT_FALSE(c.isOpen());
        return e;
    }
    ADD_FAILURE() << "opening " << info.filePath.toStdString() << " succeeded";
    return Error(ErrorKind::General, QString());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The QFile closes when it leaves scope, so the bytes are on disk before the test opens the
    // path.
    f.write(bytes);
}

} // namespace

TEST(SqliteFile, MissingFileOrFolderIsADiskErrorAndNothingIsCreated)
{
    QTemporaryDir dir;
    // Both a missing file and a file in a missing folder are tried, each read-write and read-only.
    for (const QString& path :
         {dir.filePath(QStringLiteral("JOV.mdb")), dir.filePath(QStringLiteral("gone/JOV.mdb"))}) {
        for (const bool readOnly : {false, true}) {
            const Error e = openError(ConnectionInfo::sqliteFile(path, readOnly));
            EXPECT_EQ(e.kind(), ErrorKind::DiskOrNetwork) << e.text().toStdString();
            EXPECT_TRUE(e.text().startsWith(QLatin1String("Disk or network error")));
            // The message names the path in native separators, and the open must not create the
            // file even in read-write mode.
            EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(path))) << e.text().toStdString();
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

TEST(SqliteFile, ForeignFilesAreRecognised)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.mdb"));
    // Plain text that is not a database at all is classed Corrupt.
    writeFile(text, QByteArray("This is a text file, not a database at all.\n").repeated(50));
    const Error corrupt = openError(ConnectionInfo::sqliteFile(text));
    EXPECT_EQ(corrupt.kind(), ErrorKind::Corrupt) << corrupt.text().toStdString();
    EXPECT_TRUE(corrupt.text().startsWith(QLatin1String("Record is deleted")));

    // Each header of another database engine is written after four zero bytes and padded. The
    // result must be named in a General error rather than reported as corrupt.
    for (const char* engine : {"Standard Jet DB", "Standard ACE DB"}) {
        const QString access = dir.filePath(QStringLiteral("JOV.mdb"));
        QByteArray header(4, '\0');
        header += engine;
        header += QByteArray(4096, '\x11');
        writeFile(access, header);
        const Error e = openError(ConnectionInfo::sqliteFile(access));
        EXPECT_EQ(e.kind(), ErrorKind::General);
        EXPECT_TRUE(e.text().contains(QLatin1String("Microsoft Access database file")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QLatin1String("cannot open it as a quote file")));
        // Looking at the file must not change it.
        QFile f(access);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Reading the bytes back shows that looking at the file did not write to it.
        EXPECT_EQ(f.readAll(), header);
    }
}

TEST(SqliteFile, OpensNamesWithUriCharactersAndUsesARollbackJournal)
{
    QTemporaryDir dir;
    // The name holds '#', '%' and '?', which a URI would treat as special, and opening must still
    // reach this exact file.
    const QString path = dir.filePath(QStringLiteral("Branch #2 100% ?a=b.mdb"));
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), path);
    Connection c;
    c.setInfo(ConnectionInfo::sqliteFile(path));
    c.open();
    // In SQLite's delete journal mode the journal file is removed after each transaction, so only
    // the database is left in the folder after close.
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    c.execute(QStringLiteral("UPDATE \"System\" SET \"ChangeCnt\" = 7"));
    c.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Branch #2 100% ?a=b.mdb")});
}

TEST(SqliteFile, ReadOnlyConnectionReadsButRefusesWrites)
{
    auto scratch = test::ScratchDatabase::sqliteCopy();
    Connection c;
    // The second argument opens the file read-only, so reads work and the update throws.
    c.setInfo(ConnectionInfo::sqliteFile(scratch->info().filePath, true));
    c.open();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Version\" FROM \"System\"")).toInt(), 5030);
    EXPECT_THROW(c.execute(QStringLiteral("UPDATE \"System\" SET \"ChangeCnt\" = 1")), Error);
}

// Another user holds the write lock: a write waits for it and then succeeds, or after the busy
// timeout fails with the Locked text, never silently.
TEST(SqliteFile, WriteMeetingALockWaitsThenSucceedsOrFailsAsLocked)
{
    auto scratch = test::ScratchDatabase::sqliteCopy();
    Connection holder;
    holder.setInfo(scratch->info());
    holder.open();
    // holder begins a transaction and writes, so it holds the write lock until its rollback.
    holder.begin();
    holder.execute(QStringLiteral("UPDATE \"System\" SET \"ChangeCnt\" = 100"));

    ConnectionInfo shortWait = scratch->info();
    // A 200 ms busy timeout makes the second writer give up quickly instead of waiting long.
    shortWait.busyTimeoutMs = 200;
    Connection impatient;
    impatient.setInfo(shortWait);
    impatient.open();
    try {
        impatient.execute(QStringLiteral("UPDATE \"System\" SET \"ChangeCnt\" = 1"));
        FAIL() << "the write went through a held lock";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Locked);
        EXPECT_TRUE(e.text().startsWith(QLatin1String("Could not update; currently locked")));
        // The error also carries the statement that failed.
        EXPECT_TRUE(e.statement().contains(QLatin1String("UPDATE")));
    }
    // Beginning a transaction also meets the held lock, fails, and leaves no transaction open.
    EXPECT_THROW(impatient.begin(), Error);
    EXPECT_FALSE(impatient.inTransaction());
    holder.rollback();

    // Another program holds it for a moment: the write waits and goes through.
    const QByteArray path = scratch->info().filePath.toUtf8();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.constData(), &other), SQLITE_OK);
    // A raw SQLite handle outside Connection takes the write lock with BEGIN IMMEDIATE and an
    // uncommitted update.
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE System SET ChangeCnt = 100", nullptr, nullptr, nullptr),
        SQLITE_OK);
    ConnectionInfo longWait = scratch->info();
    longWait.busyTimeoutMs = 10000;
    Connection patient;
    patient.setInfo(longWait);
    patient.open();
    // The other handle commits after 300 ms on another thread, well inside the 10 s timeout, so
    // patient's write waits and then goes through.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(patient.execute(QStringLiteral("UPDATE \"System\" SET \"ChangeCnt\" = \"ChangeCnt\" + 1")), 1);
    release.join();
    sqlite3_close(other);
    // The value 101 shows the increment applied on top of the other program's committed 100.
    EXPECT_EQ(patient.scalar(QStringLiteral("SELECT \"ChangeCnt\" FROM \"System\"")).toInt(), 101);
}
