/*
 * Stores texts by number in a hash table with linear probing. m_texts and m_hashes hold each text
 * and its hash, and m_slots maps hashes to text numbers, with at being the number plus one and 0
 * meaning an empty slot. A text without runs also has its UTF-16 characters copied into m_chars,
 * so probes compare by memcmp. A size of kNone compares through m_texts instead. intern returns an
 * equal text's number or adds the text; append always adds.
 */
#include "xls/TextTable.h"

#include <algorithm>
#include <cstring>

namespace jov::xls {

bool TextTable::holds(const Slot& slot, const XlsString& s) const
{
    if (slot.size == kNone)
        return m_texts[slot.at - 1] == s;
    return s.runs.isEmpty() && qsizetype(slot.size) == s.text.size() &&
           (slot.size == 0 ||
            std::memcmp(m_chars.data() + slot.offset, s.text.utf16(), size_t(slot.size) * 2) == 0);
}

size_t TextTable::slotOf(const XlsString& s, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    const quint32 tag = tagOf(hash);
    // The table is never more than half full, so probing always reaches an empty slot.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.at == 0 || (slot.tag == tag && holds(slot, s)))
            return i;
    }
}

quint32 TextTable::find(const XlsString& s, size_t hash) const
{
    if (m_slots.empty())
        return kNone;
    const quint32 at = m_slots[slotOf(s, hash)].at;
    return at == 0 ? kNone : at - 1;
}

TextTable::Slot TextTable::placed(quint32 k, size_t offset) const
{
    const XlsString& s = m_texts[k];
    const size_t size = size_t(s.text.size());
    // A text with runs, or one whose characters would lie past the 32-bit range, is compared
    // whole.
    if (!s.runs.isEmpty() || offset + size >= kNone)
        return Slot{k + 1, tagOf(m_hashes[k]), 0, kNone};
    return Slot{k + 1, tagOf(m_hashes[k]), quint32(offset), quint32(size)};
}

quint32 TextTable::add(Slot& slot, const XlsString& s, size_t hash)
{
    m_texts.push_back(s);
    m_hashes.push_back(hash);
    slot = placed(quint32(m_texts.size() - 1), m_chars.size());
    if (slot.size != kNone) {
        const char16_t* chars = reinterpret_cast<const char16_t*>(s.text.utf16());
        m_chars.insert(m_chars.end(), chars, chars + slot.size);
    }
    return slot.at - 1;
}

quint32 TextTable::intern(const XlsString& s, size_t hash)
{
    // Growth happens before adding. Example: with 31 texts, 32*2 = 64 fits 64 slots; with 32
    // texts, 66 > 64 doubles the table to 128.
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        grow();
    Slot& slot = m_slots[slotOf(s, hash)];
    if (slot.at != 0)
        return slot.at - 1;
    return add(slot, s, hash);
}

quint32 TextTable::append(const XlsString& s, size_t hash)
{
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        grow();
    // If an equal text's slot is found, it is overwritten, so later lookups find the newer number.
    return add(m_slots[slotOf(s, hash)], s, hash);
}

void TextTable::grow()
{
    // Kept at most half full; the texts go back in by the hashes kept, a later equal text
    // taking the earlier one's slot.
    m_slots.assign(std::max<size_t>(64, m_slots.size() * 2), Slot{});
    const size_t mask = m_slots.size() - 1;
    // Each text's character offset is worked out again, because placed needs it to rebuild the
    // slot.
    size_t offset = 0; // the characters lie in the order the texts were added
    for (size_t k = 0; k < m_texts.size(); ++k) {
        const Slot slot = placed(quint32(k), offset);
        if (slot.size != kNone)
            offset += slot.size;
        const size_t hash = m_hashes[k];
        size_t i = hash & mask;
        for (; m_slots[i].at != 0; i = (i + 1) & mask) {
            const quint32 other = m_slots[i].at - 1;
            if (m_hashes[other] == hash && m_texts[other] == m_texts[k])
                break;
        }
        m_slots[i] = slot;
    }
}

} // namespace jov::xls
