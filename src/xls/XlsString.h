#pragma once

#include "xls/ByteReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace jov::xls {

// A text of the workbook with its character formatting runs (4 bytes each, kept as read).
struct XlsString
{
    QString text;
    QByteArray runs;

    bool operator==(const XlsString& o) const { return text == o.text && runs == o.runs; }
};

size_t qHash(const XlsString& s, size_t seed = 0);

// Reads over a record and the CONTINUE records after it as one sequence of bytes, except that
// the characters of a text split at a record border go on after a new option byte.
class ContinuedReader
{
public:
    explicit ContinuedReader(QList<QByteArray> segments);

    bool atEnd();
    quint8 u8();
    quint16 u16();
    quint32 u32();
    double f64();
    QByteArray bytes(qsizetype n);
    // A text of the BIFF8 form: a length of 16 bits (or 8), options, runs, phonetic data.
    XlsString unicodeString(bool shortLength = false);

private:
    void needSegment();
    [[noreturn]] static void fail();

    QList<QByteArray> m_segments;
    int m_segment = 0;
    qsizetype m_pos = 0;
};

// A text as the record form with a 16-bit (or 8-bit) length, compressed when every character
// fits in 8 bits. Longer texts than the length allows are cut.
QByteArray encodeString(const QString& text, bool shortLength = false);
// Reads a text from a record (no continuation).
QString readString(ByteReader& r, bool shortLength = false);

} // namespace jov::xls
