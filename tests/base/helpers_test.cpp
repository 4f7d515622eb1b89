/*
 * Tests small helpers: string edits, file paths written with either separator, network-folder
 * detection, free space, copying one file over another, running a program and waiting for it, and
 * keeping a window rectangle on screen. Each file test builds its files inside a QTemporaryDir, so
 * nothing outlives the test.
 */
#include "base/FileHelpers.h"
#include "base/StringHelpers.h"
#include "base/WindowPlacement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// A failed ASSERT here returns only from this helper; the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty bytes, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(StringHelpers, Rules)
{
    EXPECT_TRUE(strings::contains(QStringLiteral("abc"), QStringLiteral("bc")));
    // An empty needle counts as not found.
    EXPECT_FALSE(strings::contains(QStringLiteral("abc"), QString()));
    // Inserted text is not scanned again.
    EXPECT_EQ(strings::replaceAll(QStringLiteral("a.b.c"), QStringLiteral("."), QStringLiteral("..")),
              QStringLiteral("a..b..c"));
    // Matches are taken left to right without overlap: "aaa" with "aa" gives "b" plus the leftover
    // "a".
    EXPECT_EQ(strings::replaceAll(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")),
              QStringLiteral("ba"));
    EXPECT_EQ(strings::padLeft(QStringLiteral("7"), 3, QStringLiteral("0")), QStringLiteral("007"));
    EXPECT_EQ(strings::padLeft(QStringLiteral("7"), 3), QStringLiteral("  7"));
    // Text longer than the width is cut to its rightmost characters.
    EXPECT_EQ(strings::padLeft(QStringLiteral("12345"), 3, QStringLiteral("0")), QStringLiteral("345"));
    // A multi-character pad is repeated and its right end kept: "abab" + "7" cut to 4 gives
    // "bab7".
    EXPECT_EQ(strings::padLeft(QStringLiteral("7"), 4, QStringLiteral("ab")), QStringLiteral("bab7"));
    EXPECT_EQ(strings::rightmost(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    EXPECT_EQ(strings::rightmost(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    EXPECT_EQ(strings::removeLineBreaks(QStringLiteral("a\r\nb\nc\r")), QStringLiteral("abc"));
    // Positions are zero-based; -1 means not found.
    EXPECT_EQ(strings::lastPosition(QStringLiteral("a/b/c"), QStringLiteral("/")), 3);
    EXPECT_EQ(strings::lastPosition(QStringLiteral("abc"), QStringLiteral("/")), -1);
}

TEST(FileHelpers, PathsWithEitherSeparator)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.txt")), "hello");
    QString backslashed = dir.path();
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Backslashed paths are accepted as well as forward-slash ones.
    EXPECT_TRUE(files::exists(backslashed + QStringLiteral("\\a.txt")));
    EXPECT_TRUE(files::exists(dir.path()));
    EXPECT_FALSE(files::exists(dir.filePath(QStringLiteral("b.txt"))));
    EXPECT_FALSE(files::exists(QString()));

    const QString sep = QDir::separator();
    EXPECT_EQ(files::withTrailingSeparator(QString()), QString());
    EXPECT_EQ(files::withTrailingSeparator(QStringLiteral("data")), QStringLiteral("data") + sep);
    // Either trailing separator becomes the platform one, and an empty path stays empty.
    EXPECT_EQ(files::withTrailingSeparator(QStringLiteral("data\\")), QStringLiteral("data") + sep);
    EXPECT_EQ(files::withTrailingSeparator(QStringLiteral("data/")), QStringLiteral("data") + sep);

    EXPECT_EQ(files::fileSize(backslashed + QStringLiteral("\\a.txt")), 5);
    EXPECT_EQ(files::fileSize(dir.filePath(QStringLiteral("b.txt"))), -1);
    // A folder reports -1, like a missing file.
    EXPECT_EQ(files::fileSize(dir.path()), -1);
}

TEST(FileHelpers, NetworkFoldersAndFreeSpace)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* path;
        bool network;
    } cases[] = {
        {"\\\\server\\share\\jov\\", true}, {"//server/share/jov/", true}, {"T:\\0200_RMV\\Quotes\\", true},
        {"T:/0200_RMV/Quotes/", true},      {"t:\\0200_rmv\\JOV\\", true}, {"t:/0200_Rmv/JOV/", true},
        {"T:\\0200_RMX\\Quotes\\", false},  {"T:\\0200_RM\\", false},      {"", false},
    };
    // UNC paths and the T: drive folders shown count as network in either case and with either
    // slash; a near-miss folder name does not.
    for (const Case& c : cases)
        EXPECT_EQ(files::isNetworkFolder(QString::fromLatin1(c.path)), c.network) << c.path;
    EXPECT_FALSE(files::isNetworkFolder(dir.path()));
    EXPECT_TRUE(files::isNetworkPath(QStringLiteral("\\\\server\\share")));
    EXPECT_FALSE(files::isNetworkPath(QStringLiteral("T:\\0200_RMV\\")));

    EXPECT_GT(files::freeMegabytes(dir.path()), 0);
    // A path not created yet still gets a positive figure.
    EXPECT_GT(files::freeMegabytes(dir.filePath(QStringLiteral("not/yet/made"))), 0);
    // An unreachable share gives 0.
    EXPECT_EQ(files::freeMegabytes(QStringLiteral("\\\\server\\share")), 0);
}

TEST(FileHelpers, CopyReplacesTheTargetOnlyWhenItSucceeds)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("new.mdb"));
    const QString target = dir.filePath(QStringLiteral("JOV.mdb"));
    writeFile(source, QByteArray(200000, 'n'));
    writeFile(target, "old contents");

    EXPECT_TRUE(files::copyFile(source, target));
    EXPECT_EQ(readFile(target), QByteArray(200000, 'n'));

    writeFile(target, "old contents");
    EXPECT_FALSE(files::copyFile(dir.filePath(QStringLiteral("missing.mdb")), target));
    // Each failed copy must leave the old target contents in place.
    EXPECT_FALSE(files::copyFile(dir.path(), target)); // a folder is no file to copy
    EXPECT_FALSE(files::copyFile(source, dir.filePath(QStringLiteral("no/such/folder/JOV.mdb"))));
    EXPECT_EQ(readFile(target), QByteArray("old contents"));
    // Failed copies leave no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no leftovers
}

TEST(FileHelpers, RunAndWait)
{
    EXPECT_EQ(files::runAndWait(QStringLiteral("true"), {}), 0);
    EXPECT_EQ(files::runAndWait(QStringLiteral("false"), {}), 1);
    // Arguments reach the program as they are: no shell splits or expands them.
    EXPECT_EQ(files::runAndWait(QStringLiteral("test"), {QStringLiteral("a b;$HOME"), QStringLiteral("="),
                                                         QStringLiteral("a b;$HOME")}),
              0);
    // A program that cannot start gives nullopt, not an exit code.
    EXPECT_EQ(files::runAndWait(QStringLiteral("no-such-program-here"), {}), std::nullopt);

    QElapsedTimer timer;
    timer.start();
    // The callback asks runAndWait to give up, so it returns nullopt well before the two-second
    // sleep ends.
    EXPECT_EQ(files::runAndWait(QStringLiteral("sleep"), {QStringLiteral("2")}, [] { return true; }),
              std::nullopt);
    EXPECT_LT(timer.elapsed(), 1500);
}

TEST(WindowPlacement, KeepInsideAndCentre)
{
    const QRect screen(0, 0, 1280, 1024);
    // -50 moves to 0. Next, 1000 + 600 = 1600 exceeds 1280, so x becomes 1280 - 600 = 680, and y
    // becomes 1024 - 400 = 624.
    EXPECT_EQ(placement::keepInside(QRect(-50, 20, 600, 400), screen), QRect(0, 20, 600, 400));
    EXPECT_EQ(placement::keepInside(QRect(1000, 900, 600, 400), screen), QRect(680, 624, 600, 400));
    // A rectangle wider than the screen is cut to the screen width at x 0.
    EXPECT_EQ(placement::keepInside(QRect(100, 100, 2000, 400), screen), QRect(0, 100, 1280, 400));
    EXPECT_EQ(placement::keepInside(QRect(20, 20, 600, 400), screen), QRect(20, 20, 600, 400));
    // centreOver makes the two centres match.
    EXPECT_EQ(placement::centreOver(QRect(0, 0, 200, 100), QRect(100, 100, 600, 400)).center(),
              QRect(100, 100, 600, 400).center());
}

} // namespace
