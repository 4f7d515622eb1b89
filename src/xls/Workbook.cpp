/*
 * Reads a 97-2003 workbook stream out of a compound file and keeps its global records as they are,
 * except fonts, formats, cell styles, sheet entries and shared strings. The first record of each
 * of those kinds is replaced with a place marker, and each sheet is handed its own run of records.
 * On save, writeStream serializes the sheets first so the shared-string copy holds their texts. It
 * then writes the globals with each marker expanded from m_styles, the sheet list or that copy,
 * appends the sheet bodies and patches each sheet entry with the offset where its body landed.
 * create builds the same marker layout for an empty workbook.
 */
#include "xls/Workbook.h"

#include "xls/ByteReader.h"
#include "xls/CellAddress.h"
#include "xls/FileInUse.h"
#include "xls/XlsError.h"
#include "xls/XlsString.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace jov::xls {

namespace {

// The file size is checked against this 256 MiB limit before anything is read, so a larger file is
// refused without being loaded.
constexpr qint64 kMaxFileSize = qint64(256) * 1024 * 1024;
// Some spreadsheet programs refuse a workbook stream kept in the container's small blocks.
constexpr qsizetype kMinStreamSize = 4096;

[[noreturn]] void damaged(const QString& what)
{
    throw XlsError(QStringLiteral("The workbook is damaged: %1.").arg(what));
}

struct SheetEntry
{
    quint32 position;
    quint8 state;
    quint8 type;
    QString name;
};

void checkSheetName(const QString& name)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    bool bad = name.trimmed().isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\'');
    for (const QChar c : name)
        bad = bad || forbidden.contains(c) || c.unicode() < 0x20;
    if (bad)
        throw XlsError(QStringLiteral("\"%1\" cannot be the name of a sheet.").arg(name));
}

} // namespace

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsError(QStringLiteral("The workbook %1 cannot be opened: %2").arg(path, file.errorString()));
    if (file.size() > kMaxFileSize)
        throw XlsError(QStringLiteral("The workbook %1 is too large.").arg(path));
    const QByteArray bytes = file.readAll();
    // Read errors are thrown again with the path in front, so the user sees which file failed;
    // exceptions of other types pass through unchanged.
    try {
        return fromBytes(bytes);
    } catch (const XlsError& e) {
        throw XlsError(path + QStringLiteral(": ") + e.text());
    }
}

std::unique_ptr<Workbook> Workbook::fromBytes(const QByteArray& fileBytes)
{
    std::unique_ptr<Workbook> book(new Workbook);
    book->m_file = CompoundFile::read(fileBytes);
    const CompoundEntry* stream = book->m_file.find(QStringLiteral("Workbook"));
    if (!stream) {
        // A compound file with a "Book" stream but no "Workbook" stream gets its own message in
        // place of the general one.
        if (book->m_file.find(QStringLiteral("Book")))
            throw XlsError(QStringLiteral("The workbook has an older format (Excel 5.0/95); save it as a "
                                          "97-2003 workbook first."));
        throw XlsError(QStringLiteral("The file holds no workbook."));
    }
    book->readStream(stream->data);
    return book;
}

void Workbook::readStream(const QByteArray& stream)
{
    QList<qsizetype> offsets;
    const RecordList all = splitRecords(stream, &offsets);
    // Every step below relies on the first record being the workbook's BOF; version 0x0600 with
    // type 0x0005 is the only pair accepted.
    if (all.isEmpty() || all.first().id != rec::Bof)
        damaged(QStringLiteral("it does not start with a workbook record"));
    {
        ByteReader bof(all.first().data, "workbook start record");
        const quint16 version = bof.u16();
        const quint16 type = bof.u16();
        if (version != 0x0600 || type != 0x0005)
            throw XlsError(
                QStringLiteral("The file is no 97-2003 workbook (its records are of another version)."));
    }

    QList<SheetEntry> entries;
    bool placedFormats = false, placedStyles = false, placedSheets = false, placedStrings = false;
    bool placedFonts = false;
    // A Continue record carries on the record before it. It is kept after a record copied as it
    // is, and dropped after one whose content is rebuilt from styles, sheets or shared strings,
    // where a kept copy would land after the regenerated records.
    bool dropContinue = false;
    qsizetype i = 0;
    // Walks the globals up to and including their EOF. The loop breaks with i on that EOF, which
    // the sheet checks further down compare against.
    for (;; ++i) {
        if (i >= all.size())
            damaged(QStringLiteral("the workbook records have no end"));
        const BiffRecord& r = all[i];
        if (r.id == rec::Continue) {
            if (!dropContinue)
                m_globals.append(r);
            continue;
        }
        dropContinue = true;
        switch (r.id) {
        case rec::FilePass:
            throw XlsError(QStringLiteral("The workbook is protected by a password; it cannot be read."));
        case rec::Font:
            m_styles.readFont(r.data);
            // Only the first record of each kind leaves a marker. writeStream writes the whole
            // list from m_styles at that spot, so later records of the kind add nothing to
            // m_globals.
            if (!placedFonts)
                m_globals.append(BiffRecord{place::Fonts, {}});
            placedFonts = true;
            break;
        case rec::Format:
            m_styles.readFormat(r.data);
            if (!placedFormats)
                m_globals.append(BiffRecord{place::Formats, {}});
            placedFormats = true;
            break;
        case rec::Xf:
            m_styles.readXf(r.data);
            if (!placedStyles)
                m_globals.append(BiffRecord{place::CellStyles, {}});
            placedStyles = true;
            break;
        case rec::BoundSheet: {
            ByteReader d(r.data, "sheet record");
            SheetEntry e;
            e.position = d.u32();
            e.state = d.u8();
            e.type = d.u8();
            e.name = readString(d, true);
            entries.append(e);
            if (!placedSheets)
                m_globals.append(BiffRecord{place::Sheets, {}});
            placedSheets = true;
            break;
        }
        case rec::Sst: {
            QList<QByteArray> segments{r.data};
            // The string table takes every Continue record right after it here, so the main loop
            // never sees those records and they are not copied.
            while (i + 1 < all.size() && all[i + 1].id == rec::Continue)
                segments.append(all[++i].data);
            m_sst = SharedStrings::read(segments);
            if (!placedStrings)
                m_globals.append(BiffRecord{place::SharedStrings, {}});
            placedStrings = true;
            break;
        }
        // Dropped outright, with no marker in its place.
        case rec::ExtSst:
            break;
        case rec::Palette:
            m_styles.readPalette(r.data);
            m_globals.append(r);
            dropContinue = false;
            break;
        default:
            m_globals.append(r);
            dropContinue = false;
            break;
        }
        if (r.id == rec::Eof)
            break;
        // The i > 0 test excludes the workbook's own BOF at index 0.
        if (i > 0 && r.id == rec::Bof)
            damaged(QStringLiteral("a sheet starts inside the workbook records"));
    }
    // Once this check passes, placedSheets is set too, so writeStream always finds a Sheets marker
    // to record the sheet positions in.
    if (entries.isEmpty())
        damaged(QStringLiteral("it has no sheets"));
    if (!placedStyles)
        damaged(QStringLiteral("it has no cell styles"));
    // A workbook without Format records still gets a Formats marker, put right before the
    // CellStyles marker, so formatRecords are written ahead of the cell styles.
    if (!placedFormats) {
        for (qsizetype k = 0; k < m_globals.size(); ++k) {
            if (m_globals[k].id == place::CellStyles) {
                m_globals.insert(k, BiffRecord{place::Formats, {}});
                break;
            }
        }
    }
    // Without a string table, the marker goes right before the last global record, which is the
    // EOF the loop stopped on.
    if (!placedStrings)
        m_globals.insert(m_globals.size() - 1, BiffRecord{place::SharedStrings, {}});

    // splitRecords gives each record's byte offset in the stream; this maps an offset back to the
    // record's index, so a sheet entry's position can be found.
    QHash<qsizetype, qsizetype> recordAt;
    for (qsizetype k = 0; k < offsets.size(); ++k)
        recordAt.insert(offsets[k], k);
    for (const SheetEntry& e : entries) {
        const qsizetype start = recordAt.value(qsizetype(e.position), -1);
        // An unknown offset gives -1, which this test also catches. A sheet must begin after the
        // globals' EOF, and with a BOF record.
        if (start <= i || all[start].id != rec::Bof)
            damaged(QStringLiteral("sheet \"%1\" does not start where the workbook says").arg(e.name));
        qsizetype end = start;
        // Depth counts nested BOF/EOF pairs, so the sheet ends at the EOF that matches its own
        // BOF. A run of BOF, BOF, EOF, EOF ends at the second EOF.
        int depth = 0;
        for (; end < all.size(); ++end) {
            if (all[end].id == rec::Bof)
                ++depth;
            else if (all[end].id == rec::Eof && --depth == 0)
                break;
        }
        if (end >= all.size())
            damaged(QStringLiteral("sheet \"%1\" has no end").arg(e.name));
        // Each sheet gets a copy of its records, from its BOF to its EOF inclusive, together with
        // the shared strings and styles read above.
        m_sheets.push_back(std::make_unique<Sheet>(e.name, e.state, e.type, all.mid(start, end - start + 1),
                                                   m_sst, m_styles));
    }
}

std::unique_ptr<Workbook> Workbook::create(const QString& firstSheetName)
{
    checkSheetName(firstSheetName);
    std::unique_ptr<Workbook> book(new Workbook);
    book->m_styles = CellStyles::fresh();
    ByteWriter bof;
    bof.u16(0x0600).u16(0x0005).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    ByteWriter codePage;
    codePage.u16(1200);
    ByteWriter window;
    window.u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258);
    ByteWriter font;
    font.u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0).bytes(
        encodeString(QStringLiteral("Arial"), true));
    ByteWriter style;
    style.u16(0x8000).u8(0).u8(0xFF);
    RecordList& g = book->m_globals;
    // The globals of a new workbook: fixed records first, then the markers that writeStream
    // expands, with one Style record between cell styles and sheets, and EOF last.
    g = {{rec::Bof, bof.data()},
         {rec::CodePage, codePage.data()},
         {rec::Window1, window.data()},
         {0x0022, QByteArray(2, 0)}};
    // The same Arial font record is read five times, so the styles start with five font entries.
    for (int k = 0; k < 5; ++k)
        book->m_styles.readFont(font.data());
    g.append(BiffRecord{place::Fonts, {}});
    g.append(BiffRecord{place::Formats, {}});
    g.append(BiffRecord{place::CellStyles, {}});
    g.append({rec::Style, style.data()});
    g.append(BiffRecord{place::Sheets, {}});
    g.append(BiffRecord{place::SharedStrings, {}});
    g.append(BiffRecord{rec::Eof, {}});
    // The compound file gets an empty Workbook stream, which toBytes fills on every save.
    book->m_file.entries.append(CompoundEntry{QStringLiteral("Workbook"), false, {}, {}});
    // The true argument is the one difference from how addSheet constructs an empty sheet.
    book->m_sheets.push_back(std::make_unique<Sheet>(firstSheetName, book->m_styles, true));
    return book;
}

Sheet* Workbook::findSheet(const QString& name)
{
    for (const auto& s : m_sheets) {
        // Returns the first match in sheet order, ignoring case, so "sheet1" finds "Sheet1".
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    }
    return nullptr;
}

Sheet& Workbook::addSheet(const QString& name)
{
    checkSheetName(name);
    if (findSheet(name))
        throw XlsError(QStringLiteral("The workbook has a sheet \"%1\" already.").arg(name));
    if (m_sheets.size() >= 255)
        throw XlsError(QStringLiteral("The workbook cannot hold more sheets."));
    m_sheets.push_back(std::make_unique<Sheet>(name, m_styles, false));
    return *m_sheets.back();
}

void Workbook::renameSheet(int index, const QString& name)
{
    checkSheetName(name);
    Sheet* other = findSheet(name);
    // Renaming a sheet to its own name in another case is allowed, since the match is the sheet
    // itself. An index out of range throws std::out_of_range from sheet(), not XlsError.
    if (other && other != &sheet(index))
        throw XlsError(QStringLiteral("The workbook has a sheet \"%1\" already.").arg(name));
    sheet(index).m_name = name;
}

void Workbook::setAutoFilter(int index, int row, int firstColumn, int lastColumn)
{
    Sheet& s = sheet(index);
    if (!s.isWorksheet() || row < 0 || row > kMaxRow || firstColumn < 0 || firstColumn > lastColumn ||
        lastColumn > kMaxColumn)
        throw XlsError(QStringLiteral("A filter cannot lie there."));
    // writeFilterNames writes its own SupBook, ExternSheet and Name records. A workbook that
    // already has any of these records is refused, so it never gets a second set.
    for (const BiffRecord& r : m_globals) {
        if (r.id == rec::ExternSheet || r.id == rec::SupBook || r.id == rec::Name)
            throw XlsError(QStringLiteral("This workbook cannot take a filter."));
    }
    // A later call for the same sheet replaces that sheet's filter.
    s.m_autoFilter = Sheet::AutoFilter{row, firstColumn, lastColumn};
}

// The hidden names that tell readers where each sheet's filter lies, with the list of sheets
// they refer to.
void Workbook::writeFilterNames(QByteArray& out) const
{
    QList<int> filtered;
    for (int k = 0; k < sheetCount(); ++k) {
        if (m_sheets[size_t(k)]->autoFilter())
            filtered.append(k);
    }
    if (filtered.isEmpty())
        return;
    ByteWriter book;
    // One SupBook for the workbook itself: its sheet count, then 0x0401. This is the same pair
    // writeStream recognises when it rewrites a read SupBook.
    book.u16(quint16(m_sheets.size())).u16(0x0401);
    appendRecord(out, rec::SupBook, book.data());
    ByteWriter refs;
    // One reference per filtered sheet, each to that single sheet (first and last are both k). The
    // i-th reference belongs to the i-th filtered sheet, which the Name formulas below rely on.
    refs.u16(quint16(filtered.size()));
    for (int k : filtered)
        refs.u16(0).u16(quint16(k)).u16(quint16(k));
    appendRecord(out, rec::ExternSheet, refs.data());
    for (qsizetype i = 0; i < filtered.size(); ++i) {
        const Sheet::AutoFilter& f = *m_sheets[size_t(filtered[i])]->autoFilter();
        ByteWriter name;
        // A name of one character with an 11-byte formula, carrying the sheet's index plus one, so
        // sheet 0 is written as 1.
        name.u16(0x0021).u8(0).u8(1).u16(11).u16(0).u16(quint16(filtered[i] + 1)).u8(0).u8(0).u8(0).u8(0);
        name.u8(0).u8(0x0D);
        // The formula is a token byte, the reference index i (2 bytes), then rows and columns (4 ×
        // 2 bytes): 1 + 2 + 8 = 11, the length given above. Both rows are f.row, so the area
        // covers that one row.
        name.u8(0x3B).u16(quint16(i)).u16(quint16(f.row)).u16(quint16(f.row));
        name.u16(quint16(f.firstColumn)).u16(quint16(f.lastColumn));
        appendRecord(out, rec::Name, name.data());
    }
}

QByteArray Workbook::writeStream()
{
    // A copy with its use counts reset. The sheets add their texts to it while serializing, which
    // is why they are serialized before the SharedStrings marker is written; m_sst itself keeps
    // what was read.
    SharedStrings sst = m_sst;
    sst.resetUses();
    QList<QByteArray> bodies;
    for (const auto& s : m_sheets)
        bodies.append(s->serialize(sst));

    QByteArray out;
    QList<qsizetype> positions;
    for (const BiffRecord& r : m_globals) {
        switch (r.id) {
        case place::Fonts:
            for (const QByteArray& f : m_styles.fontRecords())
                appendRecord(out, rec::Font, f);
            break;
        case place::Formats:
            for (const QByteArray& f : m_styles.formatRecords())
                appendRecord(out, rec::Format, f);
            break;
        case place::CellStyles:
            for (int k = 0; k < m_styles.xfCount(); ++k)
                appendRecord(out, rec::Xf, m_styles.xf(k));
            break;
        case place::Sheets:
            for (const auto& s : m_sheets) {
                // The offset of the u32 position field, just past the 4-byte record header. It is
                // written as 0 now and patched once the places of the sheet bodies are known.
                positions.append(out.size() + 4);
                ByteWriter w;
                w.u32(0).u8(s->state()).u8(s->type()).bytes(encodeString(s->name(), true));
                appendRecord(out, rec::BoundSheet, w.data());
            }
            // The filter names follow the sheet list directly.
            writeFilterNames(out);
            break;
        case place::SharedStrings:
            // The table is given the offset in the stream where it starts.
            out.append(sst.serialize(out.size()));
            break;
        case rec::SupBook:
            // A read SupBook for this workbook's own sheets gets the current sheet count, because
            // sheets may have been added since reading.
            if (r.data.size() == 4 && getU16(r.data, 2) == 0x0401) { // this workbook's own sheets
                QByteArray data = r.data;
                putU16(data, 0, quint16(m_sheets.size()));
                appendRecord(out, r.id, data);
                break;
            }
            appendRecord(out, r.id, r.data);
            break;
        default:
            appendRecord(out, r.id, r.data);
            break;
        }
    }
    // The sheets go after the globals; each is let go once copied, so a large workbook is not
    // held twice over.
    qsizetype total = out.size();
    // Reserving the whole size at once keeps the appends below from copying the stream over again.
    for (const QByteArray& body : bodies)
        total += body.size();
    out.reserve(std::max(total, kMinStreamSize));
    for (qsizetype k = 0; k < bodies.size(); ++k) {
        // positions and bodies are both in m_sheets order, so sheet entry k gets the offset where
        // body k starts.
        putU32(out, positions[k], quint32(out.size()));
        out.append(bodies[k]);
        bodies[k] = QByteArray();
    }
    // A short stream is padded with zero bytes up to kMinStreamSize.
    if (out.size() < kMinStreamSize)
        out.append(QByteArray(kMinStreamSize - out.size(), '\0'));
    return out;
}

QByteArray Workbook::toBytes()
{
    for (const auto& s : m_sheets) {
        // recalculate runs on worksheets only, and before any sheet is serialized.
        if (s->isWorksheet())
            s->recalculate();
    }
    CompoundEntry& stream = m_file.stream(QStringLiteral("Workbook"));
    stream.data = writeStream();
    // The stream is made again on every save: it is not kept beside the file's bytes.
    return m_file.write([&stream] { stream.data = QByteArray(); });
}

void Workbook::save(const QString& path)
{
    // Checked before any bytes are built, so a workbook open elsewhere is refused at once.
    if (isFileInUse(path))
        throw XlsError(QStringLiteral("The workbook %1 is open in another program.").arg(path));
    // The bytes are built before the target is opened, so a failure while building them leaves the
    // existing file untouched.
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit; a short write or a failed commit throws, and
    // the target keeps its old contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw XlsError(QStringLiteral("The workbook %1 cannot be saved: %2").arg(path, file.errorString()));
}

} // namespace jov::xls
