#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace jov {

// One thing the report engine drew: a text, or a rule (text empty, x2 its right end).
struct ReportItem
{
    int page = 0;
    double x = 0; // inches from the page's left edge
    double y = 0; // top of the line, inches from the page's top edge
    QString text;
    QString font; // the name asked for ("Arial Narrow")
    double size = 0;
    bool bold = false;
    bool rule = false;
    double x2 = 0;
    int style = 0; // rules: 0 solid, 1 dot, 2 dash-dot
    double pen = 0;
    double width = 0; // texts: the advance drawn, inches
};

// What a report drew, for tests that compare laid-out text instead of PDF bytes.
class ReportRecorder
{
public:
    void add(ReportItem item) { m_items.push_back(std::move(item)); }
    const std::vector<ReportItem>& items() const { return m_items; }
    void clear() { m_items.clear(); }

    // The pages as plain text: a "--- page N ---" line per page, then one line per printed
    // line (texts placed at 12 characters per inch, at least one blank apart) and one line per
    // rule ("[rule solid 2pt 0.25-10.75]"). Bold runs are wrapped in "*" when markBold.
    QString layoutText(bool markBold = false) const;
    // The texts alone, in drawing order.
    QStringList texts() const;
    // The first text item that contains the text (nullptr when none).
    const ReportItem* find(const QString& text) const;

private:
    std::vector<ReportItem> m_items;
};

} // namespace jov
