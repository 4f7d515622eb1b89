#pragma once

#include "xls/TextTable.h"

#include <QList>

namespace jov::xls {

// The workbook's table of shared texts: read from SST and its CONTINUE records, and built
// again on save (the texts read keep their numbers; new ones are added at the end).
class SharedStrings
{
public:
    static SharedStrings read(const QList<QByteArray>& segments);

    int size() const { return int(m_strings.size()); }
    const XlsString& at(int index) const { return m_strings.at(quint32(index)); }
    // The number of the text, adding it when new; counts one use. The hash is the text's
    // TextTable::hashOf.
    quint32 use(const XlsString& s, size_t hash);
    quint32 use(const XlsString& s) { return use(s, TextTable::hashOf(s)); }
    // One more use of the text at index, which use gave before.
    quint32 useAgain(quint32 index)
    {
        ++m_uses;
        return index;
    }
    void resetUses() { m_uses = 0; }

    // The SST record with its CONTINUE records and the EXTSST record after it, for a stream
    // where the SST record starts at streamOffset.
    QByteArray serialize(qsizetype streamOffset) const;

private:
    TextTable m_strings; // a text read twice is found as its last copy
    quint32 m_uses = 0;
};

} // namespace jov::xls
