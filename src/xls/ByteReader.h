/*
 * Provides little-endian byte access for records. ByteReader reads forward through a borrowed
 * QByteArray with bounds checks that throw XlsError. ByteWriter builds its own array through
 * chained appends. The free functions read or patch two or four bytes at a given position without
 * any check.
 */
#pragma once

#include "xls/XlsError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

namespace jov::xls {

// Little-endian reads from a record's bytes; reading past the end throws, so damaged files
// give an error instead of stray reads.
class ByteReader
{
public:
    // The reader keeps only a reference to data, so the array must outlive the reader. what names
    // the damaged thing in the error text.
    explicit ByteReader(const QByteArray& data, const char* what = "record") : m_data(data), m_what(what) {}

    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    void seek(qsizetype pos)
    {
        // Seeking to size() itself is allowed and leaves the reader at its end.
        if (pos < 0 || pos > m_data.size())
            fail();
        m_pos = pos;
    }
    // need runs first, so a negative n, or one reaching past the end, fails before seek computes a
    // position.
    void skip(qsizetype n) { seek(m_pos + need(n)); }

    quint8 u8()
    {
        need(1);
        return static_cast<quint8>(m_data[m_pos++]);
    }
    quint16 u16()
    {
        need(2);
        const quint16 v = quint16(quint8(m_data[m_pos])) | quint16(quint8(m_data[m_pos + 1])) << 8;
        m_pos += 2;
        return v;
    }
    quint32 u32()
    {
        // The low half is read in its own statement because the order of evaluation of two u16()
        // calls within one expression is not fixed.
        const quint32 lo = u16();
        return lo | quint32(u16()) << 16;
    }
    double f64()
    {
        need(8);
        double v;
        // memcpy copies the eight bytes into the double without needing an aligned address.
        std::memcpy(&v, m_data.constData() + m_pos, 8);
        m_pos += 8;
        return v;
    }
    QByteArray bytes(qsizetype n)
    {
        need(n);
        const QByteArray b = m_data.mid(m_pos, n);
        m_pos += n;
        return b;
    }

private:
    // Checks that n more bytes exist; answers n so that reads can use it in place.
    qsizetype need(qsizetype n)
    {
        // The check is written as n > size - pos rather than pos + n > size, so a very large n
        // cannot overflow the sum.
        if (n < 0 || n > m_data.size() - m_pos)
            fail();
        return n;
    }
    [[noreturn]] void fail() const
    {
        throw XlsError(QStringLiteral("The workbook is damaged: a %1 is shorter than its contents.")
                           .arg(QLatin1String(m_what)));
    }

    const QByteArray& m_data;
    const char* m_what;
    qsizetype m_pos = 0;
};

// Little-endian appends.
class ByteWriter
{
public:
    QByteArray& data() { return m_data; }
    const QByteArray& data() const { return m_data; }
    qsizetype size() const { return m_data.size(); }

    ByteWriter& u8(quint8 v)
    {
        m_data.append(char(v));
        return *this;
    }
    // The low byte comes first: u16(0x1234) appends 0x34, then 0x12.
    ByteWriter& u16(quint16 v) { return u8(quint8(v)).u8(quint8(v >> 8)); }
    ByteWriter& u32(quint32 v) { return u16(quint16(v)).u16(quint16(v >> 16)); }
    ByteWriter& f64(double v)
    {
        char b[8];
        std::memcpy(b, &v, 8);
        m_data.append(b, 8);
        return *this;
    }
    ByteWriter& bytes(const QByteArray& b)
    {
        m_data.append(b);
        return *this;
    }

private:
    QByteArray m_data;
};

// No bounds check is made here: pos through pos+1 (pos+3 for putU32) must already lie inside data.
inline void putU16(QByteArray& data, qsizetype pos, quint16 v)
{
    data[pos] = char(v & 0xFF);
    data[pos + 1] = char(v >> 8);
}

inline void putU32(QByteArray& data, qsizetype pos, quint32 v)
{
    putU16(data, pos, quint16(v));
    putU16(data, pos + 2, quint16(v >> 16));
}

// Unchecked like putU16; splitRecords calls this only after confirming that four header bytes
// remain.
inline quint16 getU16(const QByteArray& data, qsizetype pos)
{
    return quint16(quint8(data[pos])) | quint16(quint8(data[pos + 1])) << 8;
}

} // namespace jov::xls
