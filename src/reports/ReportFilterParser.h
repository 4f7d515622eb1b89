#pragma once

#include "db/Dialect.h"
#include "reports/ReportFilter.h"

#include <QString>

namespace jov {

// Reads a column filter condition typed as "COLUMN OP VALUE" (the console tool's --filter)
// into bound SQL: the column must be one of the quote columns, the operator one of
// = <> < <= > >= LIKE; the value is bound, never pasted. Date columns compare by day.
class ReportFilterParser
{
public:
    static bool add(const QString& text, const Dialect& dialect, ReportFilter* filter, QString* error);
};

} // namespace jov
