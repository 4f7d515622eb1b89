/*
 * Writes an installation file that begins with a UTF-8 byte order mark and uses CRLF line ends,
 * then checks that IniFile loads its first section and key as if the mark were not there.
 */
#include "base/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

// Administrators edit installation files with whatever editor is at hand.
TEST(IniFile, FirstSectionSurvivesAByteOrderMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Installation.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF[Mail]\r\nHost=relay.example.test\r\n");
    f.close();

    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("Mail")});
    EXPECT_EQ(ini.value(QStringLiteral("Mail"), QStringLiteral("Host")),
              QStringLiteral("relay.example.test"));
}
