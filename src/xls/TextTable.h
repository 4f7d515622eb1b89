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
    // Open addressing: a text's number + 1 (0 for an empty slot), the high half of its hash and
    // where its characters lie in one buffer, so that a text is compared without the cache misses
    // of reaching its own string, and most texts that differ without reading them at all.
    struct Slot
    {
        quint32 at = 0;
        quint32 tag = 0;
        quint32 offset = 0;
        quint32 size = 0; // kNone: a text with formatting runs, compared whole
    };
    static quint32 tagOf(size_t hash) { return quint32(quint64(hash) >> 32); }
    bool holds(const Slot& slot, const XlsString& s) const;
    // The slot holding an equal text, or the empty slot where it would go.
    size_t slotOf(const XlsString& s, size_t hash) const;
    quint32 add(Slot& slot, const XlsString& s, size_t hash);
    // The slot contents of text k whose characters would start at offset (kept or not).
    Slot placed(quint32 k, size_t offset) const;
    void grow();

    std::vector<XlsString> m_texts;
    std::vector<size_t> m_hashes;
    std::vector<char16_t> m_chars;
    std::vector<Slot> m_slots;
};

} // namespace jov::xls
