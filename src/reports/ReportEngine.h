#pragma once

#include "reports/ReportRecorder.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace jov {
class PdfPageWriter;
class ReportFontMeasure;

enum class Justify { Left, Centre, Right };
enum class PenStyle { Solid, Dot, DashDot };

// A page in inches: its size and the four margins.
struct ReportPage
{
    double width = 11;
    double height = 8.5;
    double left = 0.25;
    double top = 0.375;
    double right = 0.25;
    double bottom = 0.5;
};

struct ReportTab
{
    double position = 0; // inches from the page's left edge
    double width = 1;
    Justify justify = Justify::Left;
};

// A small banded report engine on QPainter. Positions are inches from the page's top-left
// corner; the vertical position is the top of the current line. Pages are laid out one after
// the other and handed to the device as they are finished, so nothing grows with their number.
//
// A page opens on the first drawing after begin() or newPage(): the page header callback runs
// then; the page footer callback runs when the page is closed (newPage() or end()). Drawing
// inside the callbacks never opens another page.
//
// Fonts: "Arial" and "Arial Narrow" are drawn with their metric-compatible faces
// (Liberation Sans and Liberation Sans Narrow), so widths and line breaks match theirs.
class ReportEngine
{
public:
    using PageCallback = std::function<void(ReportEngine&)>;

    explicit ReportEngine(const ReportPage& page = ReportPage());
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // Every text and rule drawn is also recorded here when set (tests, diagnostics).
    void setRecorder(ReportRecorder* recorder) { m_recorder = recorder; }
    // A header that draws the same on every page while sameWhile() gives the same value is laid
    // out once per value when the pages go straight into a PDF, and repeated from then on.
    using HeaderKey = std::function<long long()>;
    void setPageHeader(PageCallback cb, HeaderKey sameWhile = {});
    void setPageFooter(PageCallback cb) { m_footer = std::move(cb); }

    // Starts painting on a device (a QPdfWriter or a QPrinter set up by ReportOutput).
    // False when the device cannot be painted on (a busy printer).
    bool begin(QPagedPaintDevice* device);
    // Starts writing the pages straight into a PDF (open already); measured as on a 300 dpi
    // device, as the PDF device of begin(QPagedPaintDevice*) is.
    bool begin(PdfPageWriter* writer);
    // Closes the last page (its footer runs) and finishes the device.
    void end();

    // The detail loop: before, print and after for each row; after is told whether another
    // row follows.
    using RowCallback = std::function<void(int row)>;
    using AfterCallback = std::function<void(int row, bool hasNext)>;
    void run(int rowCount, const RowCallback& before, const RowCallback& print, const AfterCallback& after);

    // Fonts.
    void setFont(const QString& family, double pointSize);
    void setFontSize(double pointSize);
    void setBold(bool on);
    const QString& fontFamily() const { return m_family; }
    double fontSize() const { return m_size; }
    bool bold() const { return m_bold; }
    // The face a font name is drawn with.
    static QString resolvedFamily(const QString& family);

    // Tab stops.
    void clearTabs();
    void addTab(double position, double width, Justify justify);
    void addTab(const ReportTab& tab) { addTab(tab.position, tab.width, tab.justify); }
    const std::vector<ReportTab>& tabs() const { return m_tabs; }

    // Text.
    void printTab(const QString& text);          // at the next tab stop
    void print(const QString& text);             // at the current position, which moves right
    void printAt(double x, const QString& text); // at an absolute position on the current line
    void printCentred(const QString& text);      // centred on the page, on the current line
    void newLine();                              // down one line; back to the left margin
    double textWidth(const QString& text) const; // in inches, in the current font
    // How many of the text's first characters fit in the width (inches), in the current font.
    qsizetype fittingLength(const QString& text, double width) const;
    double lineHeight() const; // of the current font, at least 1/10 inch
    // Wraps a text at blanks between x1 and x2 from the current line down; the position
    // ends on the line below the last.
    void textBox(const QString& text, double x1, double x2);

    // Rules: from x1 to x2 at height y, pen width in points.
    void line(double x1, double x2, double y, double penPoints, PenStyle style);

    // Position and page.
    double x() const { return m_x; }
    double y() const { return m_y; }
    void setY(double y) { m_y = y; }
    void moveY(double dy) { m_y += dy; }
    void setX(double x) { m_x = x; }
    const ReportPage& page() const { return m_page; }
    double pageHeight() const { return m_page.height; }
    double pageWidth() const { return m_page.width; }
    double bottomMargin() const { return m_page.bottom; }
    double leftMargin() const { return m_page.left; }
    // Closes the current page; the next drawing opens a new one.
    void newPage();
    int pageNumber() const { return m_pageNumber; }
    // A page is open (its header has run).
    bool pageOpen() const { return m_pageOpen; }
    // True when the given height no longer fits above the bottom margin.
    bool beyondBottom(double height) const { return m_y + height > m_page.height - m_page.bottom; }

private:
    void openPage();
    void drawHeader();
    void closePage();
    // width: the text's width in the current font when the caller has measured it already.
    void drawText(double x, const QString& text, std::optional<double> width = std::nullopt);
    const QFont& currentFont() const;
    const QFontMetricsF& metrics() const;
    // The current font's measure (and the regular-width face's, for a narrow face in a PDF).
    ReportFontMeasure& measure() const;
    ReportFontMeasure& measureOf(const QString& family, double size, bool bold) const;
    double dpi() const;
    const QPaintDevice* measuringDevice() const;

    ReportPage m_page;
    QPagedPaintDevice* m_device = nullptr;
    PdfPageWriter* m_pdf = nullptr;
    QImage m_pdfDots; // stands for the PDF device when measuring for m_pdf
    std::unique_ptr<QPainter> m_painter;
    ReportRecorder* m_recorder = nullptr;
    PageCallback m_header;
    HeaderKey m_headerKey;
    // The last header laid out: its key, where it left the position and what it recorded.
    struct LaidOutHeader
    {
        long long key = 0;
        double y = 0;
        std::vector<ReportItem> items;
    };
    std::unique_ptr<LaidOutHeader> m_laidOutHeader;
    PageCallback m_footer;
    QString m_family = QStringLiteral("Arial");
    double m_size = 10;
    bool m_bold = false;
    std::vector<ReportTab> m_tabs;
    size_t m_nextTab = 0;
    double m_x = 0;
    double m_y = 0;
    int m_pageNumber = 0;
    bool m_pageOpen = false;
    bool m_inCallback = false;
    bool m_started = false; // the device has a page already
    // The measures of every font used so far, and the current one.
    using FontKey = std::tuple<QString, double, bool>;
    mutable std::map<FontKey, std::unique_ptr<ReportFontMeasure>> m_measures;
    mutable ReportFontMeasure* m_measure = nullptr;
    mutable ReportFontMeasure* m_regular = nullptr; // the regular face at the current size and weight
    mutable FontKey m_measureKey;
    mutable QString m_measureAsked; // the family name the current measure was made for
    mutable int m_fontGeneration = 0;
    int m_painterGeneration = -1; // the font generation the painter was last given
};

} // namespace jov
