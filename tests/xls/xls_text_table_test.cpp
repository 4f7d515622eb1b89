#include "xls/TextTable.h"

#include <gtest/gtest.h>

using namespace jov::xls;

namespace {
XlsString text(const QString& t, const QByteArray& runs = {})
{
    return XlsString{t, runs};
}
} // namespace

// Numbers stay what they were given while the table grows many times over; texts that differ
// only in their formatting runs are different texts.
TEST(XlsTextTable, NumbersTextsOnceEachAcrossGrowth)
{
    TextTable table;
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(table.intern(text(QString::number(i))), quint32(i));
    for (int i = 4999; i >= 0; --i)
        ASSERT_EQ(table.intern(text(QString::number(i))), quint32(i));
    EXPECT_EQ(table.size(), 5000);
    EXPECT_EQ(table.intern(text("7", QByteArray(4, '\1'))), 5000u);
    EXPECT_EQ(table.intern(text("7", QByteArray(4, '\1'))), 5000u);
    EXPECT_EQ(table.intern(text("7", QByteArray(4, '\2'))), 5001u);
    EXPECT_EQ(table.intern(text(QString())), 5002u);
    EXPECT_EQ(table.intern(text(QString(""))), 5002u);
    EXPECT_EQ(table.find(text("none"), TextTable::hashOf(text("none"))), TextTable::kNone);
    EXPECT_EQ(table.at(1234).text, "1234");
    EXPECT_EQ(table.hashAt(1234), TextTable::hashOf(text("1234")));
}

// A list read with a text twice (some writers repeat texts) finds the later copy, before and
// after the table grows.
TEST(XlsTextTable, ARepeatedTextIsFoundAsItsLastCopy)
{
    TextTable table;
    const XlsString twice = text("twice");
    table.append(twice, TextTable::hashOf(twice));
    table.append(twice, TextTable::hashOf(twice));
    EXPECT_EQ(table.intern(twice), 1u);
    for (int i = 0; i < 1000; ++i)
        table.append(text(QString::number(i)), TextTable::hashOf(text(QString::number(i))));
    EXPECT_EQ(table.find(twice, TextTable::hashOf(twice)), 1u);
    EXPECT_EQ(table.size(), 1002);
}
