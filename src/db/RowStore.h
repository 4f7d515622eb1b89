#pragma once

#include "db/FieldInfo.h"

#include <QByteArrayView>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace jov {

// The rows of a dataset in memory, compactly: each row is one record of 8-byte slots (a
// number, a day number or a text) plus one tag byte per column that says what the slot
// holds (or null). A text of up to 7 bytes sits in its slot; a longer one is stored once, as
// UTF-8, in large shared blocks, and a short text that a column repeats (a name, a company,
// a status) is found again and shared rather than stored twice. Texts are never changed in
// place, so sharing them is safe. Rows are allocated in blocks as they come, so a load never
// copies what it has read.
static_assert(std::endian::native == std::endian::little, "the text slot's length byte is its last");

class RowStore
{
public:
    enum Tag : std::uint8_t { Null = 0, Int = 1, Real = 2, Text = 3 };

    explicit RowStore(int columnCount);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int columnCount() const { return m_columns; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    // A new row of nulls at the end (or before row "before"); returns its index.
    int appendRow();
    int insertRow(int before);
    void removeRow(int row);
    void clear();

    // A position outside the rows (a view still holding an older row count) reads as null;
    // every other read asks the tag first.
    Tag tag(int row, int column) const
    {
        if (static_cast<unsigned>(row) >= m_rows.size() ||
            static_cast<unsigned>(column) >= unsigned(m_columns))
            return Null;
        return static_cast<Tag>(tags(m_rows[row])[column]);
    }
    bool isNull(int row, int column) const { return tag(row, column) == Null; }
    std::int64_t intAt(int row, int column) const { return slotArray(m_rows[row])[column].i; }
    double realAt(int row, int column) const { return slotArray(m_rows[row])[column].d; }
    QByteArrayView textAt(int row, int column) const
    {
        const Slot& s = slotArray(m_rows[row])[column];
        const auto marker = static_cast<std::uint8_t>(s.bytes[kInlineMarker]);
        if (marker & kInlineFlag)
            return QByteArrayView(s.bytes, marker & ~kInlineFlag);
        if (s.t.length == 0)
            return QByteArrayView("", 0);
        return QByteArrayView(textData(s.t.offset), s.t.length);
    }

    void setNull(int row, int column) { tags(m_rows[row])[column] = Null; }
    void setInt(int row, int column, std::int64_t v)
    {
        std::uint8_t* r = m_rows[row];
        slotArray(r)[column].i = v;
        tags(r)[column] = Int;
    }
    void setReal(int row, int column, double v)
    {
        std::uint8_t* r = m_rows[row];
        slotArray(r)[column].d = v;
        tags(r)[column] = Real;
    }
    void setText(int row, int column, QByteArrayView utf8);

    // Bytes held (rows and texts), for the benchmark and the log.
    std::size_t bytesUsed() const;

    // Direct access for the loaders: the record of the newest row.
    struct TextRef
    {
        std::uint32_t offset;
        std::uint32_t length;
    };
    // A text slot holds its text itself (up to 7 bytes, the last byte its length with the
    // high bit set) or a reference into the text blocks.
    union Slot {
        std::int64_t i;
        double d;
        TextRef t;
        char bytes[8];
    };
    Slot* slotsOf(int row) { return slotArray(m_rows[row]); }
    std::uint8_t* tagsOf(int row) { return tags(m_rows[row]); }
    // Stores a text of the column and returns the slot value that holds or refers to it.
    Slot textSlot(int column, QByteArrayView utf8);

private:
    static constexpr int kInlineMarker = 7;
    static constexpr std::uint8_t kInlineFlag = 0x80;
    static constexpr int kSharedMaxLength = 64;       // longer texts (notes) are seldom repeated
    static constexpr unsigned kSharedPerColumn = 256; // recently stored texts remembered per column
    TextRef storeText(QByteArrayView utf8);

    static constexpr int kRowsPerBlock = 1024;
    static constexpr unsigned kTextBlockBits = 20; // 1 MB text blocks
    static constexpr std::uint32_t kTextBlockSize = 1u << kTextBlockBits;

    Slot* slotArray(std::uint8_t* record) const { return reinterpret_cast<Slot*>(record); }
    const Slot* slotArray(const std::uint8_t* record) const { return reinterpret_cast<const Slot*>(record); }
    std::uint8_t* tags(std::uint8_t* record) const { return record + m_tagOffset; }
    const std::uint8_t* tags(const std::uint8_t* record) const { return record + m_tagOffset; }
    const char* textData(std::uint32_t offset) const
    {
        return m_textBlocks[offset >> kTextBlockBits] + (offset & (kTextBlockSize - 1));
    }
    std::uint8_t* newRecord();

    int m_columns;
    std::size_t m_tagOffset;
    std::size_t m_recordSize;
    std::vector<std::uint8_t*> m_rows; // records in row order
    std::vector<std::unique_ptr<std::uint8_t[]>> m_rowBlocks;
    int m_rowsLeftInBlock = 0;
    std::uint8_t* m_nextRecord = nullptr;
    // Text blocks by number; a text longer than a block gets several numbers of one allocation.
    std::vector<char*> m_textBlocks;
    std::vector<std::unique_ptr<char[]>> m_textAllocations;
    std::uint64_t m_textEnd = 0; // offset where the next text goes
    // Per column, texts stored lately by their hash, to share a repeated one.
    std::vector<TextRef> m_shared;
};

} // namespace jov
