/*
 * Measures text widths in inches for one font by summing per-character advances, which are cached
 * in a 256-slot array for codes below 256 and in a hash for the rest, then divided by the dpi.
 * Both width and fittingLength switch to measuring the whole string once any character has no
 * Windows Latin code (winAnsi returns 0).
 */
#include "reports/ReportFontMeasure.h"

#include "reports/PdfPageWriter.h"

namespace jov {

namespace {

// Without a device, the metrics are the font's own default metrics.
QFontMetricsF metricsOf(const QFont& font, const QPaintDevice* device)
{
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

} // namespace

ReportFontMeasure::ReportFontMeasure(const QFont& font, const QPaintDevice* device, double dpi)
    : m_font(font), m_metrics(metricsOf(font, device)), m_dpi(dpi), m_ascent(m_metrics.ascent() / dpi),
      m_lineSpacing(m_metrics.lineSpacing() / dpi)
{
    // -1 marks each slot as unmeasured, so advance() fills it on first use.
    m_latin.fill(-1);
}

double ReportFontMeasure::advance(char16_t c)
{
    if (c < 256) {
        double& a = m_latin[c];
        if (a < 0)
            a = m_metrics.horizontalAdvance(QChar(c));
        return a;
    }
    auto it = m_other.find(c);
    if (it == m_other.end())
        it = m_other.insert(c, m_metrics.horizontalAdvance(QChar(c)));
    return *it;
}

double ReportFontMeasure::width(QStringView text)
{
    double sum = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // Printable ASCII that is already cached skips both the winAnsi lookup and advance().
        if (c >= 0x20 && c < 0x7F && m_latin[c] >= 0) { // the usual case
            sum += m_latin[c];
            continue;
        }
        if (PdfPageWriter::winAnsi(c) == 0)
            return m_metrics.horizontalAdvance(text.toString()) / m_dpi;
        sum += advance(c);
    }
    return sum / m_dpi;
}

qsizetype ReportFontMeasure::fittingLength(QStringView text, double width)
{
    double sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (PdfPageWriter::winAnsi(text[i].unicode()) == 0) {
            // Shaped text: shorten it until it fits.
            qsizetype n = text.size();
            while (n > 0 && m_metrics.horizontalAdvance(text.left(n).toString()) / m_dpi > width)
                --n;
            return n;
        }
        sum += advance(text[i].unicode());
        // Returns the count of characters before the one that overflowed: with advances of 10 at
        // dpi 10 and a width of 2.5, the sum reaches 3 at i = 2, so 2 characters fit.
        if (sum / m_dpi > width)
            return i;
    }
    return text.size();
}

} // namespace jov
