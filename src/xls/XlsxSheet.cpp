/*
 * Extracts cell texts from the first worksheet of a zip-packed XML workbook. The constructor opens
 * the archive and finds the relation ID of the first sheet element in the workbook part. It
 * resolves that ID to a part name through the workbook relations, loads the shared-string table
 * and feeds the sheet's XML to a stream reader. The archive is closed when the constructor
 * returns, and parsing then happens lazily: text calls parseNextRow until the requested row has
 * been passed or the sheet data ends, storing every parsed cell in m_rows. Any libzip or XML
 * failure raises XlsError.
 */
#include "xls/XlsxSheet.h"

#include "xls/XlsError.h"

#include <QFile>

#include <zip.h>

#include <cmath>

namespace jov::xls {

namespace {

// A part larger than this is refused rather than unpacked into memory.
constexpr zip_uint64_t kMaxPartSize = 256u * 1024u * 1024u;
// The rows a sheet of this format can hold.
constexpr int kMaxRows = 1048576;

// Owns a read-only libzip handle; copying is deleted so the handle is discarded exactly once.
class ZipArchive
{
public:
    explicit ZipArchive(const QString& path) : m_path(path)
    {
        int error = 0;
        // The libzip error code filled in here is not passed on; every open failure gives the same
        // message.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!m_zip)
            throw XlsError(QStringLiteral("%1 is not a workbook that can be read.").arg(path));
    }
    ~ZipArchive()
    {
        // zip_discard closes the archive without writing anything back, matching the read-only
        // open.
        if (m_zip)
            zip_discard(m_zip);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The part's bytes; empty for a missing part unless required.
    QByteArray part(const QString& name, bool required) const
    {
        zip_stat_t st;
        // zip_stat_init clears the valid mask, so only fields that zip_stat actually fills are
        // marked valid.
        zip_stat_init(&st);
        if (zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0) {
            if (required)
                throw XlsError(QStringLiteral("%1 has no part %2.").arg(m_path, name));
            return QByteArray();
        }
        // Size and index must both be known, because the buffer is sized from st.size and the
        // entry is opened by st.index; the size cap also keeps the cast to qsizetype in range.
        if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_INDEX) || st.size > kMaxPartSize)
            throw XlsError(QStringLiteral("%1: the part %2 is too large.").arg(m_path, name));
        zip_file_t* file = zip_fopen_index(m_zip, st.index, 0);
        if (!file)
            throw XlsError(QStringLiteral("%1: the part %2 cannot be read.").arg(m_path, name));
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), st.size);
        zip_fclose(file);
        // A short read counts as a failure, so a part is never returned partly filled.
        if (read < 0 || static_cast<zip_uint64_t>(read) != st.size)
            throw XlsError(QStringLiteral("%1: the part %2 cannot be read.").arg(m_path, name));
        return data;
    }

private:
    QString m_path;
    zip_t* m_zip = nullptr;
};

void failOn(const QXmlStreamReader& reader, const QString& path, const QString& part)
{
    // Called after a parse loop ends, so that a parse error is told apart from simply reaching the
    // end of the document.
    if (reader.hasError())
        throw XlsError(
            QStringLiteral("%1: the part %2 cannot be read (%3).").arg(path, part, reader.errorString()));
}

// The relation ID of the workbook's first sheet.
QString firstSheetRelation(const QByteArray& xml, const QString& path)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // name() is the local name, so a namespace prefix on sheet does not matter; the first
        // sheet element with a matching id attribute wins.
        if (reader.isStartElement() && reader.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                if (a.name() == QLatin1String("id") &&
                    a.namespaceUri().contains(QLatin1String("relationships")))
                    return a.value().toString();
            }
        }
    }
    failOn(reader, path, QStringLiteral("xl/workbook.xml"));
    throw XlsError(QStringLiteral("%1 holds no worksheet.").arg(path));
}

QString relationTarget(const QByteArray& xml, const QString& id, const QString& path)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Relationship") &&
            reader.attributes().value(QLatin1String("Id")) == id) {
            QString target = reader.attributes().value(QLatin1String("Target")).toString();
            // A leading slash makes the target absolute within the archive; otherwise it is
            // relative to the xl folder, so worksheets/sheet1.xml becomes
            // xl/worksheets/sheet1.xml.
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    failOn(reader, path, QStringLiteral("xl/_rels/workbook.xml.rels"));
    throw XlsError(QStringLiteral("%1: the first sheet's part is not named.").arg(path));
}

// The texts of the runs inside the current element, phonetic hints left out.
QString runTexts(QXmlStreamReader& reader)
{
    QString text;
    // readNextStartElement returns false at the current element's end tag, so the loop consumes
    // exactly the element the reader stands on. Nested r elements recurse, and other children are
    // skipped whole.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("t"))
            text += reader.readElementText();
        else if (reader.name() == QLatin1String("r"))
            text += runTexts(reader);
        else
            reader.skipCurrentElement();
    }
    return text;
}

QStringList sharedStrings(const QByteArray& xml, const QString& path)
{
    QStringList strings;
    // The shared-string part is optional; a missing part yields an empty table, and any s-type
    // cell then fails in cellValue.
    if (xml.isEmpty())
        return strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // Each si element adds exactly one entry, so a list index equals the index that cells
        // refer to.
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            strings.append(runTexts(reader));
    }
    failOn(reader, path, QStringLiteral("xl/sharedStrings.xml"));
    return strings;
}

} // namespace

XlsxSheet::XlsxSheet(const QString& path)
{
    // The archive lives only inside this constructor; every part needed later is copied out before
    // it closes.
    const ZipArchive zip(path);
    const QString id = firstSheetRelation(zip.part(QStringLiteral("xl/workbook.xml"), true), path);
    const QString sheetPart =
        relationTarget(zip.part(QStringLiteral("xl/_rels/workbook.xml.rels"), true), id, path);
    m_strings = sharedStrings(zip.part(QStringLiteral("xl/sharedStrings.xml"), false), path);
    m_sheetXml = zip.part(sheetPart, true);
    m_reader.addData(m_sheetXml);
    m_sheetPath = path;
}

bool XlsxSheet::cellReference(QStringView reference, int& row, int& column)
{
    int i = 0;
    int col = 0;
    // Only ASCII letters count, so a reference starting with a non-ASCII letter stops at i == 0
    // and is rejected.
    while (i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128) {
        // Base 26 with no zero digit: A = 1, Z = 26, AA = 27. For AB12, col = 1*26 + 2 = 28,
        // giving column 27 and row 11.
        col = col * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
        if (col > 16384) // beyond "XFD", and before the sum can overflow
            return false;
        ++i;
    }
    // Rejects a reference with no letters, or with letters and nothing after them.
    if (i == 0 || i == reference.size())
        return false;
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    // toInt fails on anything but a plain number, so a reference like A1B is rejected.
    if (!ok || r < 1)
        return false;
    row = r - 1;
    column = col - 1;
    return true;
}

QString XlsxSheet::text(int row, int column)
{
    // Rows are parsed in order and never reread; an earlier row is found in m_rows, and once the
    // sheet data ends m_done stops further parsing.
    while (!m_done && m_lastRow < row)
        m_done = !parseNextRow();
    // A row or cell never seen comes back as an empty string.
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return QString();
    const auto c = r->second.find(column);
    return c == r->second.end() ? QString() : c->second;
}

bool XlsxSheet::parseNextRow()
{
    while (!m_reader.atEnd()) {
        m_reader.readNext();
        // The end of sheetData ends the rows, even if the document goes on.
        if (m_reader.isEndElement() && m_reader.name() == QLatin1String("sheetData"))
            return false;
        if (!m_reader.isStartElement() || m_reader.name() != QLatin1String("row"))
            continue;
        bool ok = false;
        const int number = m_reader.attributes().value(QLatin1String("r")).toInt(&ok);
        // A missing or invalid r attribute takes the row after the previous one, and a number not
        // above the last is moved past it. m_lastRow therefore always grows, which lets the loop
        // in text terminate.
        int row = ok && number > 0 ? number - 1 : m_lastRow + 1;
        if (row <= m_lastRow)
            row = m_lastRow + 1;
        // Checked before storing, so m_rows never holds a row index of kMaxRows or more.
        if (row >= kMaxRows)
            throw XlsError(QStringLiteral("%1: a row lies beyond the last row of a sheet.").arg(m_sheetPath));
        // operator[] creates the row entry even when the row has no cells.
        std::map<int, QString>& cells = m_rows[row];
        int column = -1;
        while (m_reader.readNextStartElement()) {
            if (m_reader.name() != QLatin1String("c")) {
                m_reader.skipCurrentElement();
                continue;
            }
            int refRow = 0;
            int refColumn = 0;
            // A cell without a usable r takes the column after the previous cell in this row,
            // starting at 0; the row part of a reference is ignored.
            if (cellReference(m_reader.attributes().value(QLatin1String("r")), refRow, refColumn))
                column = refColumn;
            else
                ++column;
            const QString type = m_reader.attributes().value(QLatin1String("t")).toString();
            // A repeated column overwrites the earlier value.
            cells[column] = cellValue(type);
        }
        // An XML error inside the row ends readNextStartElement early; this turns it into XlsError
        // instead of a row that is quietly cut short.
        failOn(m_reader, m_sheetPath, QStringLiteral("its first worksheet"));
        m_lastRow = row;
        return true;
    }
    failOn(m_reader, m_sheetPath, QStringLiteral("its first worksheet"));
    return false;
}

QString XlsxSheet::cellValue(const QString& type)
{
    QString value;
    QString inlineText;
    // Reads only the cell's children: v holds the stored value and is holds the inline text, while
    // any other child is skipped.
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() == QLatin1String("v"))
            value = m_reader.readElementText();
        else if (m_reader.name() == QLatin1String("is"))
            inlineText = runTexts(m_reader);
        else
            m_reader.skipCurrentElement();
    }
    failOn(m_reader, m_sheetPath, QStringLiteral("its first worksheet"));
    // Shared-string cells hold an index into m_strings, checked against its size before use.
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= m_strings.size())
            throw XlsError(QStringLiteral("%1: a cell names a text that is missing.").arg(m_sheetPath));
        return m_strings.at(index);
    }
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return value;
    // Boolean cells show as TRUE for 1 and FALSE for any other value.
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // Any other type with no v element comes out empty.
    if (value.isEmpty())
        return value;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The remaining types are taken as numbers and formatted by numberText; a value that does not
    // parse as a double is returned as stored.
    return ok ? numberText(number) : value;
}

} // namespace jov::xls
