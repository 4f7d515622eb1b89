/*
 * Tests the users file kept in a folder. They cover the lines written for active and exited users
 * and the reading back of other active users. They also cover a missing folder, a file that cannot
 * be read or locked, and two writers at once. Names containing the file's own signs and the
 * user-identity helpers are checked as well.
 */
#include "app/ExeUsersFile.h"
#include "base/UserIdentity.h"
#include "support/InjectedFailures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace jov;

TEST(ExeUsersFile, ActiveAndExitedLines)
{
    QTemporaryDir dir;
    ExeUsersFile users(dir.path());
    users.writeActive(QStringLiteral("ann"), QStringLiteral("555-0101"), QStringLiteral("ann@example.test"));
    users.writeActive(QStringLiteral("bob"), QStringLiteral("555-0102"), QString());
    users.writeActive(QStringLiteral("cy"), QStringLiteral("555-0103"), QString());
    users.writeExited(QStringLiteral("cy"));

    QFile f(users.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Users]")));
    // An active line is the name, "=*Active*", two spaces, the phone and, only when given, ", "
    // and the e-mail, ended by CR LF; bob has no e-mail, so his line has no comma.
    EXPECT_TRUE(text.contains(QStringLiteral("ann=*Active*  555-0101, ann@example.test\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("bob=*Active*  555-0102\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("cy=Exited\r\n")));

    // cy was marked exited, which leaves ann and bob.
    EXPECT_EQ(users.activeCount(), 2);
    // The caller is matched without letter case, so "ANN" drops ann; each other user reads as the
    // name, two spaces, then the rest of the line.
    EXPECT_EQ(users.otherActiveUsers(QStringLiteral("ANN")), QStringList{QStringLiteral("bob  555-0102")});
    EXPECT_EQ(
        users.otherActiveUsers(QStringLiteral("cy")),
        (QStringList{QStringLiteral("ann  555-0101, ann@example.test"), QStringLiteral("bob  555-0102")}));
}

TEST(ExeUsersFile, UnwritableFolderIsIgnored)
{
    QTemporaryDir dir;
    // The folder does not exist and is not created, so writes vanish and reads find nobody.
    ExeUsersFile users(dir.filePath(QStringLiteral("missing/folder")));
    users.writeActive(QStringLiteral("ann"), QStringLiteral("1"), QString());
    EXPECT_EQ(users.activeCount(), 0);
    EXPECT_TRUE(users.otherActiveUsers(QStringLiteral("bob")).isEmpty());
}

TEST(ExeUsersFile, WritersOnSeveralComputersLoseNoEntry)
{
    QTemporaryDir dir;
    // Each thread has its own ExeUsersFile on the same folder, as separate computers would; 2
    // threads times 40 names must give 80 active entries.
    auto writer = [&](const QString& prefix) {
        ExeUsersFile users(dir.path());
        for (int i = 0; i < 40; ++i)
            users.writeActive(prefix + QString::number(i), QStringLiteral("1"), QString());
    };
    std::thread a(writer, QStringLiteral("a"));
    std::thread b(writer, QStringLiteral("b"));
    a.join();
    b.join();
    EXPECT_EQ(ExeUsersFile(dir.path()).activeCount(), 80);
}

TEST(ExeUsersFile, AFileThatCannotBeReadOrLockedIsNotWritten)
{
    QTemporaryDir dir;
    ExeUsersFile users(dir.path());
    ASSERT_TRUE(users.writeActive(QStringLiteral("ann"), QStringLiteral("1"), QString()));
    ASSERT_TRUE(users.writeActive(QStringLiteral("bob"), QStringLiteral("2"), QString()));
    // Each pass injects one failure, read or lock, scoped to the loop body; the exit write must
    // report failure and leave ann's line untouched, so both users stay active.
    for (FileAccess::Op op : {FileAccess::Op::Read, FileAccess::Op::Lock}) {
        test::InjectedFailures injected;
        injected.fail(op, users.path());
        EXPECT_FALSE(users.writeExited(QStringLiteral("ann")));
    }
    EXPECT_EQ(users.activeCount(), 2);
}

TEST(ExeUsersFile, NamesWithSignsOfTheFileReadBackAsThemselves)
{
    QTemporaryDir dir;
    ExeUsersFile users(dir.path());
    // Each name contains '=', brackets or '%', and each must come back unchanged and in the order
    // written.
    for (const QString& name : {QStringLiteral("a=b"), QStringLiteral("[lab]"), QStringLiteral("50%")})
        ASSERT_TRUE(users.writeActive(name, QStringLiteral("1"), QString()));
    EXPECT_EQ(users.otherActiveUsers(QStringLiteral("x")),
              (QStringList{QStringLiteral("a=b  1"), QStringLiteral("[lab]  1"), QStringLiteral("50%  1")}));
    // Removing "a=b" must affect only that entry.
    ASSERT_TRUE(users.writeExited(QStringLiteral("a=b")));
    EXPECT_EQ(users.otherActiveUsers(QStringLiteral("x")),
              (QStringList{QStringLiteral("[lab]  1"), QStringLiteral("50%  1")}));
}

TEST(UserIdentity, NameAndIdent)
{
    // An empty user name falls back to the computer name.
    EXPECT_EQ(UserIdentity::effectiveName(QString(), QStringLiteral("DESK7")), QStringLiteral("DESK7"));
    EXPECT_EQ(UserIdentity::effectiveName(QStringLiteral("ann"), QStringLiteral("DESK7")),
              QStringLiteral("ann"));
    // The ident text is the version, three spaces, then the program folder.
    EXPECT_EQ(UserIdentity::identText(QStringLiteral("5.3.1"), QStringLiteral("/opt/jov/")),
              QStringLiteral("5.3.1   /opt/jov/"));
}
