/*
 * Turns a summary's sum and count into footer text, according to the summary's kind and format.
 */
#include "bandgrid/GridSummary.h"

#include "bandgrid/GridText.h"

namespace jov {

QString GridSummary::text(const GridSummaryValue& v) const
{
    switch (kind) {
    case GridSummaryKind::None:
    case GridSummaryKind::Item:
        return QString();
    case GridSummaryKind::Count:
        // A count never uses emptyText: no values show as 0, or as the format applied to 0.
        return format.isEmpty() ? QString::number(v.count) : GridText::formatted(v.count, format);
    case GridSummaryKind::Sum:
        if (v.count == 0)
            return emptyText;
        return format.isEmpty() ? GridText::number(v.sum, -1, true) : GridText::formatted(v.sum, format);
    case GridSummaryKind::Average:
        if (v.count == 0)
            return emptyText;
        return format.isEmpty() ? QStringLiteral("AVG=") + GridText::number(v.average(), -1, true)
                                : GridText::formatted(v.average(), format);
    }
    return QString();
}

} // namespace jov
