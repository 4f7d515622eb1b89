/*
 * Turns the four cost and sell texts of the details window into margin texts: numberOf strips
 * commas and dollar signs and reads a number, from computes (sell - cost) / sell * 100 for fab,
 * loose and their sums, and marginText formats each result.
 */
#include "grid/QuoteDetailsMargins.h"

#include <cmath>

namespace jov {

namespace {

double numberOf(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(',')).remove(QLatin1Char('$'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Empty, unparsable or infinite text counts as 0, so a half-typed editor gives a zero margin
    // instead of failing.
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace

QString QuoteDetailsMargins::marginText(double percent)
{
    if (std::abs(percent) <= 0.001)
        return QStringLiteral("0");
    // The added 0.001 settles values near a half: 23.45 becomes 23.451 and prints as 23.5.
    return QString::asprintf("%.1f", percent + 0.001);
}

QuoteDetailsMargins QuoteDetailsMargins::from(const QString& fabCost, const QString& fabSell,
                                              const QString& looseCost, const QString& looseSell)
{
    const double fc = numberOf(fabCost), fs = numberOf(fabSell), lc = numberOf(looseCost),
                 ls = numberOf(looseSell);
    QuoteDetailsMargins m;
    // A sell of zero or below shows "0" instead of dividing; cost 800 and sell 1,000 gives 20.0.
    m.fab = fs > 0 ? marginText((fs - fc) / fs * 100) : QStringLiteral("0");
    m.loose = ls > 0 ? marginText((ls - lc) / ls * 100) : QStringLiteral("0");
    m.overall = fs + ls > 0 ? marginText(((fs + ls) - (fc + lc)) / (fs + ls) * 100) : QStringLiteral("0");
    return m;
}

} // namespace jov
