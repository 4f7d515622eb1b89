/*
 * Keeps a table in memory column by column: each field has one null mark per row, plus either a
 * list of texts (Text fields) or a vector of doubles (every other kind, with dates as day numbers
 * and yes/no as 0 or 1). Fields can be added at any time and are sized to the current row count,
 * and setRowCount keeps every field's vectors the same length. Each setter writes the null mark
 * along with the value, and each reader checks that mark first.
 */
#include "bandgrid/GridMemorySource.h"

#include "base/DayNumber.h"

namespace jov {

int GridMemorySource::addField(const QString& name, GridFieldKind kind)
{
    // Rows that already exist start null in the new field.
    Field f{name, kind, std::vector<char>(m_rows, 1), {}, {}};
    if (kind == GridFieldKind::Text) {
        for (int r = 0; r < m_rows; ++r)
            f.texts.append(QString());
    } else {
        f.numbers.assign(m_rows, 0.0);
    }
    m_fields.push_back(std::move(f));
    // A field's number is its index, counted from zero in the order the fields were added.
    return static_cast<int>(m_fields.size()) - 1;
}

void GridMemorySource::setRowCount(int rows)
{
    for (Field& f : m_fields) {
        // Rows added here start null, and rows cut off are dropped along with their values.
        f.null.resize(rows, 1);
        if (f.kind == GridFieldKind::Text) {
            while (f.texts.size() < rows)
                f.texts.append(QString());
            while (f.texts.size() > rows)
                f.texts.removeLast();
        } else {
            f.numbers.resize(rows, 0.0);
        }
    }
    m_rows = rows;
}

int GridMemorySource::appendRow()
{
    setRowCount(m_rows + 1);
    return m_rows - 1;
}

void GridMemorySource::setNull(int row, int field)
{
    Field& f = m_fields[field];
    f.null[row] = 1;
    if (f.kind == GridFieldKind::Text)
        f.texts[row].clear();
    else
        f.numbers[row] = 0;
}

void GridMemorySource::setNumber(int row, int field, double v)
{
    Field& f = m_fields[field];
    f.null[row] = 0;
    // A number put into a Text field is stored as text with 15 significant digits, so 0.1 stays
    // "0.1".
    if (f.kind == GridFieldKind::Text)
        f.texts[row] = QString::number(v, 'g', 15);
    else
        f.numbers[row] = v;
}

void GridMemorySource::setText(int row, int field, const QString& v)
{
    Field& f = m_fields[field];
    f.null[row] = 0;
    if (f.kind == GridFieldKind::Text) {
        f.texts[row] = v;
    } else if (f.kind == GridFieldKind::Date) {
        double d = days::kEmptyDate;
        // Text that does not parse as a stored date leaves the row null.
        if (days::parseStorageText(v, &d))
            f.numbers[row] = d;
        else
            f.null[row] = 1;
    } else {
        // Number and Boolean fields take the text's numeric value; text that is not a number gives
        // 0, and the row is not null.
        f.numbers[row] = v.toDouble();
    }
}

double GridMemorySource::number(int row, int field) const
{
    const Field& f = m_fields[field];
    if (f.null[row])
        return 0;
    if (f.kind == GridFieldKind::Text) {
        bool ok = false;
        // A Text field reads as a number only when its whole text parses; otherwise the result is
        // 0.
        const double v = f.texts[row].toDouble(&ok);
        return ok ? v : 0;
    }
    return f.numbers[row];
}

double GridMemorySource::dayNumber(int row, int field) const
{
    const Field& f = m_fields[field];
    if (f.null[row] || f.kind == GridFieldKind::Text)
        return days::kEmptyDate;
    return f.numbers[row];
}

QString GridMemorySource::text(int row, int field) const
{
    const Field& f = m_fields[field];
    if (f.null[row])
        return QString();
    switch (f.kind) {
    case GridFieldKind::Text:
        return f.texts[row];
    case GridFieldKind::Date:
        return days::toStorageText(f.numbers[row]);
    case GridFieldKind::Boolean:
        return f.numbers[row] != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case GridFieldKind::Number:
        break;
    }
    return QString::number(f.numbers[row], 'g', 15);
}

qint64 GridMemorySource::rowKey(int row) const
{
    if (m_keyField < 0)
        return row;
    // The key field's double is truncated toward zero, so 12.9 gives key 12.
    return static_cast<qint64>(m_fields[m_keyField].numbers[row]);
}

} // namespace jov
