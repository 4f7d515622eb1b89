/*
 * Splits a workbook stream into records and appends records back to a stream. Each record has a
 * 4-byte little-endian header holding its type and its data length.
 */
#include "xls/BiffRecord.h"

#include "xls/ByteReader.h"
#include "xls/XlsError.h"

namespace jov::xls {

namespace {
constexpr qsizetype kMaxRecordData = 8224;
}

RecordList splitRecords(const QByteArray& stream, QList<qsizetype>* offsets)
{
    RecordList records;
    qsizetype pos = 0;
    // The loop ends when fewer than four bytes remain, so a trailing fragment shorter than a
    // header is dropped without an error.
    while (pos + 4 <= stream.size()) {
        const quint16 id = getU16(stream, pos);
        const quint16 length = getU16(stream, pos + 2);
        // A zero id with zero length counts as padding only right after an EOF record; anywhere
        // else it is read as an empty record of type 0.
        if (id == 0 && length == 0 && !records.isEmpty() && records.last().id == rec::Eof)
            break; // padding after the last substream
        if (pos + 4 + length > stream.size())
            throw XlsError(QStringLiteral("The workbook is damaged: the record at byte %1 runs past the "
                                          "end of the file.")
                               .arg(pos));
        if (offsets)
            offsets->append(pos);
        records.append({id, stream.mid(pos + 4, length)});
        pos += 4 + length;
    }
    return records;
}

void appendRecord(QByteArray& stream, int id, const QByteArray& data)
{
    qsizetype pos = 0;
    do {
        // Example: 20000 data bytes give records of 8224, 8224 and 3552 bytes, the last two as
        // CONTINUE. Empty data still writes one header with length 0, because the do-loop runs
        // once.
        const qsizetype n = std::min(kMaxRecordData, data.size() - pos);
        const quint16 kind = quint16(pos == 0 ? id : rec::Continue);
        const char header[4] = {char(kind & 0xFF), char(kind >> 8), char(n & 0xFF), char(n >> 8)};
        stream.append(header, 4);
        stream.append(data.constData() + pos, n);
        pos += n;
    } while (pos < data.size());
}

} // namespace jov::xls
