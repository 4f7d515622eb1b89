/*
 * Maps each fuzz target's name to its function. The list is built once, on the first call, and the
 * same list is shared by every caller.
 */
#include "FuzzTargets.h"

namespace jov::fuzz {

const std::vector<TargetInfo>& targets()
{
    static const std::vector<TargetInfo> list{
        {"number_text", &numberText},     {"date_text", &dateText},     {"ini_files", &iniFiles},
        {"xls_workbook", &xlsWorkbook},   {"xlsx_sheet", &xlsxSheet},   {"grid_filter", &gridFilter},
        {"versions_file", &versionsFile}, {"ctl_options", &ctlOptions},
    };
    return list;
}

} // namespace jov::fuzz
