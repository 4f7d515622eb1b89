/*
 * Wraps xls::SheetText in the AccountSheet interface: the opener returns a function that opens the
 * first sheet of a workbook path and passes each text(row, column) call on to it.
 */
#include "app/WorkbookAccountSheet.h"

#include "xls/SheetText.h"

namespace jov {

namespace {
class Adapter : public AccountSheet
{
public:
    explicit Adapter(std::unique_ptr<xls::SheetText> sheet) : m_sheet(std::move(sheet)) {}
    QString text(int row, int column) override { return m_sheet->text(row, column); }

private:
    std::unique_ptr<xls::SheetText> m_sheet;
};
} // namespace

AccountSheetOpener WorkbookAccountSheet::opener()
{
    return [](const QString& path) -> std::unique_ptr<AccountSheet> {
        return std::make_unique<Adapter>(xls::SheetText::openFirstSheet(path));
    };
}

} // namespace jov
