#pragma once

#include "reports/ReportText.h"

namespace jov {
class Dataset;
class ReportEngine;
struct ReportLayout;
} // namespace jov

namespace jov {

// Makes a laid-out report fit what it will print. Dates, numbers and other figures are never
// cut, so each such column is widened to its widest cell or total (measured in the engine's
// font on its device) with a figure's room to spare; the width comes from the text columns,
// which cut their texts at the column's edge anyway. When the row still does not fit the
// span, every column and the font shrink together, so that no text reaches its neighbour.
namespace ReportColumnFit {

// The notes under a quote: the report's size less 6 points, never below this.
inline constexpr double kMinNotesSize = 6;
double notesSize(double baseSize);

// A column whose texts are cut to its width when printed.
bool cutsText(const ReportColumn& column);
// The text as the column prints it: cut, for a text column, so that a blank's room stays free
// before the next column (the engine's current font measures it).
QString fitted(const ReportColumn& column, QString text, ReportEngine& engine);

// span: inches from the left margin to the right edge the columns may reach.
// minTextWidth: inches a text column keeps before the font has to give way.
void apply(ReportLayout& layout, const Dataset& quotes, ReportEngine& engine, double span,
           const ReportText::CellRules& rules = ReportText::CellRules(), double minTextWidth = 0.3);

} // namespace ReportColumnFit
} // namespace jov
