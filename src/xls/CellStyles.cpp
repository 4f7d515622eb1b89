/*
 * Keeps the workbook's XF style records as raw 20-byte blocks, together with the FORMAT code
 * pairs, FONT records and an optional palette read from the file. The query methods decode fields
 * straight from those bytes. The with... methods make a changed copy of a style through derive(),
 * which caches each change per style, and deriveNew(), which reuses an identical existing record
 * before appending a new one. Number formats are matched against the ones read, then the
 * built-ins, and otherwise get a fresh index from 164 upward.
 */
#include "xls/CellStyles.h"

#include "xls/ByteReader.h"
#include "xls/XlsError.h"
#include "xls/XlsString.h"

namespace jov::xls {

namespace {

// Only the first 20 bytes of each XF record are kept; the fields read below all lie within them.
constexpr int kXfSize = 20;
// deriveNew refuses to add styles beyond this count.
constexpr int kMaxXfs = 4050;

// Colours of palette indexes 8 to 63.
constexpr quint32 kDefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Indexed 0..11 by quoteFormat; any other index yields an empty string.
const char* const kQuoteFormats[CellStyles::kQuoteFormatCount] = {
    "###0",  "#,##0",   "#,##0.0", "#,##0.00", "#,##0.000", "0.0%",
    "0.00%", "h:mm:ss", "m/d/y",   "m/d",      "m/d h:mm",  "m/d h:mm AM/PM",
};

struct Builtin
{
    quint16 index;
    const char* code;
};
// findOrAddFormat matches a code against these before it adds a new FORMAT record, and formatCode
// falls back to them.
constexpr Builtin kBuiltins[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/??"},
    {14, "m/d/yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

// Sets the alpha byte to full, turning 0xRRGGBB into 0xFFRRGGBB.
quint32 opaque(quint32 rgb)
{
    return 0xFF000000u | rgb;
}

} // namespace

QString CellStyles::quoteFormat(int index)
{
    if (index < 0 || index >= kQuoteFormatCount)
        return QString();
    return QString::fromLatin1(kQuoteFormats[index]);
}

QString CellStyles::builtinFormat(quint16 index)
{
    for (const Builtin& b : kBuiltins) {
        if (b.index == index)
            return QString::fromLatin1(b.code);
    }
    return QString();
}

quint32 CellStyles::defaultPaletteColor(int index)
{
    // Any index outside 8..63 gives opaque white; index 8 reads entry 0 of the table.
    if (index < 8 || index > 63)
        return opaque(0xFFFFFF);
    return opaque(kDefaultPalette[index - 8]);
}

void CellStyles::readXf(const QByteArray& data)
{
    if (data.size() < kXfSize)
        throw XlsError(QStringLiteral("The workbook is damaged: a cell style record is too short."));
    m_xfs.append(data.left(kXfSize));
}

void CellStyles::readFormat(const QByteArray& data)
{
    ByteReader r(data, "number format record");
    const quint16 index = r.u16();
    m_formats.append({index, readString(r)});
    // m_formatsRead records how many formats came from the file, for formatsAdded; cached code
    // lookups are dropped because a code may now match a format read from the file.
    m_formatsRead = m_formats.size();
    m_formatIndex.clear();
}

void CellStyles::readPalette(const QByteArray& data)
{
    ByteReader r(data, "palette record");
    const quint16 count = r.u16();
    m_palette.clear();
    // At most 56 entries, one for each index 8..63; a shorter palette leaves the rest to the
    // defaults.
    for (int i = 0; i < count && i < 56; ++i) {
        const quint32 v = r.u32();
        // The stored word has red in its lowest byte, so bytes are swapped: 0x00336699 becomes
        // 0x996633.
        m_palette.append(opaque((v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF)));
    }
}

void CellStyles::readFont(const QByteArray& data)
{
    if (data.size() < 15)
        throw XlsError(QStringLiteral("The workbook is damaged: a font record is too short."));
    m_fonts.append(data);
}

int CellStyles::fontRecord(quint16 xf) const
{
    if (xf >= m_xfs.size())
        return -1;
    const int index = getU16(m_xfs[xf], 0);
    // Font index 4 is skipped in numbering: indexes 0..3 are records 0..3 and index 6 is record 5.
    const int record = index < 4 ? index : index - 1;
    return index == 4 || record >= m_fonts.size() ? -1 : record;
}

bool CellStyles::isBold(quint16 xf) const
{
    const int f = fontRecord(xf);
    // The weight word sits at offset 6; 700 or more counts as bold.
    return f >= 0 && getU16(m_fonts[f], 6) >= 700;
}

quint16 CellStyles::withBold(quint16 xf)
{
    const int f = fontRecord(validXf(xf));
    if (f < 0)
        throw XlsError(QStringLiteral("The workbook has no font for a bold cell."));
    QByteArray bold = m_fonts[f];
    putU16(bold, 6, 700);
    putU16(bold, 2, getU16(bold, 2) | 0x0001); // the old bold flag some readers still look at
    // An identical font already present is reused, so repeated calls add at most one bold font per
    // base font.
    int record = int(m_fonts.indexOf(bold));
    if (record < 0) {
        if (m_fonts.size() >= 510)
            throw XlsError(QStringLiteral("The workbook holds too many fonts."));
        m_fonts.append(bold);
        record = int(m_fonts.size() - 1);
    }
    // Maps back across the gap at 4: record 4 becomes font index 5.
    const quint16 index = quint16(record < 4 ? record : record + 1);
    // Each change sets its own bit in byte 9: 0x08 for font, 0x04 for format, 0x10 for alignment,
    // 0x40 for fill.
    return derive(xf, quint64(1) << 40 | index, [index](QByteArray& d) {
        putU16(d, 0, index);
        d[9] = char(quint8(d[9]) | 0x08);
    });
}

quint16 CellStyles::validXf(quint16 xf) const
{
    if (xf < m_xfs.size())
        return xf;
    // An out-of-range index falls back to 15 when the workbook has that many styles, else 0.
    return m_xfs.size() > 15 ? 15 : 0;
}

QString CellStyles::formatCode(quint16 xf) const
{
    if (xf >= m_xfs.size())
        return QStringLiteral("General");
    // The format number is at offset 2; formats read from the file win over built-ins, and an
    // unknown number gives "General".
    const quint16 index = getU16(m_xfs[xf], 2);
    for (const auto& [i, code] : m_formats) {
        if (i == index)
            return code;
    }
    const QString builtin = builtinFormat(index);
    return builtin.isEmpty() ? QStringLiteral("General") : builtin;
}

HorizontalAlignment CellStyles::alignment(quint16 xf) const
{
    if (xf >= m_xfs.size())
        return HorizontalAlignment::General;
    // The low three bits of byte 6 hold the alignment; values 4..7 fall back to General.
    const int alc = quint8(m_xfs[xf][6]) & 0x07;
    return alc <= 3 ? HorizontalAlignment(alc) : HorizontalAlignment::General;
}

int CellStyles::fillColor(quint16 xf) const
{
    if (xf >= m_xfs.size())
        return kNoFill;
    const QByteArray& d = m_xfs[xf];
    // The fill pattern is the top six bits of the 32-bit value at offset 14; zero means no fill.
    // The colour index is the low seven bits of the word at 18.
    const quint32 fill = quint32(getU16(d, 14)) | quint32(getU16(d, 16)) << 16;
    if ((fill >> 26) == 0)
        return kNoFill;
    return getU16(d, 18) & 0x7F;
}

quint32 CellStyles::paletteColor(int index) const
{
    if (index >= 8 && index - 8 < m_palette.size())
        return m_palette[index - 8];
    return defaultPaletteColor(index);
}

quint16 CellStyles::formatIndex(const QString& code)
{
    // Caches codes already resolved, so repeated withFormat calls skip the linear searches.
    const auto known = m_formatIndex.constFind(code);
    if (known != m_formatIndex.constEnd())
        return known.value();
    const quint16 index = findOrAddFormat(code);
    m_formatIndex.insert(code, index);
    return index;
}

quint16 CellStyles::findOrAddFormat(const QString& code)
{
    for (const auto& [i, c] : m_formats) {
        if (c == code)
            return i;
    }
    for (const Builtin& b : kBuiltins) {
        if (QLatin1String(b.code) == code)
            return b.index;
    }
    // A new index is at least 164 and one past the highest in use: with 164 and 170 present it is
    // 171.
    quint16 next = 164;
    for (const auto& f : m_formats)
        next = std::max<quint16>(next, f.first + 1);
    m_formats.append({next, code});
    return next;
}

quint16 CellStyles::derive(quint16 xf, quint64 kind, const std::function<void(QByteArray&)>& change)
{
    // Styles never change once added, so a change of one gives the same style every time.
    const quint64 cacheKey = kind << 16 | validXf(xf);
    const auto cached = m_derived.constFind(cacheKey);
    if (cached != m_derived.constEnd())
        return cached.value();
    const quint16 result = deriveNew(xf, change);
    m_derived.insert(cacheKey, result);
    return result;
}

quint16 CellStyles::deriveNew(quint16 xf, const std::function<void(QByteArray&)>& change)
{
    QByteArray d = m_xfs.value(validXf(xf));
    if (d.isEmpty())
        throw XlsError(QStringLiteral("The workbook has no cell styles."));
    const quint16 flags = getU16(d, 4);
    // The copy stores xf in the upper 12 bits of this word and keeps only its low two flag bits,
    // clearing 0x0004.
    if (flags & 0x0004) // a style record: the cell gets its own style below it
        putU16(d, 4, quint16((xf & 0x0FFF) << 4) | (flags & 0x0003));
    change(d);
    // Styles are only ever appended: index the ones added since the last look, the first of
    // equal styles winning.
    for (; m_xfIndexed < m_xfs.size(); ++m_xfIndexed) {
        if (!m_xfIndex.contains(m_xfs[m_xfIndexed]))
            m_xfIndex.insert(m_xfs[m_xfIndexed], quint16(m_xfIndexed));
    }
    const auto found = m_xfIndex.constFind(d);
    if (found != m_xfIndex.constEnd())
        return found.value();
    // Only a style that is truly new counts against the limit.
    if (m_xfs.size() >= kMaxXfs)
        throw XlsError(QStringLiteral("The workbook holds too many different cell styles."));
    m_xfs.append(d);
    return quint16(m_xfs.size() - 1);
}

quint16 CellStyles::withFormat(quint16 xf, const QString& code)
{
    const quint16 index = formatIndex(code);
    // Kind 2 with the format index.
    return derive(xf, quint64(2) << 40 | index, [index](QByteArray& d) {
        putU16(d, 2, index);
        d[9] = char(quint8(d[9]) | 0x04);
    });
}

quint16 CellStyles::withAlignment(quint16 xf, HorizontalAlignment alignment)
{
    return derive(xf, quint64(3) << 40 | quint64(alignment), [alignment](QByteArray& d) {
        d[6] = char((quint8(d[6]) & ~0x07) | int(alignment));
        d[9] = char(quint8(d[9]) | 0x10);
    });
}

quint16 CellStyles::withFill(quint16 xf, int paletteIndex)
{
    if (paletteIndex != kNoFill && (paletteIndex < 8 || paletteIndex > 63))
        throw XlsError(QStringLiteral("%1 is no colour of the workbook's palette.").arg(paletteIndex));
    // Kind 4 with the palette index; kNoFill is allowed and removes the fill.
    return derive(xf, quint64(4) << 40 | quint64(paletteIndex), [paletteIndex](QByteArray& d) {
        quint32 fill = quint32(getU16(d, 14)) | quint32(getU16(d, 16)) << 16;
        // Keeps the low 26 bits and sets the pattern to 1 (solid) or 0.
        fill = (fill & 0x03FFFFFF) | (paletteIndex == kNoFill ? 0u : 1u << 26);
        putU32(d, 14, fill);
        // Foreground is the solid colour; the background stays the system window colour.
        putU16(d, 18, quint16((paletteIndex == kNoFill ? 64 : paletteIndex) | 65 << 7));
        d[9] = char(quint8(d[9]) | 0x40);
    });
}

QList<QByteArray> CellStyles::formatRecords() const
{
    QList<QByteArray> out;
    for (const auto& [index, code] : m_formats) {
        ByteWriter w;
        // Each record is the format index followed by the encoded code.
        w.u16(index).bytes(encodeString(code));
        out.append(w.data());
    }
    return out;
}

CellStyles CellStyles::fresh()
{
    CellStyles s;
    for (int i = 0; i < 16; ++i) {
        ByteWriter w;
        const bool style = i < 15;
        // Indexes 0..14 get the flag word 0xFFF5 and index 15 gets 0x0001, which makes 15 the cell
        // style that validXf falls back to.
        w.u16(0).u16(0).u16(style ? 0xFFF5 : 0x0001).u8(0x20).u8(0).u8(0).u8(style ? 0x00 : 0xF8);
        w.u32(0).u32(0).u16(64 | 65 << 7);
        s.m_xfs.append(w.data());
    }
    return s;
}

} // namespace jov::xls
