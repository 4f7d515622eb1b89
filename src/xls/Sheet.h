#pragma once

#include "xls/BiffRecord.h"
#include "xls/Cell.h"
#include "xls/CellStore.h"
#include "xls/CellStyles.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <map>
#include <optional>

namespace jov::xls {

class SharedStrings;

// One sheet of a workbook. Worksheets give their cells by zero-based row and column; every
// record this layer does not manage is kept and written back as it was read. Sheets of other
// kinds (charts, macros) are kept whole and hold no cells here.
class Sheet
{
public:
    // Reads the records of one substream, BOF to EOF.
    Sheet(const QString& name, quint8 state, quint8 type, const RecordList& records, const SharedStrings& sst,
          CellStyles& styles);
    // A new, empty worksheet.
    Sheet(const QString& name, CellStyles& styles, bool selected);

    const QString& name() const { return m_name; }
    bool isWorksheet() const { return m_worksheet; }
    quint8 state() const { return m_state; }
    quint8 type() const { return m_type; }

    // A copy of the cells in row order, then column order; the key is row * 256 + column.
    std::map<quint32, Cell> cells() const;
    // nullopt when the cell does not exist.
    std::optional<Cell> cell(int row, int column) const;
    // What a cell holds, a formula's cached result; Blank for a missing cell.
    CellValue value(int row, int column) const;
    // The formula as text with "=" before it; empty for other cells.
    QString formulaText(int row, int column) const;
    QString formatCode(int row, int column) const;
    HorizontalAlignment alignment(int row, int column) const;
    int fillColor(int row, int column) const;
    bool isBold(int row, int column) const;
    // In characters of the default font; nullopt when the column has no width of its own.
    std::optional<double> columnWidth(int column) const;
    // The last row and column holding a cell, -1 when there is none.
    int lastRow() const;
    int lastColumn() const;

    // Writing throws XlsError for a cell outside the sheet or, for formulas, a text the
    // formula compiler does not accept.
    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double number);
    void setBoolean(int row, int column, bool value);
    // "=A1+B1" or "A1+B1": compiled to the token form now; its result is computed when first
    // read or when the workbook is saved.
    void setFormula(int row, int column, const QString& formula);
    // A number, a text or nothing with a style already worked out (an index of the workbook's
    // styles, as CellStyles' with... functions give it), in place of a change per look.
    void setNumber(int row, int column, double number, quint16 xf);
    void setText(int row, int column, const QString& text, quint16 xf);
    void setStyle(int row, int column, quint16 xf);
    // The style a cell not yet written starts from: its row's, else its column's, else the default.
    quint16 newCellStyle(int row, int column) const;
    CellStyles& styles() const { return m_styles; }
    void clear(int row, int column);
    void setNumberFormat(int row, int column, const QString& code);
    void setAlignment(int row, int column, HorizontalAlignment alignment);
    // A palette index 8..63, or CellStyles::kNoFill.
    void setFillColor(int row, int column, int paletteIndex);
    void setBold(int row, int column);
    void setColumnWidth(int column, double characters);
    // Keeps the first rows in place while the rest scroll.
    void freezeRows(int rows);
    int frozenRows() const { return m_frozenRows; }
    // The drop-down filter buttons over one row's cells; set through Workbook::setAutoFilter.
    struct AutoFilter
    {
        int row = 0, firstColumn = 0, lastColumn = 0;
    };
    const std::optional<AutoFilter>& autoFilter() const { return m_autoFilter; }

    // Computes every formula's result again from the cells (formulas of forms the
    // evaluator does not know keep their result). Saving does this; reading a cell after a
    // formula was written does it first.
    void recalculate();

    // The substream's bytes; texts are numbered in sst.
    QByteArray serialize(SharedStrings& sst) const;

private:
    struct ColumnInfo
    {
        quint16 first, last, width, xf, flags;
    };

    CellStore::Slot& cellForWrite(int row, int column);
    // A text or number written into its cell, whose style stays; the cell's slot.
    CellStore::Slot& putText(int row, int column, const QString& text);
    CellStore::Slot& putNumber(int row, int column, double number);
    quint16 checkedXf(quint16 xf) const;
    // Formula results are worked out once a cell is read after formulas were written.
    void settle() const;
    // Replaces what a cell holds, keeping its style.
    void put(int row, int column, const Cell& c);
    void readRecords(const RecordList& records, const SharedStrings& sst);
    void writeCells(QByteArray& out, SharedStrings& sst) const;
    static quint32 key(int row, int column) { return quint32(row) << 8 | quint32(column); }

    friend class FormulaEvaluator;
    friend class Workbook;

    QString m_name;
    quint8 m_state = 0;
    quint8 m_type = 0;
    bool m_worksheet = true;
    CellStyles& m_styles;
    RecordList m_records; // with the places of columns, dimensions and cells
    CellStore m_cells;
    QMap<int, QByteArray> m_rows; // ROW record data by row
    QList<ColumnInfo> m_columns;
    QMap<quint32, BiffRecord> m_sharedFormulas; // SHRFMLA, ARRAY, TABLE by first cell
    int m_frozenRows = 0;
    bool m_unsettled = false; // formulas written since the last computing
    std::optional<AutoFilter> m_autoFilter;
};

} // namespace jov::xls
