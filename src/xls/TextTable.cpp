#include "xls/TextTable.h"

#include <algorithm>

namespace jov::xls {

size_t TextTable::slotOf(const XlsString& s, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint32 at = m_slots[i];
        if (at == 0 || (m_hashes[at - 1] == hash && m_texts[at - 1] == s))
            return i;
    }
}

quint32 TextTable::find(const XlsString& s, size_t hash) const
{
    if (m_slots.empty())
        return kNone;
    const quint32 at = m_slots[slotOf(s, hash)];
    return at == 0 ? kNone : at - 1;
}

quint32 TextTable::intern(const XlsString& s, size_t hash)
{
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        grow();
    quint32& at = m_slots[slotOf(s, hash)];
    if (at != 0)
        return at - 1;
    m_texts.push_back(s);
    m_hashes.push_back(hash);
    at = quint32(m_texts.size());
    return at - 1;
}

quint32 TextTable::append(const XlsString& s, size_t hash)
{
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        grow();
    quint32& at = m_slots[slotOf(s, hash)];
    m_texts.push_back(s);
    m_hashes.push_back(hash);
    at = quint32(m_texts.size());
    return at - 1;
}

void TextTable::grow()
{
    // Kept at most half full; the texts go back in by the hashes kept, a later equal text
    // taking the earlier one's slot.
    m_slots.assign(std::max<size_t>(64, m_slots.size() * 2), 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t k = 0; k < m_texts.size(); ++k) {
        size_t i = m_hashes[k] & mask;
        for (; m_slots[i] != 0; i = (i + 1) & mask) {
            const quint32 other = m_slots[i] - 1;
            if (m_hashes[other] == m_hashes[k] && m_texts[other] == m_texts[k])
                break;
        }
        m_slots[i] = quint32(k + 1);
    }
}

} // namespace jov::xls
