#include "xls/TextTable.h"

#include <algorithm>

namespace jov::xls {

size_t TextTable::slotOf(const XlsString& s, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    const quint32 tag = tagOf(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.at == 0 || (slot.tag == tag && m_texts[slot.at - 1] == s))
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

quint32 TextTable::intern(const XlsString& s, size_t hash)
{
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        grow();
    Slot& slot = m_slots[slotOf(s, hash)];
    if (slot.at != 0)
        return slot.at - 1;
    m_texts.push_back(s);
    m_hashes.push_back(hash);
    slot = Slot{quint32(m_texts.size()), tagOf(hash)};
    return slot.at - 1;
}

quint32 TextTable::append(const XlsString& s, size_t hash)
{
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        grow();
    Slot& slot = m_slots[slotOf(s, hash)];
    m_texts.push_back(s);
    m_hashes.push_back(hash);
    slot = Slot{quint32(m_texts.size()), tagOf(hash)};
    return slot.at - 1;
}

void TextTable::grow()
{
    // Kept at most half full; the texts go back in by the hashes kept, a later equal text
    // taking the earlier one's slot.
    m_slots.assign(std::max<size_t>(64, m_slots.size() * 2), Slot{});
    const size_t mask = m_slots.size() - 1;
    for (size_t k = 0; k < m_texts.size(); ++k) {
        const size_t hash = m_hashes[k];
        size_t i = hash & mask;
        for (; m_slots[i].at != 0; i = (i + 1) & mask) {
            const quint32 other = m_slots[i].at - 1;
            if (m_hashes[other] == hash && m_texts[other] == m_texts[k])
                break;
        }
        m_slots[i] = Slot{quint32(k + 1), tagOf(hash)};
    }
}

} // namespace jov::xls
