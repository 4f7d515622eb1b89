/*
 * Copies one table between the quote file and the server database per call, inside a transaction
 * on the destination. The copied columns are the server table's modifiable ones, less the
 * exclusions, that also exist in the source rows and are modifiable in the destination. Keys
 * already in the destination are loaded into a set so that matching source rows are skipped. A
 * keyless table instead has its row updated once one exists. Each write runs inside a savepoint,
 * so a refused row is rolled back alone and counted as skipped. Values headed for the server pass
 * through forServer first.
 */
#include "exchange/TableCopy.h"

#include "base/DayNumber.h"
#include "base/Prompt.h"
#include "data/MaintenanceStep.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/FieldValue.h"

#include <QSet>

#include <cmath>

namespace jov {

namespace {

// serverKind drives conversion only when copying toward the server.
struct Column
{
    int source;     // field in the source rows
    QString target; // name in the destination table
    FieldKind serverKind;
};

// A file value as the server column's type wants it.
QVariant forServer(const QVariant& v, FieldKind kind)
{
    // An invalid and a null value both count as empty.
    const bool empty = !v.isValid() || v.isNull();
    switch (kind) {
    case FieldKind::Text:
        // An empty value becomes a null text instead of "".
        return empty ? QVariant() : QVariant(v.toString());
    case FieldKind::Integer: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Numbers round to the nearest whole value with halves away from zero: 2.5 gives 3 and
        // -2.5 gives -3. Non-numeric text gives null.
        return empty || !ok ? QVariant() : QVariant(qint64(std::llround(d)));
    }
    case FieldKind::Real: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return empty || !ok ? QVariant() : QVariant(d);
    }
    case FieldKind::Boolean:
        // A boolean is never null: an empty value is written as false.
        return QVariant(!empty && v.toBool());
    case FieldKind::DateTime: {
        double day = 0;
        // A blank or whitespace-only string counts as empty before the date conversion is tried,
        // and an unconvertible value gives null.
        if (empty || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) ||
            !FieldValue::toDayNumber(v, &day))
            return QVariant();
        return days::toDateTime(day);
    }
    // Variant columns take the value as read.
    case FieldKind::Variant:
        break;
    }
    return v;
}

QString quoted(const QString& name)
{
    return Dialect::quote(name);
}

} // namespace

const std::vector<TableCopy::Pair>& TableCopy::pairs()
{
    // System is the only pair with no key and the only one that is not clearable, and its Version
    // column is never copied.
    static const std::vector<Pair> list{
        {QStringLiteral("JobHeader"), QStringLiteral("JobHeader"), QStringLiteral("JobId"), {}, true},
        {QStringLiteral("System"),
         QStringLiteral("JobSystem"),
         QString(),
         {QStringLiteral("Version")},
         false},
        {QStringLiteral("EmailStatus"), QStringLiteral("EmailStatus"), QStringLiteral("Email"), {}, true},
        {QStringLiteral("MonthShips"), QStringLiteral("MonthShips"), QStringLiteral("MonthDesc"), {}, true},
        {QStringLiteral("SalesPeople"),
         QStringLiteral("SalesPeople"),
         QStringLiteral("Salesperson"),
         {},
         true},
    };
    return list;
}

TableCopy::Result TableCopy::run(Connection& file, Connection& server, const Pair& pair, Direction direction,
                                 bool clear)
{
    const bool toServer = direction == Direction::ToServer;
    // Source and target swap with the direction, while the server table decides the columns in
    // both directions.
    Connection& source = toServer ? file : server;
    Connection& target = toServer ? server : file;
    const QString sourceTable = toServer ? pair.fileTable : pair.serverTable;
    const QString targetTable = toServer ? pair.serverTable : pair.fileTable;
    progress().setLine(1, QStringLiteral("Checking ") + pair.fileTable + QStringLiteral(" table"));

    // The server table's writable columns decide what is copied.
    Dataset serverColumns(&server);
    // WHERE 1 = 0 returns no rows, only the column metadata used below.
    serverColumns.setStatement(QStringLiteral("SELECT * FROM ") + quoted(pair.serverTable) +
                               QStringLiteral(" WHERE 1 = 0"));
    serverColumns.open();
    Dataset targetColumns(&target);
    targetColumns.setStatement(QStringLiteral("SELECT * FROM ") + quoted(targetTable) +
                               QStringLiteral(" WHERE 1 = 0"));
    targetColumns.open();

    Result result;
    // The transaction opens before the clearing DELETE, so the DELETE is part of the same unit as
    // the row writes.
    Transaction t(target);
    if (clear)
        target.execute(QStringLiteral("DELETE FROM ") + quoted(targetTable));

    Dataset rows(&source);
    rows.setStatement(QStringLiteral("SELECT * FROM ") + quoted(sourceTable));
    rows.open();
    progress().setLine(2, QString::number(rows.recordCount()) + QStringLiteral(" to check"));

    std::vector<Column> columns;
    for (int f = 0; f < serverColumns.fieldCount(); ++f) {
        const QString name = serverColumns.fieldName(f);
        if (!serverColumns.canModify(f) || pair.excluded.contains(name, Qt::CaseInsensitive))
            continue;
        const int from = rows.fieldIndex(name);
        const int to = targetColumns.fieldIndex(name);
        if (from < 0 || to < 0 || !targetColumns.canModify(to))
            continue;
        columns.push_back({from, targetColumns.fieldName(to), serverColumns.fieldKind(f)});
    }
    // With no column in common the Result is returned with zero counts and no row is written.
    if (columns.empty())
        return result;

    // What the destination holds already.
    const int sourceKey = pair.key.isEmpty() ? -1 : rows.fieldIndex(pair.key);
    QSet<QString> known;
    bool hasRow = false;
    // Keys are loaded only when the target has the key column; otherwise known stays empty and
    // every row is inserted.
    if (!pair.key.isEmpty()) {
        const int targetKey = targetColumns.fieldIndex(pair.key);
        if (targetKey >= 0) {
            Dataset keys(&target);
            keys.setStatement(QStringLiteral("SELECT ") + quoted(targetColumns.fieldName(targetKey)) +
                              QStringLiteral(" FROM ") + quoted(targetTable));
            keys.open();
            for (int r = 0; r < keys.recordCount(); ++r)
                known.insert(keys.text(r, 0));
        }
    } else {
        // For a keyless table only whether the target already has a row matters.
        hasRow = target.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoted(targetTable)).toInt() > 0;
    }

    // Both statements are built once, and their placeholders follow the same column order as the
    // values list filled per row. The update has no WHERE, so it sets every target row, which is
    // the single row of a keyless table.
    QStringList names, marks, sets;
    for (const Column& c : columns) {
        names << quoted(c.target);
        marks << QStringLiteral("?");
        sets << quoted(c.target) + QStringLiteral(" = ?");
    }
    const QString insert = QStringLiteral("INSERT INTO ") + quoted(targetTable) + QStringLiteral(" (") +
                           names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    const QString update = QStringLiteral("UPDATE ") + quoted(targetTable) + QStringLiteral(" SET ") +
                           sets.join(QStringLiteral(", "));

    for (int r = 0; r < rows.recordCount(); ++r) {
        progress().setLine(3, QString::number(r + 1));
        bool edit = false;
        QString key;
        if (!pair.key.isEmpty()) {
            // A row whose key is already present is skipped and not counted. A row with an empty
            // key is always inserted.
            key = sourceKey < 0 ? QString() : rows.text(r, sourceKey);
            if (!key.isEmpty() && known.contains(key))
                continue;
        } else {
            // After clearing, the table is empty, so the first keyless row is inserted instead of
            // updated.
            edit = hasRow && !clear;
        }
        QVariantList values;
        for (const Column& c : columns) {
            const QVariant v = rows.valueAt(r, c.source);
            // Values are converted only on the way to the server; on the way to the file they go
            // as read.
            values << (toServer ? forServer(v, c.serverKind) : v);
        }
        // The per-row savepoint keeps one refused row from spoiling the outer transaction: only
        // that row is rolled back, and the savepoint is released either way.
        target.execute(QStringLiteral("SAVEPOINT table_copy_row"));
        try {
            target.execute(edit ? update : insert, values);
            target.execute(QStringLiteral("RELEASE SAVEPOINT table_copy_row"));
        } catch (const Error&) {
            target.execute(QStringLiteral("ROLLBACK TO SAVEPOINT table_copy_row"));
            target.execute(QStringLiteral("RELEASE SAVEPOINT table_copy_row"));
            ++result.skipped;
            continue;
        }
        // Recording the key makes a later source row with the same key skip. For example, two rows
        // keyed "A" write only the first.
        if (!key.isEmpty())
            known.insert(key);
        // For a keyless table this turns the next row into an update. For example, a cleared
        // system table with two source rows inserts the first row and then updates it with the
        // second.
        hasRow = true;
        if (pair.key.isEmpty())
            clear = false; // the row is there now: later rows update it
        ++result.written;
        MaintenanceStep::reach("row copied");
    }
    // The commit comes after all rows, so skipped rows never stop it.
    t.commit();
    MaintenanceStep::reach("table copied");
    return result;
}

} // namespace jov
