#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>

#include <array>

class QPaintDevice;

namespace jov {

// Widths and heights of one font on one device, in inches. Texts of the Windows Latin
// characters (the reports' usual texts) are measured from cached advances of their characters,
// which is what the font draws them with (kerning is off); any other text is shaped whole.
class ReportFontMeasure
{
public:
    // device: what the widths are measured for (nullptr: the screen, in points).
    ReportFontMeasure(const QFont& font, const QPaintDevice* device, double dpi);

    double width(QStringView text);
    // The length of the longest start of the text no wider than width (inches).
    qsizetype fittingLength(QStringView text, double width);
    double ascent() const { return m_ascent; }
    double lineSpacing() const { return m_lineSpacing; }
    const QFont& font() const { return m_font; }
    const QFontMetricsF& metrics() const { return m_metrics; }

private:
    double advance(char16_t c);

    QFont m_font;
    QFontMetricsF m_metrics;
    double m_dpi;
    double m_ascent;
    double m_lineSpacing;
    std::array<double, 256> m_latin; // -1 until measured
    QHash<char16_t, double> m_other;
};

} // namespace jov
