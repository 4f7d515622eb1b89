/*
 * Stores worksheet cells as per-row vectors of 16-byte slots kept sorted by column, with texts
 * interned in a table and formulas held in a side vector whose freed places are reused. Writers
 * call at() to find or create a slot and then put() to fill it; find(), cell() and value() read
 * slots back. at() also remembers the last row written, trimming that row's spare capacity when
 * writing moves on and sizing the next row from it.
 */
#include "xls/CellStore.h"

#include <algorithm>

namespace jov::xls {

// 8 + 4 + 2 + 1 + 1 bytes with no padding; the assertion stops any added field from silently
// growing every cell.
static_assert(sizeof(CellStore::Slot) == 16);

int CellStore::firstRow() const
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (!m_rows[r].empty())
            return int(r);
    }
    return -1;
}

const CellStore::Slot* CellStore::find(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    const Row& cells = m_rows[size_t(row)];
    // Binary search works because each row is kept sorted by column; a missing row or column gives
    // null.
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const Slot& s, int c) { return s.column < c; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

CellStore::Slot& CellStore::at(int row, int column, quint16 xf)
{
    // row must be non-negative: its size_t cast decides how far m_rows grows.
    if (size_t(row) >= m_rows.size())
        m_rows.resize(size_t(row) + 1);
    if (row != m_lastRowWritten) {
        // Sheets are mostly written row by row: a row left behind gives back what it does not
        // use, and a new row starts with room for as many cells as the last one had.
        size_t lastSize = 0;
        if (m_lastRowWritten >= 0 && size_t(m_lastRowWritten) < m_rows.size()) {
            Row& last = m_rows[size_t(m_lastRowWritten)];
            lastSize = last.size();
            // Shrinks only when spare room exceeds about an eighth: a row of 80 cells is trimmed
            // only when its capacity is above 91.
            if (last.capacity() > last.size() + last.size() / 8 + 1)
                last.shrink_to_fit();
        }
        m_lastRowWritten = row;
        // Only an empty row is pre-sized, so a row written again later keeps its cells and
        // capacity.
        if (m_rows[size_t(row)].empty())
            m_rows[size_t(row)].reserve(lastSize);
    }
    Row& cells = m_rows[size_t(row)];
    auto it = cells.end();
    // Appending past the last column skips the search and inserts at the end; otherwise
    // back().column >= column guarantees lower_bound stops on a real slot, so it can be
    // dereferenced.
    if (!cells.empty() && cells.back().column >= column) {
        it = std::lower_bound(cells.begin(), cells.end(), column,
                              [](const Slot& s, int c) { return s.column < c; });
        if (it->column == column)
            return *it;
    }
    // Counts only newly created slots, never ones that are found again.
    ++m_count;
    return *cells.insert(it, Slot{0, 0, xf, quint8(column), quint8(CellType::Blank)});
}

Cell CellStore::cell(const Slot& s) const
{
    Cell c;
    c.type = CellType(s.type);
    c.xf = s.xf;
    // A formula keeps its tokens, options and last result in m_formulas, reached through s.ref.
    if (c.type == CellType::Formula) {
        const FormulaData& f = m_formulas[s.ref];
        c.value = f.result;
        c.tokens = f.tokens;
        c.tokenExtra = f.tokenExtra;
        c.formulaOptions = f.options;
    } else {
        c.value = value(s);
    }
    return c;
}

CellValue CellStore::value(const Slot& s) const
{
    CellValue v;
    switch (CellType(s.type)) {
    case CellType::Blank:
        break;
    case CellType::Number:
        v.type = CellType::Number;
        v.number = s.number;
        break;
    case CellType::Text:
        v.type = CellType::Text;
        v.text = m_texts.at(s.ref);
        break;
    case CellType::Boolean:
        v.type = CellType::Boolean;
        v.boolean = s.number != 0;
        break;
    case CellType::Error:
        v.type = CellType::Error;
        v.error = quint8(s.ref);
        break;
    case CellType::Formula:
        // A formula's value is its last computed result.
        return m_formulas[s.ref].result;
    }
    return v;
}

void CellStore::put(Slot& s, const Cell& c)
{
    // A formula overwritten by anything else clears its data and puts its place on the free list
    // for the next new formula.
    if (CellType(s.type) == CellType::Formula && c.type != CellType::Formula) {
        m_formulas[s.ref] = FormulaData();
        m_freeFormulas.push_back(s.ref);
    }
    const bool wasFormula = CellType(s.type) == CellType::Formula;
    s.type = quint8(c.type);
    s.number = 0;
    switch (c.type) {
    case CellType::Blank:
        s.ref = 0;
        break;
    case CellType::Number:
        s.ref = 0;
        s.number = c.value.number;
        break;
    case CellType::Text:
        // ref becomes the text's index in the interning table, so equal texts share one entry.
        s.ref = m_texts.intern(c.value.text);
        break;
    case CellType::Boolean:
        s.ref = 0;
        s.number = c.value.boolean ? 1 : 0;
        break;
    case CellType::Error:
        s.ref = c.value.error;
        break;
    case CellType::Formula: {
        // A formula replacing a formula keeps its existing place; only a new formula takes a freed
        // place or a new one.
        if (!wasFormula) {
            if (!m_freeFormulas.empty()) {
                s.ref = m_freeFormulas.back();
                m_freeFormulas.pop_back();
            } else {
                s.ref = quint32(m_formulas.size());
                m_formulas.emplace_back();
            }
        }
        FormulaData& f = m_formulas[s.ref];
        f.tokens = c.tokens;
        f.tokenExtra = c.tokenExtra;
        f.options = c.formulaOptions;
        f.result = c.value;
        break;
    }
    }
}

} // namespace jov::xls
