/*
 * Free functions that turn the grid's editor and stored texts into the texts painted in quote
 * cells. They share only numberOf, which strips commas before parsing, and the 1/1/1900 cut-off,
 * so each rule can change without touching the others.
 */
#include "grid/QuoteDisplayRules.h"

#include "bandgrid/GridText.h"

#include <QDate>

namespace jov::QuoteDisplayRules {

namespace {

const QDate kFirstRealDay(1900, 1, 1);

std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    const double v = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

QString dateText(const QString& editorText)
{
    QString t = editorText;
    if (!t.isEmpty()) {
        // Only the part before the first blank is parsed; a date that parses and falls before
        // kFirstRealDay gives empty, while text that does not parse goes on to the trimming below.
        const QDate d = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("M/d/yyyy"));
        if (d.isValid() && d < kFirstRealDay)
            return QString();
    }
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        t.truncate(blank);
    // Cutting at the last slash drops the year, so "3/14/2014" keeps "3/14".
    const qsizetype slash = t.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        t.truncate(slash);
    return t;
}

QString timeText(const QString& editorText)
{
    QString t = editorText;
    // The last three characters are taken to be " AM" or " PM": "09:05 AM" becomes "09:05am", then
    // loses its leading zero to give "9:05am"; "12:00 AM" becomes "12:00am" and is cleared.
    if (t.contains(QLatin1String("AM")))
        t = t.left(t.size() - 3) + QLatin1String("am");
    else if (t.contains(QLatin1String("PM")))
        t = t.left(t.size() - 3) + QLatin1String("pm");
    if (t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    else if (t == QLatin1String("12:00am"))
        t.clear();
    return t;
}

std::optional<QString> moneyText(const QString& storedText)
{
    if (storedText.isEmpty())
        return std::nullopt;
    // Text that is not a number counts as zero and so paints empty; only an empty stored text
    // leaves the painting to the grid.
    const double v = numberOf(storedText).value_or(0);
    if (v == 0)
        return QString();
    return GridText::number(v, 2, true);
}

std::optional<int> widenedMoneyWidth(double value, int currentMinWidth)
{
    // The width only grows: above 70 no value changes it, and nothing here narrows it back.
    if (currentMinWidth <= 70 && value > 999999.99)
        return kWideMoneyMinWidth;
    return std::nullopt;
}

QString percentText(const QString& fieldName, const QString& storedText, const Costs& c)
{
    if (storedText.isEmpty())
        return QString();
    const std::optional<double> parsed = numberOf(storedText);
    const double v = parsed.value_or(0);
    if (parsed && v != 0)
        return GridText::number(v, 1, true) + QLatin1Char('%');

    const bool fabFilled = c.fabCost != 0 && c.fabSell != 0;
    const bool looseFilled = c.looseCost != 0 && c.looseSell != 0;
    // Overall needs a parsed zero and either pair filled; a stored "0" with fab cost 800 and fab
    // sell 1,000 shows "0.0%".
    if (fieldName.compare(QLatin1String("QOverallPercent"), Qt::CaseInsensitive) == 0)
        return parsed && (fabFilled || looseFilled) ? QStringLiteral("0.0%") : QString();
    if (fieldName.contains(QLatin1String("Fab")))
        return fabFilled ? QStringLiteral("0.0%") : QString();
    if (fieldName.contains(QLatin1String("Loose")))
        return looseFilled ? QStringLiteral("0.0%") : QString();
    // A parsed zero in any other column shows empty, and text that is not a number is shown as
    // stored.
    if (parsed)
        return QString(); // "0"
    return storedText;
}

} // namespace jov::QuoteDisplayRules
