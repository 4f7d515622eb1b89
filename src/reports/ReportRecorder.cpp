/*
 * Turns the recorded drawing items into text for tests. layoutText groups items by page and by y
 * rounded to thousandths of an inch, orders each line by x, places texts at 12 characters per
 * inch, and prints a line's rules after its text. texts() and find() read the items in drawing
 * order.
 */
#include "reports/ReportRecorder.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace jov {

namespace {

// Indexed by ReportItem::style, which ruleText clamps to 0..2.
const char* const kStyles[] = {"solid", "dot", "dash-dot"};

QString ruleText(const ReportItem& item)
{
    return QStringLiteral("[rule %1 %2pt %3-%4]")
        .arg(QLatin1String(kStyles[std::clamp(item.style, 0, 2)]))
        .arg(item.pen)
        .arg(item.x, 0, 'f', 2)
        .arg(item.x2, 0, 'f', 2);
}

} // namespace

QString ReportRecorder::layoutText(bool markBold) const
{
    // page -> y (thousandths of an inch) -> items in x order
    std::map<int, std::map<long, std::vector<const ReportItem*>>> pages;
    for (const ReportItem& item : m_items)
        pages[item.page][std::lround(item.y * 1000)].push_back(&item);
    QString out;
    for (auto& [page, lines] : pages) {
        out += QStringLiteral("--- page %1 ---\n").arg(page);
        for (auto& [y, items] : lines) {
            // Stable, so items at the same x keep their drawing order.
            std::stable_sort(items.begin(), items.end(),
                             [](const ReportItem* a, const ReportItem* b) { return a->x < b->x; });
            QString text;
            QStringList rules;
            for (const ReportItem* item : items) {
                if (item->rule) {
                    rules << ruleText(*item);
                    continue;
                }
                // Blank texts are dropped and take no room.
                if (item->text.trimmed().isEmpty())
                    continue;
                // Example: x = 1.5 inches gives column 18; if the line is already 20 characters
                // long, the text starts at 21, one blank apart.
                const int column = static_cast<int>(std::lround(item->x * 12));
                const int at = text.isEmpty() ? column : std::max<int>(column, text.size() + 1);
                text = text.leftJustified(at, QLatin1Char(' '));
                text +=
                    markBold && item->bold ? QLatin1Char('*') + item->text + QLatin1Char('*') : item->text;
            }
            if (!text.isEmpty())
                out += text + QLatin1Char('\n');
            for (const QString& r : rules)
                out += r + QLatin1Char('\n');
        }
    }
    return out;
}

QStringList ReportRecorder::texts() const
{
    QStringList out;
    for (const ReportItem& item : m_items) {
        if (!item.rule)
            out << item.text;
    }
    return out;
}

const ReportItem* ReportRecorder::find(const QString& text) const
{
    for (const ReportItem& item : m_items) {
        if (!item.rule && item.text.contains(text))
            return &item;
    }
    return nullptr;
}

} // namespace jov
