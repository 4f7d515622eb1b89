/*
 * Lays out report pages one after another, either through a QPainter on a paged device or straight
 * into a PdfPageWriter. Font calls only store family, size and weight. measure() turns them into a
 * cached ReportFontMeasure when text is measured or drawn, and a generation count tells the
 * painter when to take a new font. The first drawing on a page opens it and runs the header
 * callback; closePage runs the footer. Both callbacks run with the caller's font, tabs and
 * position saved and restored. In direct PDF mode, a header whose key has not changed is replayed
 * rather than drawn again.
 */
#include "reports/ReportEngine.h"

#include "reports/PdfPageWriter.h"
#include "reports/ReportFontMeasure.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace jov {

namespace {

// The resolution the PDF device draws at.
constexpr int kPdfDpi = 300;

} // namespace

// Drawing starts at the top-left margin corner.
ReportEngine::ReportEngine(const ReportPage& page) : m_page(page)
{
    m_x = m_page.left;
    m_y = m_page.top;
}

// Finishes the painter when end() was never called.
ReportEngine::~ReportEngine()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

// The comparison ignores case; any other name is passed through unchanged.
QString ReportEngine::resolvedFamily(const QString& family)
{
    if (family.compare(QLatin1String("Arial Narrow"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans Narrow");
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    return family;
}

// The measure cache is cleared because each measure is built for the device and dpi current when
// it was made. A painter generation of -1 makes the first drawText hand the painter its font. On
// failure both the painter and the device are cleared, so later drawing only reaches the recorder.
bool ReportEngine::begin(QPagedPaintDevice* device)
{
    m_device = device;
    m_pdf = nullptr;
    m_measures.clear();
    m_measure = nullptr;
    m_regular = nullptr;
    m_painterGeneration = -1;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(device)) {
        m_painter.reset();
        m_device = nullptr;
        return false;
    }
    m_pageNumber = 0;
    m_pageOpen = false;
    m_started = false;
    return true;
}

// The 1x1 image carries the 300 dpi resolution that measuring uses: 300 / 0.0254 = 11811.02,
// rounded to 11811 dots per metre. The state is reset even for a null writer, which is the only
// case that returns false.
bool ReportEngine::begin(PdfPageWriter* writer)
{
    m_device = nullptr;
    m_painter.reset();
    m_pdf = writer;
    m_pdfDots = QImage(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(kPdfDpi / 0.0254));
    m_pdfDots.setDotsPerMeterX(dotsPerMeter);
    m_pdfDots.setDotsPerMeterY(dotsPerMeter);
    m_measures.clear();
    m_measure = nullptr;
    m_regular = nullptr;
    m_pageNumber = 0;
    m_pageOpen = false;
    m_started = false;
    return writer != nullptr;
}

// An open page is closed first so that its footer runs before the painter ends.
void ReportEngine::end()
{
    if (m_pageOpen)
        closePage();
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    m_device = nullptr;
    m_pdf = nullptr;
}

// Null callbacks are skipped. On the last row, after is told false.
void ReportEngine::run(int rowCount, const RowCallback& before, const RowCallback& print,
                       const AfterCallback& after)
{
    for (int row = 0; row < rowCount; ++row) {
        if (before)
            before(row);
        if (print)
            print(row);
        if (after)
            after(row, row + 1 < rowCount);
    }
}

double ReportEngine::dpi() const
{
    // Falls back to 72 when nothing has been begun.
    return m_device ? m_device->logicalDpiY() : m_pdf ? kPdfDpi : 72.0;
}

const QPaintDevice* ReportEngine::measuringDevice() const
{
    return m_device ? static_cast<const QPaintDevice*>(m_device) : m_pdf ? &m_pdfDots : nullptr;
}

// Creates each family, size and weight combination once. The map owns the measures through
// unique_ptr, so pointers to them stay valid until begin() clears the map.
ReportFontMeasure& ReportEngine::measureOf(const QString& family, double size, bool bold) const
{
    FontKey key{family, size, bold};
    auto it = m_measures.find(key);
    if (it == m_measures.end()) {
        QFont f(family);
        f.setPointSizeF(size);
        f.setBold(bold);
        f.setKerning(false);
        f.setHintingPreference(QFont::PreferNoHinting);
        it = m_measures
                 .emplace(std::move(key), std::make_unique<ReportFontMeasure>(f, measuringDevice(), dpi()))
                 .first;
    }
    return *it->second;
}

// Rebuilds the current measure when size, weight or the asked family changes. The asked name is
// compared as given, while the key holds the resolved face. Clearing m_regular and bumping the
// generation makes drawText look up the regular face again and makes the painter take the new
// font.
ReportFontMeasure& ReportEngine::measure() const
{
    if (!m_measure || std::get<1>(m_measureKey) != m_size || std::get<2>(m_measureKey) != m_bold ||
        m_measureAsked != m_family) {
        m_measureAsked = m_family;
        m_measureKey = FontKey{resolvedFamily(m_family), m_size, m_bold};
        m_measure = &measureOf(std::get<0>(m_measureKey), m_size, m_bold);
        m_regular = nullptr;
        ++m_fontGeneration;
    }
    return *m_measure;
}

const QFont& ReportEngine::currentFont() const
{
    return measure().font();
}

const QFontMetricsF& ReportEngine::metrics() const
{
    return measure().metrics();
}

void ReportEngine::setFont(const QString& family, double pointSize)
{
    m_family = family;
    m_size = pointSize;
}

void ReportEngine::setFontSize(double pointSize)
{
    m_size = pointSize;
}

void ReportEngine::setBold(bool on)
{
    m_bold = on;
}

void ReportEngine::clearTabs()
{
    m_tabs.clear();
    m_nextTab = 0;
}

void ReportEngine::addTab(double position, double width, Justify justify)
{
    m_tabs.push_back({position, width, justify});
}

double ReportEngine::textWidth(const QString& text) const
{
    return measure().width(text);
}

qsizetype ReportEngine::fittingLength(const QString& text, double width) const
{
    return measure().fittingLength(text, width);
}

// Never less than a tenth of an inch.
double ReportEngine::lineHeight() const
{
    return std::max(0.1, measure().lineSpacing());
}

// Returns while a header or footer runs, so drawing in those callbacks never opens a page. The
// device already has its first page, so it is only asked for a new one from the second page on;
// the PDF writer is asked on every page.
void ReportEngine::openPage()
{
    if (m_pageOpen || m_inCallback)
        return;
    if (m_started && m_device)
        m_device->newPage();
    if (m_pdf)
        m_pdf->newPage();
    m_started = true;
    m_pageOpen = true;
    ++m_pageNumber;
    m_x = m_page.left;
    m_y = m_page.top;
    m_nextTab = 0;
    if (m_header) {
        // The header keeps its own fonts and tabs: the drawing that opened the page goes on
        // with the ones it had.
        const QString family = m_family;
        const double size = m_size;
        const bool bold = m_bold;
        const auto tabs = m_tabs;
        m_inCallback = true;
        drawHeader();
        m_inCallback = false;
        m_family = family;
        m_size = size;
        m_bold = bold;
        m_tabs = tabs;
        // m_y stays where the header left it, so the body starts below the header.
        m_x = m_page.left;
        m_nextTab = 0;
    }
}

// A new header or key invalidates the header saved for replay.
void ReportEngine::setPageHeader(PageCallback cb, HeaderKey sameWhile)
{
    m_header = std::move(cb);
    m_headerKey = std::move(sameWhile);
    m_laidOutHeader.reset();
}

void ReportEngine::drawHeader()
{
    // Only the PDF written directly can take the header's drawing again as it is.
    const bool keep = m_pdf && !m_painter && m_headerKey;
    // Replays only when the key is unchanged and the writer can repeat its last header. The
    // recorded items are copied with the current page number.
    const long long key = keep ? m_headerKey() : 0;
    if (keep && m_laidOutHeader && m_laidOutHeader->key == key && m_pdf->repeatLast()) {
        m_y = m_laidOutHeader->y;
        if (m_recorder) {
            for (ReportItem item : m_laidOutHeader->items) {
                item.page = m_pageNumber;
                m_recorder->add(std::move(item));
            }
        }
        return;
    }
    // The count before the header lets the items this header records be sliced off afterwards.
    const size_t recorded = m_recorder ? m_recorder->items().size() : 0;
    if (m_pdf)
        m_pdf->beginRepeat();
    m_header(*this);
    if (m_pdf)
        m_pdf->endRepeat();
    if (!keep) {
        m_laidOutHeader.reset();
        return;
    }
    if (!m_laidOutHeader)
        m_laidOutHeader = std::make_unique<LaidOutHeader>();
    m_laidOutHeader->key = key;
    m_laidOutHeader->y = m_y;
    m_laidOutHeader->items.clear();
    if (m_recorder)
        m_laidOutHeader->items.assign(m_recorder->items().begin() + static_cast<std::ptrdiff_t>(recorded),
                                      m_recorder->items().end());
}

// The footer may move the position and change tabs; everything, including x, y and the next tab,
// is put back before the page is marked closed.
void ReportEngine::closePage()
{
    if (!m_pageOpen)
        return;
    if (m_footer) {
        const QString family = m_family;
        const double size = m_size;
        const bool bold = m_bold;
        const double x = m_x;
        const double y = m_y;
        const auto tabs = m_tabs;
        const size_t nextTab = m_nextTab;
        m_inCallback = true;
        m_footer(*this);
        m_inCallback = false;
        m_family = family;
        m_size = size;
        m_bold = bold;
        m_x = x;
        m_y = y;
        m_tabs = tabs;
        m_nextTab = nextTab;
    }
    m_pageOpen = false;
}

void ReportEngine::newPage()
{
    // Opening first gives an empty page its header and footer and counts it in the page number.
    if (!m_pageOpen)
        openPage(); // a page asked for before anything was drawn still counts
    closePage();
}

void ReportEngine::drawText(double x, const QString& text, std::optional<double> width)
{
    openPage();
    // Measures at most once, and only when the recorder or the PDF stretch needs the width.
    const auto measured = [&] {
        if (!width)
            width = text.isEmpty() ? 0.0 : textWidth(text);
        return *width;
    };
    if (m_recorder)
        m_recorder->add({m_pageNumber, x, m_y, text, m_family, m_size, m_bold, false, 0, 0, 0, measured()});
    if (m_pdf && !text.isEmpty()) {
        // measure() runs before m_regular is checked, because a font change inside it clears
        // m_regular.
        ReportFontMeasure& m = measure();
        // Helvetica has the regular face's widths: another face (the narrow one) is drawn with
        // it stretched to the width the layout measured.
        double stretch = 1;
        if (!m_regular) {
            static const QString regular = QStringLiteral("Liberation Sans");
            m_regular = std::get<0>(m_measureKey) == regular ? &m : &measureOf(regular, m_size, m_bold);
        }
        if (m_regular != &m) {
            const double wide = m_regular->width(text);
            if (wide > 0)
                stretch = std::round(measured() / wide * 1000) / 1000;
        }
        // The writer gets the baseline, which is the top of the line plus the ascent.
        m_pdf->text(x, m_y + m.ascent(), text, m_bold, m_size, stretch);
        return;
    }
    if (!m_painter || text.isEmpty())
        return;
    const QFont& font = currentFont();
    // The painter only gets a new font when the measure has changed since its last one.
    if (m_painterGeneration != m_fontGeneration) {
        m_painter->setFont(font);
        m_painterGeneration = m_fontGeneration;
    }
    const double d = dpi();
    // Inches are turned into device pixels at the device dpi; the baseline is the line top plus
    // the ascent.
    m_painter->drawText(QPointF(x * d, m_y * d + metrics().ascent()), text);
}

void ReportEngine::printTab(const QString& text)
{
    openPage();
    // Once every tab is used, text goes on at the current position.
    if (m_nextTab >= m_tabs.size()) {
        print(text);
        return;
    }
    const ReportTab& tab = m_tabs[m_nextTab++];
    double x = tab.position;
    std::optional<double> width;
    if (tab.justify != Justify::Left) {
        width = textWidth(text);
        const double free = tab.width - *width;
        // For example, a tab at 2 inches, 1 inch wide, with text 0.4 inches wide puts the text at
        // 2.6 when right-justified and at 2.3 when centred.
        x += tab.justify == Justify::Right ? free : free / 2;
    }
    drawText(x, text, width);
    // The position moves to the tab's end, however wide the text is.
    m_x = tab.position + tab.width;
}

void ReportEngine::print(const QString& text)
{
    openPage();
    const double width = textWidth(text);
    drawText(m_x, text, width);
    m_x += width;
}

void ReportEngine::printAt(double x, const QString& text)
{
    const double width = textWidth(text);
    drawText(x, text, width);
    m_x = x + width;
}

void ReportEngine::printCentred(const QString& text)
{
    // Centres on the full page width, margins included.
    printAt((m_page.width - textWidth(text)) / 2, text);
}

void ReportEngine::newLine()
{
    openPage();
    m_y += lineHeight();
    m_x = m_page.left;
    m_nextTab = 0;
}

void ReportEngine::textBox(const QString& text, double x1, double x2)
{
    // A width of at least a tenth of an inch keeps the loop below from working with zero or
    // negative space.
    const double width = std::max(0.1, x2 - x1);
    const QStringList paragraphs =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // A paragraph with no words still takes one empty line.
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString current;
        auto flush = [&] {
            // Breaks to a new page only when a page is open and no callback is running. A header
            // or footer therefore draws on past the bottom.
            if (m_pageOpen && !m_inCallback && beyondBottom(lineHeight()))
                newPage();
            drawText(x1, current);
            m_y += lineHeight();
            current.clear();
        };
        if (words.isEmpty()) {
            flush();
            continue;
        }
        for (const QString& word : words) {
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            // A single word wider than the box is placed alone on its line, uncut.
            if (!current.isEmpty() && textWidth(candidate) > width) {
                flush();
                current = word;
            } else {
                current = candidate;
            }
        }
        flush();
    }
    m_x = m_page.left;
    m_nextTab = 0;
}

// y is taken as given, not from the current line. The pen width goes from points to pixels; for
// example, 1 point at 300 dpi is about 4.17 pixels.
void ReportEngine::line(double x1, double x2, double y, double penPoints, PenStyle style)
{
    openPage();
    if (m_recorder) {
        ReportItem item{m_pageNumber, x1, y, QString(), m_family, m_size, false};
        item.rule = true;
        item.x2 = x2;
        item.style = static_cast<int>(style);
        item.pen = penPoints;
        m_recorder->add(std::move(item));
    }
    if (m_pdf) {
        m_pdf->line(x1, x2, y, penPoints,
                    style == PenStyle::Solid ? PdfPageWriter::Rule::Solid
                    : style == PenStyle::Dot ? PdfPageWriter::Rule::Dot
                                             : PdfPageWriter::Rule::DashDot);
        return;
    }
    if (!m_painter)
        return;
    const double d = dpi();
    QPen pen(Qt::black);
    pen.setWidthF(penPoints / 72.0 * d);
    pen.setStyle(style == PenStyle::Solid ? Qt::SolidLine
                 : style == PenStyle::Dot ? Qt::DotLine
                                          : Qt::DashDotLine);
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(x1 * d, y * d), QPointF(x2 * d, y * d));
}

} // namespace jov
