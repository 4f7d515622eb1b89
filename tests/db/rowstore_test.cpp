#include "db/Dataset.h"
#include "db/RowStore.h"

#include <QByteArray>

#include <gtest/gtest.h>

using jov::RowStore;

// Texts fill 1 MB blocks; one longer than a block gets blocks of its own, and the texts after
// it continue behind it.
TEST(RowStore, KeepsTextsOfEverySizeAndRowsInOrder)
{
    RowStore store(3);
    std::vector<QByteArray> texts;
    for (int i = 0; i < 3000; ++i) {
        QByteArray t = QByteArray::number(i) + ' ';
        if (i == 1000)
            t += QByteArray(2'500'000, 'x'); // a long memo
        else if (i % 7 == 0)
            t += QByteArray(900, 'y'); // forces block changes at odd places
        texts.push_back(t);
        const int row = store.appendRow();
        store.setText(row, 0, t);
        store.setInt(row, 1, i);
        if (i % 2)
            store.setReal(row, 2, i / 2.0);
    }
    ASSERT_EQ(store.rowCount(), 3000);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(store.textAt(i, 0), QByteArrayView(texts[i])) << i;
        EXPECT_EQ(store.intAt(i, 1), i);
        EXPECT_EQ(store.isNull(i, 2), i % 2 == 0);
    }

    store.setText(5, 0, QByteArrayView("", 0));
    EXPECT_EQ(store.tag(5, 0), RowStore::Text);
    EXPECT_TRUE(store.textAt(5, 0).isEmpty());
    store.setNull(5, 0);
    EXPECT_TRUE(store.isNull(5, 0));

    store.removeRow(0);
    EXPECT_EQ(store.rowCount(), 2999);
    EXPECT_EQ(store.intAt(0, 1), 1);
    const int at = store.insertRow(1);
    EXPECT_EQ(at, 1);
    EXPECT_TRUE(store.isNull(1, 0));
    EXPECT_EQ(store.intAt(2, 1), 2);
    EXPECT_EQ(store.textAt(2999, 0), QByteArrayView(texts[2999]));
}

// A grid that still holds the row count of an earlier, longer result reads nulls, not memory
// past the rows; so does a reader of a dataset that is closed.
TEST(RowStore, PositionsOutsideTheRowsReadAsNull)
{
    RowStore store(2);
    store.setInt(store.appendRow(), 0, 7);
    EXPECT_EQ(store.tag(0, 0), RowStore::Int);
    EXPECT_EQ(store.tag(1, 0), RowStore::Null);
    EXPECT_EQ(store.tag(-1, 0), RowStore::Null);
    EXPECT_EQ(store.tag(0, 2), RowStore::Null);

    jov::Dataset closed;
    EXPECT_TRUE(closed.isNull(0, 0));
    EXPECT_EQ(closed.number(3, 1), 0.0);
    EXPECT_EQ(closed.text(0, 0), QString());
}

// Texts of 7 bytes sit in their slot, longer ones in the blocks; a repeated text is shared,
// and changing one row's copy leaves the other rows' texts as they were.
TEST(RowStore, ShortAndRepeatedTextsReadBackExactly)
{
    RowStore store(2);
    const std::vector<QByteArray> texts = {
        "",
        "a",
        "0053",
        QByteArray("ab\0cd", 5),
        "SOUTH12", // up to 7 bytes
        "SOUTH123",
        "Acme Fire Protection",
        "\xc3\xa9t\xc3\xa9 caf\xc3\xa9",
        QByteArray(64, 'k'),
        QByteArray(65, 'k'), // longest shared and first unshared length
    };
    for (int round = 0; round < 3; ++round) {
        for (const QByteArray& t : texts) {
            const int row = store.appendRow();
            store.setText(row, 0, t);
            store.setText(row, 1, t + "!"); // the other column keeps its own texts
        }
    }
    for (int row = 0; row < store.rowCount(); ++row) {
        const QByteArray& t = texts[static_cast<std::size_t>(row) % texts.size()];
        ASSERT_EQ(store.tag(row, 0), RowStore::Text) << row;
        ASSERT_EQ(store.textAt(row, 0), QByteArrayView(t)) << row;
        ASSERT_EQ(store.textAt(row, 1), QByteArrayView(t + "!")) << row;
    }
    store.setText(6, 0, "Blue Ridge Sprinkler"); // row 6 shared its text with rows 16 and 26
    EXPECT_EQ(store.textAt(6, 0), QByteArrayView("Blue Ridge Sprinkler"));
    EXPECT_EQ(store.textAt(16, 0), QByteArrayView("Acme Fire Protection"));
    EXPECT_EQ(store.textAt(26, 0), QByteArrayView("Acme Fire Protection"));
    store.setInt(3, 0, 12); // a text slot reused for a number
    EXPECT_EQ(store.intAt(3, 0), 12);

    // A hundred thousand copies of a few names take one text block, not a text each.
    RowStore names(1), numbers(1);
    for (int i = 0; i < 100000; ++i) {
        names.setText(names.appendRow(), 0, texts[5 + i % 4]); // 8 to 64 bytes
        numbers.setInt(numbers.appendRow(), 0, i);
    }
    EXPECT_LE(names.bytesUsed(), numbers.bytesUsed() + (1u << 20) + 16 * 1024); // a block, recent texts
    EXPECT_EQ(names.textAt(99999, 0), QByteArrayView(texts[8]));
}
