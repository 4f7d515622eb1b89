#pragma once

#include "xls/Cell.h"
#include "xls/TextTable.h"

#include <optional>
#include <vector>

namespace jov::xls {

// The cells of a worksheet, kept compact: one vector per row, sorted by column, of small
// fixed-size slots. Texts are kept once each and formulas beside the slots, so a sheet of
// millions of styled numbers costs little more than the numbers.
class CellStore
{
public:
    struct Slot
    {
        double number; // a number, or a boolean as 0/1
        quint32 ref;   // a text's or formula's index, or an error code
        quint16 xf;    // the cell style
        quint8 column;
        quint8 type; // CellType
    };
    using Row = std::vector<Slot>;

    bool empty() const { return m_count == 0; }
    qsizetype count() const { return m_count; }
    // The rows by number; a row without cells is an empty vector. Rows past the end are empty.
    const std::vector<Row>& rows() const { return m_rows; }
    int firstRow() const;
    int lastRow() const { return int(m_rows.size()) - 1; }

    const Slot* find(int row, int column) const;
    // The slot, created blank with style xf when the cell does not exist.
    Slot& at(int row, int column, quint16 xf);

    // The whole cell, or what it holds (a formula's result).
    Cell cell(const Slot& s) const;
    CellValue value(const Slot& s) const;
    // Replaces what the cell holds; keeps the slot's style.
    void put(Slot& s, const Cell& c);

    // A formula's token form, options and last result.
    struct FormulaData
    {
        QByteArray tokens;
        QByteArray tokenExtra;
        quint16 options = 0;
        CellValue result;
    };
    const XlsString& text(const Slot& s) const { return m_texts.at(s.ref); }
    size_t textHash(const Slot& s) const { return m_texts.hashAt(s.ref); }
    qsizetype textCount() const { return m_texts.size(); }
    FormulaData& formula(const Slot& s) { return m_formulas[s.ref]; }
    const FormulaData& formula(const Slot& s) const { return m_formulas[s.ref]; }

private:
    std::vector<Row> m_rows;
    int m_lastRowWritten = -1;
    qsizetype m_count = 0;
    TextTable m_texts;
    std::vector<FormulaData> m_formulas;
    std::vector<quint32> m_freeFormulas; // places of formulas since overwritten
};

} // namespace jov::xls
