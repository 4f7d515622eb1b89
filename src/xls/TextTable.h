#pragma once

#include "xls/XlsString.h"

#include <vector>

namespace jov::xls {

// Texts numbered in the order they were added, each equal text found again by value. The table
// keeps every text's hash, so that a text is hashed once (callers may pass a hash they already
// have) and growing the table hashes nothing again.
class TextTable
{
public:
    static constexpr quint32 kNone = 0xFFFFFFFFu;
    static size_t hashOf(const XlsString& s) { return qHash(s, 0); }

    qsizetype size() const { return qsizetype(m_texts.size()); }
    const XlsString& at(quint32 index) const { return m_texts[index]; }
    size_t hashAt(quint32 index) const { return m_hashes[index]; }

    // The number of an equal text, kNone when there is none.
    quint32 find(const XlsString& s, size_t hash) const;
    // The number of an equal text, the text added when new.
    quint32 intern(const XlsString& s, size_t hash);
    quint32 intern(const XlsString& s) { return intern(s, hashOf(s)); }
    // Adds the text even when an equal one is there; find gives the one added last.
    quint32 append(const XlsString& s, size_t hash);

private:
    // The slot holding an equal text, or the empty slot where it would go.
    size_t slotOf(const XlsString& s, size_t hash) const;
    void grow();

    std::vector<XlsString> m_texts;
    std::vector<size_t> m_hashes;
    // Open addressing: a text's number + 1 (0 for an empty slot) and the high half of its hash,
    // so that most texts that differ are told apart without reading them.
    struct Slot
    {
        quint32 at = 0;
        quint32 tag = 0;
    };
    static quint32 tagOf(size_t hash) { return quint32(quint64(hash) >> 32); }
    std::vector<Slot> m_slots;
};

} // namespace jov::xls
