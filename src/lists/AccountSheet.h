#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace jov {

// The first sheet of an accounts workbook as texts. The workbook layer gives one (the lists
// do not read workbooks themselves).
class AccountSheet
{
public:
    virtual ~AccountSheet() = default;
    // The cell's text; "" for an empty cell or one beyond the sheet. A number shows without
    // a fraction when it is whole. Throws std::exception when the sheet cannot be read there.
    virtual QString text(int row, int column) = 0;
};

// Opens the workbook at a path; throws std::exception when it cannot be opened.
using AccountSheetOpener = std::function<std::unique_ptr<AccountSheet>(const QString& path)>;

} // namespace jov
