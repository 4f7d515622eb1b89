/*
 * Records are carved in order from blocks of kRowsPerBlock records. Each holds one 8-byte slot per
 * column, then one tag byte per column, padded to a multiple of 8. m_rows points to them in row
 * order, so inserting or removing a row moves pointers, not records. Texts over 7 bytes are copied
 * into 1 MB text blocks and referred to by a 32-bit offset, after textSlot looks for the same text
 * in a small per-column hash table. Only clear frees row and text memory.
 */
#include "db/RowStore.h"

#include "base/Error.h"

#include <QString>

#include <cstring>

namespace jov {

// Example with 3 columns: slots take 24 bytes, tags start at 24, and the record is (24 + 3 + 7)
// rounded down to a multiple of 8, that is 32 bytes; 0 columns gives 0, raised to 8 below so each
// record gets its own address.
RowStore::RowStore(int columnCount)
    : m_columns(columnCount), m_tagOffset(static_cast<std::size_t>(columnCount) * sizeof(Slot)),
      m_recordSize((m_tagOffset + static_cast<std::size_t>(columnCount) + 7) & ~std::size_t(7))
{
    if (m_recordSize == 0)
        m_recordSize = 8;
}

RowStore::~RowStore() = default;

std::uint8_t* RowStore::newRecord()
{
    // Earlier blocks never move, so record pointers already in m_rows stay valid when a new block
    // is added.
    if (m_rowsLeftInBlock == 0) {
        m_rowBlocks.emplace_back(new std::uint8_t[m_recordSize * kRowsPerBlock]);
        m_nextRecord = m_rowBlocks.back().get();
        m_rowsLeftInBlock = kRowsPerBlock;
    }
    std::uint8_t* r = m_nextRecord;
    m_nextRecord += m_recordSize;
    --m_rowsLeftInBlock;
    // Only the tags are reset to Null; slot bytes are left as allocated until a setter writes the
    // slot together with its tag.
    std::memset(r + m_tagOffset, Null, static_cast<std::size_t>(m_columns));
    return r;
}

int RowStore::appendRow()
{
    m_rows.push_back(newRecord());
    return static_cast<int>(m_rows.size()) - 1;
}

int RowStore::insertRow(int before)
{
    if (before < 0 || before >= rowCount())
        return appendRow();
    m_rows.insert(m_rows.begin() + before, newRecord());
    return before;
}

void RowStore::removeRow(int row)
{
    // The record's memory stays in its block until the store is cleared.
    m_rows.erase(m_rows.begin() + row);
}

void RowStore::clear()
{
    // Every record pointer and TextRef handed out before becomes invalid here, since their blocks
    // are freed.
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_rowBlocks.clear();
    m_rowsLeftInBlock = 0;
    m_nextRecord = nullptr;
    m_textBlocks.clear();
    m_textAllocations.clear();
    m_textEnd = 0;
    m_shared.clear();
    m_shared.shrink_to_fit();
}

RowStore::TextRef RowStore::storeText(QByteArrayView utf8)
{
    const std::uint64_t length = static_cast<std::uint64_t>(utf8.size());
    if (length == 0)
        return TextRef{0, 0};
    // inBlock is m_textEnd's position within its 1 MB block; 0 means a block boundary, where the
    // next block number has no memory yet, so a new allocation is made.
    const std::uint64_t inBlock = m_textEnd & (kTextBlockSize - 1);
    if (m_textBlocks.empty() || inBlock == 0 || inBlock + length > kTextBlockSize) {
        // A new allocation: one block, or as many whole blocks as a long text needs.
        const std::uint64_t blocks = (length + kTextBlockSize - 1) / kTextBlockSize;
        const std::uint64_t first = m_textBlocks.size();
        // Offsets are 32 bits, so block numbers must stay below 4096; past that the load fails
        // instead of wrapping offsets.
        if ((first + blocks) << kTextBlockBits > 0xFFFFFFFFull)
            throw Error(ErrorKind::General, QStringLiteral("The statement returned too much text to hold."));
        m_textAllocations.emplace_back(new char[blocks * kTextBlockSize]);
        char* base = m_textAllocations.back().get();
        for (std::uint64_t b = 0; b < blocks; ++b)
            m_textBlocks.push_back(base + b * kTextBlockSize);
        m_textEnd = first << kTextBlockBits;
    }
    const auto offset = static_cast<std::uint32_t>(m_textEnd);
    std::memcpy(m_textBlocks[offset >> kTextBlockBits] + (offset & (kTextBlockSize - 1)), utf8.data(),
                static_cast<std::size_t>(length));
    m_textEnd += length;
    return TextRef{offset, static_cast<std::uint32_t>(length)};
}

namespace {

// Seeded with the length, each 8-byte word is mixed in by xor and multiply; the last overlapping
// read covers a tail shorter than a word, which is why n must be at least 8.
std::uint64_t hashOf(const char* p, std::size_t n) // n >= 8
{
    std::uint64_t h = n * 0x9E3779B97F4A7C15ull;
    std::uint64_t w;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    }
    std::memcpy(&w, p + n - 8, 8); // the last 8 bytes, overlapping what came before
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

} // namespace

RowStore::Slot RowStore::textSlot(int column, QByteArrayView utf8)
{
    Slot s;
    s.i = 0;
    const auto n = static_cast<std::size_t>(utf8.size());
    // Texts of 0 to 7 bytes live in the slot, with byte 7 holding the length plus kInlineFlag:
    // "abc" gives byte 7 = 0x83.
    if (n < kInlineMarker + 1) {
        if (n > 0) // an empty text may come without any bytes at all
            std::memcpy(s.bytes, utf8.data(), n);
        s.bytes[kInlineMarker] = static_cast<char>(kInlineFlag | n);
        return s;
    }
    if (n > kSharedMaxLength || static_cast<unsigned>(column) >= unsigned(m_columns)) {
        s.t = storeText(utf8);
        return s;
    }
    if (m_shared.empty())
        m_shared.assign(static_cast<std::size_t>(m_columns) * kSharedPerColumn, TextRef{0, 0});
    // The low 8 bits of the hash pick the entry; colliding texts just replace each other, which
    // only loses sharing. An empty entry has length 0 and cannot match, since n is at least 8
    // here.
    TextRef& known = m_shared[static_cast<std::size_t>(column) * kSharedPerColumn +
                              (hashOf(utf8.data(), n) & (kSharedPerColumn - 1))];
    if (known.length == n && std::memcmp(textData(known.offset), utf8.data(), n) == 0) {
        s.t = known;
        return s;
    }
    s.t = storeText(utf8);
    known = s.t;
    return s;
}

void RowStore::setText(int row, int column, QByteArrayView utf8)
{
    const Slot value = textSlot(column, utf8);
    std::uint8_t* r = m_rows[row];
    slotArray(r)[column] = value;
    tags(r)[column] = Text;
}

std::size_t RowStore::bytesUsed() const
{
    // Whole blocks count as allocated, however little of them is filled.
    return m_rowBlocks.size() * m_recordSize * kRowsPerBlock + m_textBlocks.size() * kTextBlockSize +
           m_rows.capacity() * sizeof(std::uint8_t*) + m_shared.capacity() * sizeof(TextRef);
}

} // namespace jov
