/*
 * Checks FolderTest::passes, which accepts an existing folder with or without a trailing
 * separator, creates a missing local absolute folder level by level, and refuses network paths,
 * relative paths and paths through a file; isNetworkPath and isLocalPath classify the refused
 * kinds.
 */
#include "locations/FolderTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using jov::FolderTest;

TEST(FolderTest, ExistingFolderPasses)
{
    QTemporaryDir root;
    EXPECT_TRUE(FolderTest::passes(root.path()));
    // A trailing separator names the same existing folder.
    EXPECT_TRUE(FolderTest::passes(root.path() + QLatin1Char('/')));
}

TEST(FolderTest, MissingLocalFolderIsCreatedLevelByLevel)
{
    QTemporaryDir root;
    const QString deep = root.filePath(QStringLiteral("Harlow Creek/Quotes/2026"));
    ASSERT_FALSE(QDir(root.filePath(QStringLiteral("Harlow Creek"))).exists());
    EXPECT_TRUE(FolderTest::passes(deep));
    EXPECT_TRUE(QDir(deep).exists());
}

#if !defined(Q_OS_WIN)
TEST(FolderTest, BackslashesSeparateFoldersOfALocalPath)
{
    QTemporaryDir root;
    // Off Windows, backslashes in a typed local path still count as separators, so Data\0053
    // becomes two nested folders.
    const QString typed = root.path() + QStringLiteral("\\Data\\0053");
    EXPECT_TRUE(FolderTest::passes(typed));
    EXPECT_TRUE(QDir(root.filePath(QStringLiteral("Data/0053"))).exists());
}
#endif

// Network paths are never created, and paths that are not absolute are not either: they
// would land in whatever the current folder happens to be.
TEST(FolderTest, NetworkAndRelativePathsAreNeverCreated)
{
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    // Moving the current folder into an empty temporary one makes any folder created from a
    // relative path show up in it, which is checked after the loop.
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    const QStringList paths{
        QStringLiteral("\\\\fileserver\\Quotes\\0053"),
        QStringLiteral("//fileserver/Quotes/0053"),
        QStringLiteral("T:\\0200_RMV\\Quotes"),
        QStringLiteral("Quotes/0053"),
    };
    for (const QString& p : paths) {
        // Each path must be either network or not local, so both reasons for refusal are covered.
        EXPECT_TRUE(FolderTest::isNetworkPath(p) || !FolderTest::isLocalPath(p)) << qPrintable(p);
        EXPECT_FALSE(FolderTest::passes(p)) << qPrintable(p);
    }
    EXPECT_TRUE(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // Restores the current folder before cwd is removed.
    QDir::setCurrent(previous);
}

TEST(FolderTest, FolderThatCannotBeMadeFails)
{
    QTemporaryDir root;
    QFile file(root.filePath(QStringLiteral("JOV.mdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A path naming an existing file fails, and so does any folder below it.
    EXPECT_FALSE(FolderTest::passes(file.fileName()));
    EXPECT_FALSE(FolderTest::passes(file.fileName() + QStringLiteral("/Below")));
}
