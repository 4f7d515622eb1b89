/*
 * Reads and writes the texts of the older binary workbook records. ContinuedReader walks a list of
 * byte segments (a record and the continuation records after it) as one stream, with a cursor of
 * segment index and position that every read advances; reading past the last segment throws
 * XlsError. unicodeString differs from plain bytes in one way: when the characters of a text cross
 * a segment border, it reads a new option byte first, and that byte may switch between one-byte
 * and two-byte characters. encodeString and readString handle one record only, with no
 * continuation.
 */
#include "xls/XlsString.h"

#include <QHashFunctions>

#include <cstring>

namespace jov::xls {

// Hashes the same two fields that operator== compares, so equal strings hash equally, as QHash and
// QSet need.
size_t qHash(const XlsString& s, size_t seed)
{
    return qHashMulti(seed, s.text, s.runs);
}

ContinuedReader::ContinuedReader(QList<QByteArray> segments) : m_segments(std::move(segments))
{
}

void ContinuedReader::fail()
{
    throw XlsError(QStringLiteral("The workbook is damaged: a text runs past the end of its record."));
}

void ContinuedReader::needSegment()
{
    // Skips used-up and empty segments, so a segment of zero bytes is passed over rather than
    // taken as the end.
    while (m_segment < m_segments.size() && m_pos >= m_segments[m_segment].size()) {
        ++m_segment;
        m_pos = 0;
    }
    // Reached only when every remaining segment is used up, so each reader method below throws
    // rather than reading out of range.
    if (m_segment >= m_segments.size())
        fail();
}

bool ContinuedReader::atEnd()
{
    // Moves the cursor past used-up segments as a side effect, which the next read would do
    // anyway.
    while (m_segment < m_segments.size() && m_pos >= m_segments[m_segment].size()) {
        ++m_segment;
        m_pos = 0;
    }
    return m_segment >= m_segments.size();
}

quint8 ContinuedReader::u8()
{
    needSegment();
    return quint8(m_segments[m_segment][m_pos++]);
}

quint16 ContinuedReader::u16()
{
    // Little-endian: bytes 0x34 then 0x12 give 0x1234. Each byte goes through u8, so a value may
    // straddle two segments.
    const quint16 lo = u8();
    return lo | quint16(u8()) << 8;
}

quint32 ContinuedReader::u32()
{
    const quint32 lo = u16();
    return lo | quint32(u16()) << 16;
}

double ContinuedReader::f64()
{
    // bytes gathers the eight bytes across a segment border when needed.
    const QByteArray b = bytes(8);
    double v;
    std::memcpy(&v, b.constData(), 8);
    return v;
}

QByteArray ContinuedReader::bytes(qsizetype n)
{
    if (n < 0)
        fail();
    QByteArray out;
    while (n > 0) {
        needSegment();
        // Takes what is left in the current segment, at most n: for n = 10 with 4 bytes left it
        // takes 4, then 6 from the next segment.
        const qsizetype take = std::min(n, m_segments[m_segment].size() - m_pos);
        out.append(m_segments[m_segment].constData() + m_pos, take);
        m_pos += take;
        n -= take;
    }
    return out;
}

XlsString ContinuedReader::unicodeString(bool shortLength)
{
    // The header (length, options, run count, extension size) is read as plain bytes and may cross
    // a border without a new option byte.
    const quint16 cch = shortLength ? u8() : u16();
    quint8 flags = u8();
    const quint16 runCount = (flags & 0x08) ? u16() : 0;
    const quint32 extSize = (flags & 0x04) ? u32() : 0;
    XlsString s;
    s.text.reserve(cch);
    quint16 left = cch;
    while (left > 0) {
        // Taken only when the current segment is used up and another follows; at the end of all
        // segments needSegment below throws instead.
        if (m_segment < m_segments.size() && m_pos >= m_segments[m_segment].size()) {
            // Characters continue in the next record after a fresh option byte.
            ++m_segment;
            m_pos = 0;
            // From here on only bit 0x01 of this byte is used: it sets the width of the characters
            // that follow, so a text can change width at a border.
            flags = u8();
            continue;
        }
        needSegment();
        const qsizetype width = (flags & 0x01) ? 2 : 1;
        // Counts whole characters only: with 3 bytes left and width 2, fit is 1.
        const qsizetype fit = (m_segments[m_segment].size() - m_pos) / width;
        // A segment ending in half of a two-byte character cannot hold the next one, so the text
        // is treated as damaged.
        if (fit == 0)
            fail();
        const qsizetype take = std::min<qsizetype>(left, fit);
        const char* p = m_segments[m_segment].constData() + m_pos;
        if (width == 2) {
            for (qsizetype i = 0; i < take; ++i)
                s.text.append(QChar(char16_t(quint8(p[2 * i]) | quint8(p[2 * i + 1]) << 8)));
        } else {
            // One-byte characters are the low 8 bits of each code point, which is why Latin-1
            // decoding fits.
            s.text.append(QString::fromLatin1(p, take));
        }
        m_pos += take * width;
        left -= quint16(take);
    }
    // Runs and extension data come after all the characters and are read with bytes, so they may
    // also cross segment borders.
    if (runCount)
        s.runs = bytes(qsizetype(runCount) * 4);
    if (extSize)
        bytes(extSize); // phonetic data is not kept
    return s;
}

QByteArray encodeString(const QString& text, bool shortLength)
{
    const qsizetype limit = shortLength ? 0xFF : 0xFFFF;
    const QString t = text.left(limit);
    bool wide = false;
    for (const QChar c : t)
        wide = wide || c.unicode() > 0xFF;
    ByteWriter w;
    if (shortLength)
        w.u8(quint8(t.size()));
    else
        w.u16(quint16(t.size()));
    w.u8(wide ? 1 : 0);
    for (const QChar c : t) {
        if (wide)
            w.u16(c.unicode());
        else
            w.u8(quint8(c.unicode()));
    }
    return w.data();
}

QString readString(ByteReader& r, bool shortLength)
{
    const quint16 cch = shortLength ? r.u8() : r.u16();
    const quint8 flags = r.u8();
    const quint16 runCount = (flags & 0x08) ? r.u16() : 0;
    const quint32 extSize = (flags & 0x04) ? r.u32() : 0;
    QString text;
    if (flags & 0x01) {
        const QByteArray b = r.bytes(qsizetype(cch) * 2);
        for (qsizetype i = 0; i < cch; ++i)
            text.append(QChar(char16_t(quint8(b[2 * i]) | quint8(b[2 * i + 1]) << 8)));
    } else {
        text = QString::fromLatin1(r.bytes(cch));
    }
    r.skip(qsizetype(runCount) * 4);
    r.skip(extSize);
    return text;
}

} // namespace jov::xls
