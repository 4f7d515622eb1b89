#include "FuzzTargets.h"

#include "bandgrid/GridMemorySource.h"
#include "data/Schema.h"
#include "db/Dialect.h"
#include "grid/GridFilter.h"

namespace jov::fuzz {

namespace {

// One condition a line: FIELD<TAB>KIND<TAB>OP<TAB>VALUE..., KIND and OP as digits (taken
// modulo their counts). Values stay texts, as a user types them into the filter row.
GridFilter filterOf(const QString& text)
{
    GridFilter filter;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() < 3)
            continue;
        GridFilterCondition c;
        c.field = parts[0];
        c.caption = parts[0];
        c.kind = GridFieldKind(qAbs(parts[1].toInt()) % 4);
        c.op = GridFilterOp(qAbs(parts[2].toInt()) % 9);
        for (qsizetype i = 3; i < parts.size(); ++i)
            c.values << (c.kind == GridFieldKind::Number ? QVariant(parts[i].toDouble())
                                                         : QVariant(parts[i]));
        filter.set(c);
    }
    return filter;
}

} // namespace

// The grid's filter: its text, its statement condition and the rows it lets through.
void gridFilter(const QByteArray& input)
{
    const GridFilter filter = filterOf(QString::fromUtf8(input));
    filter.text();
    GridFilter::Sql sql;
    QString error;
    filter.sqlCondition(Dialect(Engine::Sqlite), &sql, &error);
    filter.sqlCondition(Dialect(Engine::Postgres), &sql, &error);

    GridMemorySource rows;
    for (const GridFilterCondition& c : filter.conditions())
        if (!c.field.isEmpty())
            rows.addField(c.field, c.kind);
    rows.setRowCount(3);
    for (int f = 0; f < rows.fieldCount(); ++f) {
        if (rows.fieldKind(f) == GridFieldKind::Text) {
            rows.setText(0, f, QStringLiteral("Mall"));
            rows.setText(1, f, QString());
        } else {
            rows.setNumber(0, f, 46000.5);
            rows.setNumber(1, f, -1e300);
        }
    }
    const auto matches = filter.matcher(rows);
    for (int r = 0; r < rows.rowCount(); ++r)
        matches(r);
}

} // namespace jov::fuzz
