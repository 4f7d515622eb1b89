// Reading a result into a row store, with the origin of its columns.
#include "db/PgEngine.h"

#include "base/DayNumber.h"
#include "db/Connection.h"
#include "db/FieldValue.h"
#include "db/RowStore.h"

#include <QHash>

#include <libpq-fe.h>

#include <optional>

namespace jov {

namespace {

// Where each column of a result comes from: its table's oid and its column number (0 for
// expressions).
struct Origin
{
    unsigned table = 0;
    int column = 0;
};

// Names of the tables and columns the result's columns come from, and which of them the
// database assigns (identity or serial), in one query for all tables of the result.
void readOrigins(Connection& c, const std::vector<Origin>& origins, std::vector<FieldInfo>* fields)
{
    QStringList oids;
    for (const Origin& o : origins) {
        if (o.table != 0 && !oids.contains(QString::number(o.table)))
            oids << QString::number(o.table);
    }
    if (oids.isEmpty())
        return;
    const PgEngine::Result meta = PgEngine::run(
        c,
        QStringLiteral("SELECT c.oid::int8, c.relname, a.attnum, a.attname, (a.attidentity <> '' OR "
                       "COALESCE(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false)) "
                       "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                       "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                       "WHERE c.oid = ANY (?::oid[]) AND a.attnum > 0 AND NOT a.attisdropped"),
        {QStringLiteral("{%1}").arg(oids.join(QLatin1Char(',')))});
    struct Column
    {
        QString table;
        QString column;
        bool autoKey;
    };
    QHash<QPair<qint64, int>, Column> columns;
    for (int row = 0; row < PQntuples(meta.get()); ++row) {
        const qint64 oid = std::strtoll(PQgetvalue(meta.get(), row, 0), nullptr, 10);
        const int attnum = std::atoi(PQgetvalue(meta.get(), row, 2));
        columns.insert({oid, attnum}, Column{QString::fromUtf8(PQgetvalue(meta.get(), row, 1)),
                                             QString::fromUtf8(PQgetvalue(meta.get(), row, 3)),
                                             PQgetvalue(meta.get(), row, 4)[0] == 't'});
    }
    for (size_t i = 0; i < origins.size(); ++i) {
        const auto it = columns.constFind({static_cast<qint64>(origins[i].table), origins[i].column});
        if (it == columns.constEnd())
            continue;
        FieldInfo& f = (*fields)[i];
        f.table = it->table;
        f.column = it->column;
        f.autoKey = it->autoKey;
    }
}

void appendRows(const pg_result* r, const std::vector<FieldKind>& kinds, RowStore* store)
{
    const int n = static_cast<int>(kinds.size());
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row) {
        const int at = store->appendRow();
        RowStore::Slot* slot = store->slotsOf(at);
        std::uint8_t* tag = store->tagsOf(at);
        for (int i = 0; i < n; ++i) {
            if (PQgetisnull(r, row, i))
                continue;
            const char* p = PQgetvalue(r, row, i);
            const int len = PQgetlength(r, row, i);
            switch (kinds[i]) {
            case FieldKind::Integer:
                slot[i].i = std::strtoll(p, nullptr, 10);
                tag[i] = RowStore::Int;
                continue;
            case FieldKind::Boolean:
                slot[i].i = p[0] == 't';
                tag[i] = RowStore::Int;
                continue;
            case FieldKind::Real:
                if (FieldValue::parseNumber(QByteArrayView(p, len), &slot[i].d)) {
                    tag[i] = RowStore::Real;
                    continue;
                }
                break;
            case FieldKind::DateTime:
                if (days::parseStorageText(p, len, &slot[i].d)) {
                    tag[i] = RowStore::Real;
                    continue;
                }
                break;
            default:
                break;
            }
            slot[i] = store->textSlot(i, QByteArrayView(p, len));
            tag[i] = RowStore::Text;
        }
    }
}

} // namespace

std::unique_ptr<RowStore> PgEngine::load(Connection& c, const QString& sql, const QVariantList& params,
                                         std::vector<FieldInfo>* fields)
{
    pg_conn* conn = c.pgHandle();
    if (!conn)
        c.raiseEngineError(sql); // "The connection is not open."
    const Parameters p = parameters(c, sql, params);
    if (!PQsendQueryParams(conn, p.text.constData(), p.count, reinterpret_cast<const ::Oid*>(p.types.data()),
                           p.values.data(), p.lengths.data(), p.formats.data(), 0))
        throw error(c, nullptr, sql);
    // Rows arrive one at a time, straight into the store: the whole result is never held twice.
    // (Should the mode be refused, the rows come in one result, which is read the same way.)
    PQsetSingleRowMode(conn);

    fields->clear();
    std::vector<FieldKind> kinds;
    std::vector<Origin> origins;
    std::unique_ptr<RowStore> store;
    std::optional<Error> failure;
    while (PGresult* raw = PQgetResult(conn)) {
        const Result r(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (failure)
            continue; // drain what is left so the connection stays usable
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK &&
            status != PGRES_EMPTY_QUERY) {
            failure = error(c, raw, sql);
            continue;
        }
        if (!store) {
            const int n = PQnfields(raw);
            for (int i = 0; i < n; ++i) {
                FieldInfo f;
                f.name = QString::fromUtf8(PQfname(raw, i));
                f.kind = kindOfType(PQftype(raw, i));
                kinds.push_back(f.kind);
                origins.push_back(Origin{PQftable(raw, i), PQftablecol(raw, i)});
                fields->push_back(f);
            }
            store = std::make_unique<RowStore>(n);
        }
        appendRows(raw, kinds, store.get());
    }
    if (failure)
        throw *failure;
    if (!store)
        store = std::make_unique<RowStore>(0);
    readOrigins(c, origins, fields);
    return store;
}

} // namespace jov
