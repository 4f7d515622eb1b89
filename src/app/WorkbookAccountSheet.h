#pragma once

#include "lists/AccountSheet.h"

namespace jov {

// The accounts import reads its workbook through the workbook layer: the first worksheet of
// a 97-2003 or .xlsx file.
class WorkbookAccountSheet
{
public:
    static AccountSheetOpener opener();
};

} // namespace jov
