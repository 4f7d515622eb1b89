/*
 * Computes the quote grid's footer rows without a window. It builds the same columns and grouping
 * the grid would use and lays them out with GridLayoutPlan over a column-wise snapshot of the
 * rows. Each group footer and grid footer entry is then turned into a QuoteTotalsFooter, which
 * carries the group caption, the quote count, the captions and the painted cells. The plan is
 * given pointers to the snapshot and to the columns, both of which are locals that last until
 * compute returns. gridFooterFirst reorders the result so that the grand total comes first.
 */
#include "grid/QuoteTotals.h"

#include "bandgrid/DatasetRowSource.h"
#include "bandgrid/GridLayoutPlan.h"
#include "grid/QuoteGridColumns.h"
#include "grid/QuoteGroupText.h"
#include "grid/QuotePrimaryDate.h"

#include "base/DayNumber.h"

#include <algorithm>

namespace jov {

namespace {

// The fields the layout groups and sums, copied once, row by row, into one array per field.
// The layout reads them column by column; straight from the dataset's row records every read
// of a column would touch another record. Texts and other fields are read from the source.
class ColumnSnapshot final : public GridRowSource
{
public:
    // A name the base does not know (index -1), or a field already copied, is skipped, so each
    // source field is copied at most once.
    ColumnSnapshot(const GridRowSource& base, const QStringList& fields) : m_base(base)
    {
        m_slot.assign(base.fieldCount(), -1);
        for (const QString& name : fields) {
            const int f = base.fieldIndex(name);
            if (f < 0 || m_slot[f] >= 0)
                continue;
            m_slot[f] = static_cast<int>(m_fields.size());
            m_fields.push_back({f, base.fieldKind(f), {}, {}});
        }
        // Text fields keep only their null flags, and their texts are still read from the base.
        const int rows = base.rowCount();
        for (Field& field : m_fields) {
            field.null.resize(rows);
            if (field.kind != GridFieldKind::Text)
                field.values.resize(rows);
        }
        // Each cell is read from the base once. Dates are stored as day numbers and other non-text
        // kinds as numbers, while null cells leave their value at 0.
        for (int r = 0; r < rows; ++r) {
            for (Field& field : m_fields) {
                const bool null = base.isNull(r, field.field);
                field.null[r] = null;
                if (null || field.kind == GridFieldKind::Text)
                    continue;
                field.values[r] = field.kind == GridFieldKind::Date ? base.dayNumber(r, field.field)
                                                                    : base.number(r, field.field);
            }
        }
    }

    int rowCount() const override { return m_base.rowCount(); }
    int fieldCount() const override { return m_base.fieldCount(); }
    QString fieldName(int field) const override { return m_base.fieldName(field); }
    GridFieldKind fieldKind(int field) const override { return m_base.fieldKind(field); }
    int fieldIndex(const QString& name) const override { return m_base.fieldIndex(name); }

    // Fields that were not copied fall through to the base, so the snapshot answers every field
    // the base does.
    bool isNull(int row, int field) const override
    {
        const int s = m_slot[field];
        return s >= 0 ? m_fields[s].null[row] != 0 : m_base.isNull(row, field);
    }
    double number(int row, int field) const override
    {
        const int s = m_slot[field];
        if (s < 0 || m_fields[s].kind == GridFieldKind::Text)
            return m_base.number(row, field);
        // A copied field that is null reads as 0.
        return m_fields[s].null[row] ? 0 : m_fields[s].values[row];
    }
    double dayNumber(int row, int field) const override
    {
        const int s = m_slot[field];
        if (s < 0 || m_fields[s].kind != GridFieldKind::Date)
            return m_base.dayNumber(row, field);
        // A null copied date reads as days::kEmptyDate, not as 0.
        return m_fields[s].null[row] ? days::kEmptyDate : m_fields[s].values[row];
    }
    QString text(int row, int field) const override { return m_base.text(row, field); }
    QVariant value(int row, int field) const override { return m_base.value(row, field); }
    qint64 rowKey(int row) const override { return m_base.rowKey(row); }

private:
    struct Field
    {
        int field;
        GridFieldKind kind;
        std::vector<char> null;
        std::vector<double> values;
    };
    const GridRowSource& m_base;
    std::vector<int> m_slot; // source field -> index in m_fields, -1 when not copied
    std::vector<Field> m_fields;
};

// A column's field is copied when the column has a footer summary, a group footer summary or a
// grouping, which are the fields the plan sums or groups by.
QStringList summedAndGroupedFields(const GridColumns& columns)
{
    QStringList out;
    for (int c = 0; c < columns.columnCount(); ++c) {
        const GridColumn& col = columns.column(c);
        if (col.footer.isSet() || col.groupFooter.isSet() || col.groupIndex >= 0)
            out << col.fieldName;
    }
    return out;
}

} // namespace

QString QuoteTotalsFooter::text(const QString& caption) const
{
    const qsizetype i = captions.indexOf(caption);
    // cells lines up with captions by position. An unknown caption, or a cell the painter left
    // unpainted, gives an empty string.
    return i >= 0 && cells[i].painted ? cells[i].text : QString();
}

std::vector<QuoteTotalsFooter> QuoteTotals::compute(const GridRowSource& source,
                                                    const QuoteTotalsOptions& options,
                                                    const QuoteStyleTable& styles)
{
    const QuotePrimaryDate& primary = QuotePrimaryDate::at(options.primaryDate);
    // WeekDay sets both flags, which gives day groups inside week groups.
    const bool byWeek = options.grouping == QuoteGrouping::Week || options.grouping == QuoteGrouping::WeekDay;
    const bool byDay = options.grouping == QuoteGrouping::Day || options.grouping == QuoteGrouping::WeekDay;

    GridColumns columns = QuoteGridColumns::create(styles);
    QuoteGridColumns::applyGrouping(columns, primary, byWeek, byDay, options.recentLast);
    // The week column tells week groups from day groups, and the project column's summary supplies
    // each footer's quote count.
    const int weekColumn = columns.columnIndex(QStringLiteral("colWeekSortedFull"));
    const int projectColumn = columns.columnIndex(QStringLiteral("colProjectName"));

    ColumnSnapshot snapshot(source, summedAndGroupedFields(columns));
    GridLayoutPlan plan;
    plan.setSource(&snapshot);
    plan.setColumns(&columns);
    plan.rebuild();

    // The footer rows as GridLayoutPlan::footerRow() gives them, with the screen order of the
    // columns worked out once.
    const std::vector<int> order = columns.visualOrder();
    auto footerRow = [&](const GridPlanEntry& entry) {
        GridFooterRow row;
        row.level = entry.footerLevel;
        // The grid footer uses group -1, the index the plan's summary calls take for the whole
        // grid; group footers use the entry's group index.
        row.group = entry.kind == GridEntryKind::GridFooter ? -1 : entry.index;
        row.cells.reserve(order.size());
        for (int c : order) {
            GridFooterCell cell;
            cell.column = c;
            cell.caption = columns.column(c).caption;
            // A column without a summary keeps a cell that has only its column and caption set.
            if (const GridSummary* def = plan.summaryDefinition(row.group, c)) {
                cell.kind = def->kind;
                cell.text = plan.footerText(row.group, c);
                cell.value = plan.summary(row.group, c);
            }
            row.cells.push_back(std::move(cell));
        }
        return row;
    };
    auto groupText = [&](int group) {
        const GridGroup& g = plan.groups()[group];
        // A null group becomes an invalid date, which QuoteGroupText turns into the unassigned
        // caption; otherwise the group's number is taken as a day number.
        const QDate date = g.isNull ? QDate() : days::toDate(g.number);
        // Every group that is not on the week column is captioned as a day.
        return g.column == weekColumn ? QuoteGroupText::week(date, primary)
                                      : QuoteGroupText::day(date, primary);
    };

    const QuoteFooter painter(styles);
    std::vector<QuoteTotalsFooter> out;
    for (const GridPlanEntry& entry : plan.entries()) {
        // Only footer entries produce output, in the order of the plan's entries; group headers
        // and data rows are skipped.
        if (entry.kind != GridEntryKind::GroupFooter && entry.kind != GridEntryKind::GridFooter)
            continue;
        const GridFooterRow row = footerRow(entry);
        QuoteTotalsFooter footer;
        footer.level = row.level;
        footer.group = row.group;
        if (row.group >= 0)
            footer.groupText = groupText(row.group);
        footer.count = plan.summary(row.group, projectColumn).count;
        footer.captions = row.captions();
        // options.moneyMinWidth is passed on to the painter with each row.
        footer.cells = painter.paintRow(row, options.moneyMinWidth);
        out.push_back(std::move(footer));
    }
    return out;
}

std::vector<QuoteTotalsFooter> QuoteTotals::compute(const Dataset& quotes, const QuoteTotalsOptions& options,
                                                    const QuoteStyleTable& styles)
{
    // Wraps the dataset in a row source and then runs the main overload on it.
    DatasetRowSource source(&quotes);
    return compute(source, options, styles);
}

std::vector<QuoteTotalsFooter> QuoteTotals::gridFooterFirst(std::vector<QuoteTotalsFooter> footers)
{
    // stable_partition moves the grid footer (group < 0) to the front and keeps the group footers
    // in their plan order behind it. The vector is taken by value, so the caller's own copy is
    // left as it was.
    std::stable_partition(footers.begin(), footers.end(),
                          [](const QuoteTotalsFooter& f) { return f.group < 0; });
    return footers;
}

} // namespace jov
