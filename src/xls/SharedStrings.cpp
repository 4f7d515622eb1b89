/*
 * Reads the workbook's shared-text table from an SST record and its CONTINUE segments, counts each
 * use of a text while cells are saved, and writes the table back as SST and CONTINUE records
 * followed by an EXTSST index. Texts are kept in a TextTable, and use returns a text's number,
 * adding the text when new. serialize first splits the texts over record bodies of at most
 * kMaxRecordData bytes, then puts headers on them and builds the index from where the texts
 * landed.
 */
#include "xls/SharedStrings.h"

#include "xls/BiffRecord.h"

namespace jov::xls {

namespace {
// The most data bytes one record carries; serialize opens a CONTINUE record whenever the next
// piece would go past it.
constexpr qsizetype kMaxRecordData = 8224;
}

SharedStrings SharedStrings::read(const QList<QByteArray>& segments)
{
    SharedStrings sst;
    ContinuedReader r(segments);
    // The stored total of uses is not kept: m_uses counts uses anew through use and useAgain.
    r.u32(); // total uses
    const quint32 unique = r.u32();
    for (quint32 i = 0; i < unique; ++i) {
        if (r.atEnd())
            break; // some writers count more texts than they write
        const XlsString s = r.unicodeString();
        sst.m_strings.append(s, TextTable::hashOf(s));
    }
    return sst;
}

quint32 SharedStrings::use(const XlsString& s, size_t hash)
{
    // A text already in the table counts too, so serialize writes the number of use and useAgain
    // calls since resetUses.
    ++m_uses;
    return m_strings.intern(s, hash);
}

QByteArray SharedStrings::serialize(qsizetype streamOffset) const
{
    // Records are laid out first, then written with their headers; a text's header and each
    // formatting run stay whole in one record, its characters may go on in the next.
    QList<QByteArray> records{QByteArray()};
    ByteWriter head;
    head.u32(m_uses).u32(quint32(m_strings.size()));
    records.last() = head.data();
    // Every bucketSize-th text gets an EXTSST entry, at least 8 texts per bucket, growing so the
    // index stays near 128 entries: 1000 texts give 1000/128+1 = 8, and 5000 texts give 40.
    const int bucketSize = std::max(8, int(m_strings.size() / 128) + 1);
    struct Bucket
    {
        int record;
        qsizetype offset;
    };
    QList<Bucket> buckets;

    auto room = [&]() { return kMaxRecordData - records.last().size(); };
    for (int i = 0; i < m_strings.size(); ++i) {
        const XlsString& s = m_strings.at(quint32(i));
        const QString text = s.text.left(0xFFFF);
        bool wide = false;
        for (const QChar c : text)
            wide = wide || c.unicode() > 0xFF;
        const qsizetype width = wide ? 2 : 1;
        // Each formatting run takes 4 bytes of s.runs; a partial run at the end is dropped, and at
        // most 0xFFFF runs are written.
        const quint16 runCount = quint16(std::min<qsizetype>(s.runs.size() / 4, 0xFFFF));
        ByteWriter header;
        header.u16(quint16(text.size())).u8((wide ? 0x01 : 0x00) | (runCount ? 0x08 : 0x00));
        if (runCount)
            header.u16(runCount);
        // The header and the first character must share a record, so a new plain record starts
        // when both would not fit.
        if (room() < header.size() + width)
            records.append(QByteArray());
        // The bucket is taken after that possible switch, so it points at the text's header
        // itself.
        if (i % bucketSize == 0)
            buckets.append({int(records.size() - 1), records.last().size()});
        records.last().append(header.data());
        qsizetype done = 0;
        while (done < text.size()) {
            if (room() < width) {
                // A record that goes on with a text's characters begins with one option byte
                // repeating the wide flag.
                records.append(QByteArray(1, char(wide ? 0x01 : 0x00)));
            }
            qsizetype take = std::min<qsizetype>(text.size() - done, room() / width);
            // A character's two halves stay in one record: readers decode each record alone.
            if (wide && done + take < text.size() && text[done + take - 1].isHighSurrogate() && --take == 0) {
                records.append(QByteArray(1, char(0x01)));
                continue;
            }
            ByteWriter chars;
            for (qsizetype k = done; k < done + take; ++k) {
                if (wide)
                    chars.u16(text[k].unicode());
                else
                    chars.u8(quint8(text[k].unicode()));
            }
            records.last().append(chars.data());
            done += take;
        }
        for (qsizetype k = 0; k < qsizetype(runCount) * 4; k += 4) {
            if (room() < 4)
                records.append(QByteArray());
            records.last().append(s.runs.mid(k, 4));
        }
    }

    QByteArray out;
    QList<qsizetype> recordStarts;
    for (int k = 0; k < records.size(); ++k) {
        recordStarts.append(streamOffset + out.size());
        ByteWriter h;
        h.u16(k == 0 ? rec::Sst : rec::Continue).u16(quint16(records[k].size()));
        out.append(h.data());
        out.append(records[k]);
    }
    ByteWriter ext;
    ext.u16(quint16(bucketSize));
    for (const Bucket& b : buckets)
        ext.u32(quint32(recordStarts[b.record] + 4 + b.offset)).u16(quint16(4 + b.offset)).u16(0);
    appendRecord(out, rec::ExtSst, ext.data());
    return out;
}

} // namespace jov::xls
