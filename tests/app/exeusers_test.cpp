#include "app/ExeUsersFile.h"
#include "base/UserIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(text.contains(QStringLiteral("ann=*Active*  555-0101, ann@example.test\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("bob=*Active*  555-0102\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("cy=Exited\r\n")));

    EXPECT_EQ(users.activeCount(), 2);
    EXPECT_EQ(users.otherActiveUsers(QStringLiteral("ANN")), QStringList{QStringLiteral("bob  555-0102")});
    EXPECT_EQ(
        users.otherActiveUsers(QStringLiteral("cy")),
        (QStringList{QStringLiteral("ann  555-0101, ann@example.test"), QStringLiteral("bob  555-0102")}));
}

TEST(ExeUsersFile, UnwritableFolderIsIgnored)
{
    QTemporaryDir dir;
    ExeUsersFile users(dir.filePath(QStringLiteral("missing/folder")));
    users.writeActive(QStringLiteral("ann"), QStringLiteral("1"), QString());
    EXPECT_EQ(users.activeCount(), 0);
    EXPECT_TRUE(users.otherActiveUsers(QStringLiteral("bob")).isEmpty());
}

TEST(UserIdentity, NameAndIdent)
{
    EXPECT_EQ(UserIdentity::effectiveName(QString(), QStringLiteral("DESK7")), QStringLiteral("DESK7"));
    EXPECT_EQ(UserIdentity::effectiveName(QStringLiteral("ann"), QStringLiteral("DESK7")),
              QStringLiteral("ann"));
    EXPECT_EQ(UserIdentity::identText(QStringLiteral("5.3.1"), QStringLiteral("/opt/jov/")),
              QStringLiteral("5.3.1   /opt/jov/"));
}
