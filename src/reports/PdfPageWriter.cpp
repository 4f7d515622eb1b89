/*
 * Writes a PDF page by page. open() puts out the header and the fixed font, info and resource
 * objects. Each page's drawing collects in m_content as PDF operators, and closePage() compresses
 * it into a stream object followed by its page object. Every object's byte offset goes into
 * m_offsets under its number, and finish() builds the page tree, catalog and cross-reference table
 * from them before committing the save file. Font, size, stretch, pen and dash are remembered so
 * operators repeat only on change, and drawings repeated byte for byte become shared form objects.
 */
#include "reports/PdfPageWriter.h"

#include "base/FileAccess.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace jov {

namespace {

// Object numbers fixed ahead; pages and their contents follow.
constexpr int kCatalog = 1;
constexpr int kPages = 2;
constexpr int kRegular = 3;
constexpr int kBold = 4;
constexpr int kInfo = 5;
constexpr int kResources = 6;
// From here on object numbers are handed out in order of writing, each being m_offsets.size() at
// that moment.
constexpr int kFirstFree = 7;

// Repeating drawings remembered at most, so that headers that change every page cost no memory.
constexpr size_t kMaxForms = 16;

// Page contents are compressed at the fastest level: pages of a kilobyte or two gain little
// from more.
constexpr int kCompression = 1;

// 0x80..0x9F of the Windows Latin code page (0: no character there).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A length in hundredths of a point.
long long hundredths(double points)
{
    // Rounded to whole hundredths so equal positions compare equal and print without long
    // fractions; e.g. 7.25 points gives 725.
    return std::llround(points * 100);
}

// A number of hundredths as a decimal, trailing zeros dropped.
void appendHundredths(std::string& out, long long v)
{
    // Sign first, then the magnitude; e.g. -1250 gives -12.5, 300 gives 3 and 305 gives 3.05
    // (cents 5: a 0 tenths digit, then 5).
    if (v < 0) {
        out += '-';
        v = -v;
    }
    char buf[24];
    int len = 0;
    long long whole = v / 100;
    // The whole part's digits go into buf lowest first and are copied out reversed; do-while so
    // that zero still gives a 0.
    do {
        buf[len++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (len > 0)
        out += buf[--len];
    const int cents = static_cast<int>(v % 100);
    if (cents != 0) {
        out += '.';
        out += static_cast<char>('0' + cents / 10);
        // The hundredths digit is dropped when it is zero, e.g. 50 cents gives .5.
        if (cents % 10 != 0)
            out += static_cast<char>('0' + cents % 10);
    }
}

void appendNumber(std::string& out, double v)
{
    appendHundredths(out, hundredths(v));
}

void appendNumbers(std::string& out, std::initializer_list<double> values, const char* op)
{
    // Each value is followed by a space, then the operator and a newline; e.g. {12} with Tf gives
    // "12 Tf".
    for (double v : values) {
        appendNumber(out, v);
        out += ' ';
    }
    out += op;
    out += '\n';
}

void appendNumber(QByteArray& out, double v)
{
    std::string s;
    appendNumber(s, v);
    out.append(s.data(), static_cast<qsizetype>(s.size()));
}

// A text string for the document's tables: UTF-16 with its byte-order mark, in hex.
QByteArray hexText(const QString& text)
{
    // Each UTF-16 unit becomes four hex digits, e.g. "A" gives <FEFF0041>; characters outside the
    // basic plane come out as their two surrogate units.
    QByteArray out("<FEFF");
    for (QChar c : text) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c.unicode()));
        out.append(buf);
    }
    out.append('>');
    return out;
}

} // namespace

unsigned char PdfPageWriter::winAnsi(char16_t c)
{
    // Printable ASCII and nearly all of the upper Latin-1 range map to themselves.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF && c != 0xAD))
        return static_cast<unsigned char>(c);
    // Anything else below 0x2000 that lies outside the few ranges kHigh holds has no code, which
    // skips the search for most characters; control characters end here too, so they count as
    // unencodable.
    if (c < 0x2000 && c != 0x0192 && c != 0x02C6 && c != 0x02DC && (c < 0x0152 || c > 0x017E))
        return 0;
    // The remaining candidates are looked up in kHigh: index i gives code 0x80 + i, and its zero
    // holes are never matched.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c && c != 0)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

bool PdfPageWriter::encodable(QStringView text)
{
    for (QChar c : text) {
        if (winAnsi(c.unicode()) == 0)
            return false;
    }
    return true;
}

class PdfPageWriter::Deflater
{
public:
    // One compressor is allocated and reused for every stream; a failed allocation shows up as
    // false from pack().
    Deflater() : m_c(libdeflate_alloc_compressor(kCompression)) {}
    ~Deflater() { libdeflate_free_compressor(m_c); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The data as one zlib stream (what /FlateDecode reads); false when the compressor failed.
    bool pack(const std::string& in, QByteArray& out)
    {
        if (!m_c)
            return false;
        // The buffer is first sized to libdeflate's worst-case bound so one call has room, then
        // trimmed to the bytes produced.
        out.resize(static_cast<qsizetype>(libdeflate_zlib_compress_bound(m_c, in.size())));
        const size_t n =
            libdeflate_zlib_compress(m_c, in.data(), in.size(), out.data(), static_cast<size_t>(out.size()));
        if (n == 0)
            return false;
        out.resize(static_cast<qsizetype>(n));
        return true;
    }

private:
    libdeflate_compressor* m_c;
};

PdfPageWriter::PdfPageWriter(const QString& path, double widthInches, double heightInches,
                             const QString& title)
    : m_file(path), m_path(path), m_title(title), m_widthPt(widthInches * 72), m_heightPt(heightInches * 72)
{
    m_content.reserve(64 * 1024);
}

PdfPageWriter::~PdfPageWriter()
{
    // An unfinished writer removes its temporary file; after a committed finish() the file is
    // closed and this does nothing to it.
    cancel();
}

void PdfPageWriter::cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    if (m_file.isOpen())
        m_file.commit(); // cancelled: removes the temporary file and leaves the target alone
    // Cleared so a later closePage() writes nothing and finish() returns false.
    m_opened = false;
}

void PdfPageWriter::write(const QByteArray& bytes)
{
    // Failure is sticky: the first short write records the error and later writes are skipped, so
    // m_offset stops at the last good byte and finish() drops the file.
    if (m_failed)
        return;
    if (m_file.write(bytes) != bytes.size()) {
        m_failed = true;
        m_error = m_file.errorString();
        return;
    }
    m_offset += bytes.size();
}

int PdfPageWriter::beginObject()
{
    // The object's number is its index in m_offsets, where its start offset is stored before its
    // header is written.
    const int n = static_cast<int>(m_offsets.size());
    m_offsets.push_back(m_offset);
    write(QByteArray::number(n) + " 0 obj\n");
    return n;
}

void PdfPageWriter::writeStream(int object, const std::string& content, const QByteArray& entries)
{
    // The number was reserved earlier with offset 0; the real offset is stored just before the
    // object starts.
    m_offsets[object] = m_offset;
    if (!m_deflater)
        m_deflater = std::make_unique<Deflater>();
    // m_packed is one buffer reused for every stream.
    if (!m_deflater->pack(content, m_packed)) {
        m_failed = true;
        m_error = QStringLiteral("Compressing a page failed");
        return;
    }
    const QByteArray& packed = m_packed;
    // /Length is the compressed size; given entries (a form's dictionary items) come before it.
    write(QByteArray::number(object) + " 0 obj\n<< " + entries + (entries.isEmpty() ? "" : " ") + "/Length " +
          QByteArray::number(packed.size()) + " /Filter /FlateDecode >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

QByteArray PdfPageWriter::fontResources()
{
    return "/Font << /F1 " + QByteArray::number(kRegular) + " 0 R /F2 " + QByteArray::number(kBold) +
           " 0 R >> /ProcSet [/PDF /Text]";
}

bool PdfPageWriter::open()
{
    // Either a failure reported by FileAccess::failing or a failed open ends here, with m_failed
    // set so later writes do nothing.
    if (FileAccess::failing(FileAccess::Op::Create, m_path) || !m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        m_failed = true;
        return false;
    }
    m_opened = true;
    // Slots 0 to 6: 0 is the free-list head, 1 and 2 are filled in by finish(), and 3 to 6 just
    // below.
    m_offsets.assign(kFirstFree, 0);
    // The high bytes on the second line are the usual PDF marker that the file holds binary data.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    const auto fixed = [this](int n, const QByteArray& body) {
        m_offsets[n] = m_offset;
        write(QByteArray::number(n) + " 0 obj\n" + body + "\nendobj\n");
    };
    fixed(kRegular, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    fixed(kBold, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    fixed(kInfo, "<< /Title " + hexText(m_title) + " /Creator " + hexText(QStringLiteral("JOV")) + " >>");
    // The shared resource dictionary that pages without forms and every form refer to.
    fixed(kResources, "<< " + fontResources() + " >>");
    return !m_failed;
}

void PdfPageWriter::newPage()
{
    // The previous page is written out first, so only one page's content is held at a time.
    closePage();
    m_pageOpen = true;
    m_content.clear();
    m_inText = false;
    m_lineX = m_lineY = 0;
    m_pageForms.clear();
    m_repeatStart = std::string::npos;
    forgetState();
    // A new content stream starts at horizontal scale 100, so 1 is known and a first text at
    // hscale 1 writes no Tz.
    m_hscale = 1; // where a page starts
}

void PdfPageWriter::forgetState()
{
    m_font = -1;
    m_size = -1;
    m_hscale = -1;
    m_pen = -1;
    m_dash = -1;
}

void PdfPageWriter::beginRepeat()
{
    if (m_unencodable)
        return;
    if (!m_pageOpen)
        newPage();
    // Text is closed first so the captured bytes never start inside a BT block.
    endText();
    forgetState(); // the drawing sets all it needs, wherever it is used
    m_repeatStart = m_content.size();
}

void PdfPageWriter::endRepeat()
{
    // Nothing happens without a matching beginRepeat() on this page or after an unencodable text.
    if (m_unencodable || m_repeatStart == std::string::npos || m_repeatStart > m_content.size())
        return;
    endText();
    const size_t start = m_repeatStart;
    m_repeatStart = std::string::npos;
    // Forgotten again because the drawing may turn into a form call, after which the state it set
    // cannot be relied on.
    forgetState();
    // The drawn bytes themselves are the key, so only a drawing repeated byte for byte is shared;
    // a header whose page number changes never matches and stays inline.
    std::string drawn = m_content.substr(start);
    m_lastRepeat = drawn;
    if (drawn.empty())
        return;
    auto it = m_forms.find(drawn);
    // First sighting: remembered with 0 and left inline; once 16 drawings are remembered, new ones
    // always stay inline.
    if (it == m_forms.end()) {
        if (m_forms.size() < kMaxForms)
            m_forms.emplace(std::move(drawn), 0);
        return;
    }
    if (it->second == 0) {
        // Seen before: from now on a form.
        const int form = static_cast<int>(m_offsets.size());
        m_offsets.push_back(0);
        QByteArray head("/Type /XObject /Subtype /Form /BBox [0 0 ");
        appendNumber(head, m_widthPt);
        head.append(' ');
        appendNumber(head, m_heightPt);
        head.append("] /Resources " + QByteArray::number(kResources) + " 0 R");
        writeStream(form, it->first, head);
        it->second = form;
    }
    // The inline copy is cut off and replaced by a call of the form, listed once in the page's
    // resources; e.g. a header identical on pages 1, 2 and 3 stays inline on page 1, becomes a
    // form on page 2 and is only called on page 3.
    m_content.resize(start);
    m_content += "/X" + std::to_string(it->second) + " Do\n";
    if (std::find(m_pageForms.begin(), m_pageForms.end(), it->second) == m_pageForms.end())
        m_pageForms.push_back(it->second);
}

bool PdfPageWriter::repeatLast()
{
    // m_lastRepeat is set by each endRepeat() that passes its guards, even to an empty string,
    // which then redraws nothing.
    if (m_unencodable || !m_lastRepeat)
        return false;
    beginRepeat();
    // The copy goes through endRepeat() again, so it counts as another sighting and can become or
    // reuse a form.
    m_content += *m_lastRepeat;
    endRepeat();
    return true;
}

void PdfPageWriter::closePage()
{
    if (!m_pageOpen)
        return;
    m_pageOpen = false;
    endText();
    // The page is dropped unwritten when the file never opened or a text was unencodable.
    if (!m_opened || m_unencodable)
        return;
    // The contents stream takes the next number and the page object the one after, e.g. 7 and 8 on
    // the first page when no form was written before it.
    const int contents = static_cast<int>(m_offsets.size());
    m_offsets.push_back(0);
    writeStream(contents, m_content);
    const int page = beginObject();
    QByteArray body("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
    appendNumber(body, m_widthPt);
    body.append(' ');
    appendNumber(body, m_heightPt);
    // Without forms the page points to the shared resources; otherwise it carries its own
    // dictionary with the fonts plus each form it calls.
    if (m_pageForms.empty()) {
        body.append("] /Resources " + QByteArray::number(kResources) + " 0 R");
    } else {
        body.append("] /Resources << " + fontResources() + " /XObject <<");
        for (int form : m_pageForms)
            body.append(" /X" + QByteArray::number(form) + ' ' + QByteArray::number(form) + " 0 R");
        body.append(" >> >>");
    }
    body.append(" /Contents " + QByteArray::number(contents) + " 0 R >>\nendobj\n");
    write(body);
    m_pages.push_back(page);
}

void PdfPageWriter::beginText()
{
    if (!m_inText) {
        m_content += "BT\n";
        m_inText = true;
        // A new BT puts the text position back at the origin, so relative moves restart from 0.
        m_lineX = m_lineY = 0;
    }
}

void PdfPageWriter::endText()
{
    if (m_inText) {
        m_content += "ET\n";
        m_inText = false;
    }
}

void PdfPageWriter::text(double x, double baseline, QStringView text, bool bold, double pointSize,
                         double hscale)
{
    if (m_unencodable)
        return;
    if (!m_pageOpen)
        newPage();
    // The text is encoded into m_bytes before anything is added, so an unencodable character
    // leaves the page untouched.
    std::string& bytes = m_bytes;
    bytes.clear();
    for (QChar c : text) {
        const unsigned char code = winAnsi(c.unicode());
        if (code == 0) {
            // One character outside the code page stops this and all later drawing; finish() then
            // returns false so the caller can write the document another way.
            m_unencodable = true;
            return;
        }
        // Parentheses and backslashes are escaped because they delimit the string literal.
        if (code == '(' || code == ')' || code == '\\')
            bytes += '\\';
        bytes += static_cast<char>(code);
    }
    // Empty text draws nothing, but only after the encoding check.
    if (text.isEmpty())
        return;
    beginText();
    const int font = bold ? 2 : 1;
    if (font != m_font || pointSize != m_size) {
        m_content += bold ? "/F2 " : "/F1 ";
        appendNumbers(m_content, {pointSize}, "Tf");
        m_font = font;
        m_size = pointSize;
    }
    // The stretch is written as a percentage, e.g. hscale 0.9 gives "90 Tz".
    if (hscale != m_hscale) {
        appendNumbers(m_content, {hscale * 100}, "Tz");
        m_hscale = hscale;
    }
    // Each text moves from the start of the one before (in whole hundredths, so nothing drifts).
    const long long tx = hundredths(x * 72);
    // y flips from inches below the top to points above the bottom: on an 11-inch page, x 1 and
    // baseline 1 give 7200 and 72000, written as "72 720 Td" after a fresh BT, and a next text at
    // x 2 on that baseline writes "72 0 Td".
    const long long ty = hundredths(m_heightPt - baseline * 72);
    appendHundredths(m_content, tx - m_lineX);
    m_content += ' ';
    appendHundredths(m_content, ty - m_lineY);
    m_content += " Td(";
    m_content += bytes;
    m_content += ")Tj\n";
    m_lineX = tx;
    m_lineY = ty;
}

void PdfPageWriter::line(double x1, double x2, double y, double penPoints, Rule rule)
{
    if (m_unencodable)
        return;
    if (!m_pageOpen)
        newPage();
    endText();
    // The pen is unknown only for the first line after the state was forgotten, so the cap style
    // is set once per page or repeating drawing.
    if (m_pen < 0)
        m_content += "2 J\n"; // square ends, as the printer's pen has
    if (penPoints != m_pen) {
        appendNumbers(m_content, {penPoints}, "w");
        m_pen = penPoints;
        m_dash = -1; // the pattern is in pen widths
    }
    const int dash = static_cast<int>(rule);
    if (dash != m_dash) {
        // Dots and dashes as the printed rules draw them, in pen widths (with square ends, which
        // make each dash a pen width longer and each gap one shorter).
        const double w = penPoints;
        std::vector<double> pattern;
        // Solid leaves the pattern empty, writing "[] 0 d"; e.g. pen 2 with Dot writes "[2 4] 0
        // d".
        if (rule == Rule::Dot)
            pattern = {w, 2 * w};
        else if (rule == Rule::DashDot)
            pattern = {4 * w, 2 * w, w, 2 * w};
        m_content += '[';
        for (double v : pattern) {
            appendNumber(m_content, v);
            m_content += ' ';
        }
        m_content += "] 0 d\n";
        m_dash = dash;
    }
    // Rules are horizontal, so one flipped y serves both ends.
    const double py = m_heightPt - y * 72;
    appendNumbers(m_content, {x1 * 72, py}, "m");
    appendNumbers(m_content, {x2 * 72, py}, "l S");
}

bool PdfPageWriter::finish()
{
    // The last page is written before the tables that list it.
    closePage();
    if (!m_opened || m_unencodable) {
        cancel();
        return false;
    }
    QByteArray kids;
    for (int p : m_pages)
        kids.append(QByteArray::number(p) + " 0 R ");
    // The page tree lists every page in order; its offset and the catalog's fill the slots
    // reserved in open().
    m_offsets[kPages] = m_offset;
    write(QByteArray::number(kPages) + " 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " +
          QByteArray::number(static_cast<int>(m_pages.size())) + " >>\nendobj\n");
    m_offsets[kCatalog] = m_offset;
    write(QByteArray::number(kCatalog) + " 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    const qint64 xref = m_offset;
    QByteArray table =
        "xref\n0 " + QByteArray::number(static_cast<int>(m_offsets.size())) + "\n0000000000 65535 f \n";
    // Each row is exactly 20 bytes, as the cross-reference format requires, and the leading row is
    // the free-list head for object 0.
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        char row[24];
        std::snprintf(row, sizeof row, "%010lld 00000 n \n", static_cast<long long>(m_offsets[i]));
        table.append(row, 20);
    }
    table += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(m_offsets.size())) +
             " /Root 1 0 R /Info " + QByteArray::number(kInfo) + " 0 R >>\nstartxref\n" +
             QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
    // A write failure that FileAccess::failing reports after the last byte also drops the file.
    if (!m_failed && FileAccess::failing(FileAccess::Op::Write, m_path)) {
        m_failed = true;
        m_error = QStringLiteral("Writing failed");
    }
    if (m_failed) {
        cancel();
        return false;
    }
    // Cleared so no later page can be written after the tables.
    m_opened = false;
    // commit() puts the temporary file in place; when that fails, its error is kept and false
    // returned.
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

} // namespace jov
