/*
 * Reads the JobHeader rows of one or several quotes, with every column of the schema's three lists
 * and restricted by location, and positions the dataset on the focused quote. open() stores the
 * ids and location, and each later reopen() reuses them. When several quotes are read, the fab and
 * loose sells of all rows are summed on each load.
 */
#include "xls/QuoteHeader.h"

#include "data/QuoteQuery.h"
#include "data/Schema.h"
#include "db/Connection.h"

namespace jov {

QuoteHeader::QuoteHeader(Connection& quotes) : m_ds(&quotes)
{
    m_ds.setObjectName(QStringLiteral("adsHeader"));
}

QStringList QuoteHeader::columns()
{
    QStringList out;
    // Duplicates are dropped ignoring case, so a column in two lists is read once, under the
    // spelling of the first list.
    for (const QStringList* list :
         {&schema::quoteColumns(), &schema::headerColumns(), &schema::quoteFormColumns()})
        for (const QString& c : *list)
            if (!out.contains(c, Qt::CaseInsensitive))
                out << c;
    return out;
}

void QuoteHeader::open(qint64 focusedId, const QList<qint64>& ids, const QString& location)
{
    m_focused = focusedId;
    m_ids = ids;
    // An empty selection becomes the focused quote alone, so several() is false.
    if (m_ids.isEmpty())
        m_ids << focusedId;
    m_location = location;
    load();
}

void QuoteHeader::reopen()
{
    load();
}

void QuoteHeader::load()
{
    const Dialect dialect = m_ds.connection()->dialect();
    QString sql = QStringLiteral("SELECT ") + schema::sqlColumnList(columns()) +
                  QStringLiteral(" FROM \"JobHeader\" WHERE ");
    QVariantList params;
    // One placeholder per id: ids 7 and 9 give "ID" IN (?, ?) with params 7, 9.
    if (several()) {
        QStringList marks;
        for (qint64 id : m_ids) {
            marks << QStringLiteral("?");
            params << id;
        }
        sql += QStringLiteral("\"ID\" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
        sql += QStringLiteral("\"ID\" = ?");
        params << m_focused;
    }
    const SqlStatement location = QuoteQuery::locationFilter(dialect, m_location);
    sql += location.sql;
    params += location.params;
    m_ds.setStatement(sql, params);
    m_ds.open();
    // Totals reset on each load and are summed only for several quotes; a single quote leaves both
    // at 0.
    m_fab = m_loose = 0;
    if (several()) {
        const int fab = m_ds.fieldIndex(QStringLiteral("QFabSell"));
        const int loose = m_ds.fieldIndex(QStringLiteral("QLooseSell"));
        for (int row = 0; row < m_ds.recordCount(); ++row) {
            m_fab += m_ds.number(row, fab);
            m_loose += m_ds.number(row, loose);
        }
    }
    // m_found is false when the focused quote is not among the rows read, e.g. filtered out by
    // location; value() then returns null.
    m_found = m_ds.locate(QStringLiteral("ID"), m_focused);
}

QVariant QuoteHeader::value(const QString& field) const
{
    return m_found ? m_ds.value(field) : QVariant();
}

QString QuoteHeader::totalsText() const
{
    return QStringLiteral("Fab = ") + QString::number(m_fab, 'f', 2) + QStringLiteral("  Loose = ") +
           QString::number(m_loose, 'f', 2);
}

} // namespace jov
