/*
 * Writes DemoQuote rows into JobHeader through one INSERT that is prepared once in the
 * constructor. Binding is by position, so columns() and values() must keep the same 40 entries in
 * the same order. On SQLite the statement is prepared and bound through the sqlite3 C API on the
 * handle taken from the Qt driver; otherwise a QSqlQuery does the work. The writer keeps a
 * reference to the DemoDb, which must outlive it.
 */
#include "QuoteWriter.h"

#include "base/Error.h"
#include "db/Dialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace jov::demo {

namespace {

QVariant text(const QString& s)
{
    // Empty strings become NULL, so an empty field is stored as missing rather than as ''.
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariant dateTime(const std::optional<QDateTime>& t)
{
    // The format has no zone part, so the UTC wall times print exactly as the office clock read
    // them.
    return t ? QVariant(t->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
}

QVariant number(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant yesNo(bool v, bool sqlite)
{
    // SQLite gets 0 or 1 as an integer; other drivers get a bool.
    return sqlite ? QVariant(v ? 1 : 0) : QVariant(v);
}

sqlite3* handleOf(QSqlDatabase& db)
{
    // The Qt SQLite driver exposes its connection as a QVariant holding a sqlite3 pointer. The
    // type-name check returns null for any other driver instead of reading the data as that
    // pointer.
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.data());
}

} // namespace

const QStringList& QuoteWriter::columns()
{
    static const QStringList list{
        "Project Name",
        "CompanyName",
        "CustomerName",
        "CustPhone",
        "DateReqd",
        "Warehouse",
        "BidNumber",
        "LooseBidNumber",
        "JobNumber",
        "JobID",
        "VeltraneCustomerID",
        "MainAcct",
        "QuoteBranchRecd",
        "QuoteListingRecd",
        "QuoteListingCompleted",
        "QuoteCompleted",
        "QuoteRequestedBy",
        "QuoteRecdPerson",
        "QuoteSalesman",
        "QuoteRecdListerPerson",
        "QuoteListingCompletedPerson",
        "QuoteCompletedPerson",
        "QFabCost",
        "QFabSell",
        "QLooseCost",
        "QLooseSell",
        "QGroovedPercent",
        "QHeadsPercent",
        "QSeismicPercent",
        "QPipePercent",
        "QWinStatus",
        "WinBidAmt",
        "QNotes",
        "Status",
        "QuoteFollowup",
        "FollowupSalesperson",
        "FollowupSent",
        "JobStatus",
        "Daywork",
        "OutsideChange",
    };
    return list;
}

QVariantList QuoteWriter::values(const DemoQuote& q, bool sqlite)
{
    return {
        text(q.projectName),
        text(q.companyName),
        text(q.customerName),
        text(q.custPhone),
        dateTime(q.dateReqd),
        text(q.warehouse),
        text(q.bidNumber),
        text(q.looseBidNumber),
        text(q.jobNumber),
        text(q.jobId),
        text(q.veltraneCustomerId),
        text(q.mainAcct),
        dateTime(q.received),
        dateTime(q.listingReceived),
        dateTime(q.listingCompleted),
        dateTime(q.completed),
        text(q.requestedBy),
        text(q.recdPerson),
        text(q.salesman),
        text(q.listerPerson),
        text(q.listingCompletedPerson),
        text(q.completedPerson),
        number(q.fabCost),
        number(q.fabSell),
        number(q.looseCost),
        number(q.looseSell),
        number(q.groovedPercent),
        number(q.headsPercent),
        number(q.seismicPercent),
        number(q.pipePercent),
        QVariant(q.winStatus),
        number(q.winBidAmt),
        text(q.notes),
        text(q.status),
        dateTime(q.followup),
        text(q.followupSalesperson),
        dateTime(q.followupSent),
        text(q.jobStatus),
        yesNo(q.daywork, sqlite),
        // Written from outside the program: the first client to poll re-derives these rows.
        yesNo(true, sqlite),
    };
}

QuoteWriter::QuoteWriter(DemoDb& db) : m_db(db)
{
    // Each column name goes through Dialect::quote, which "Project Name" needs because of its
    // space, with one placeholder per column.
    QStringList names;
    QStringList marks;
    for (const QString& c : columns()) {
        names << Dialect::quote(c);
        marks << QStringLiteral("?");
    }
    m_sql =
        QStringLiteral("INSERT INTO \"JobHeader\" (%1) VALUES (%2)").arg(names.join(", "), marks.join(", "));
    if (!m_db.isSqlite()) {
        m_query = std::make_unique<QSqlQuery>(m_db.db());
        if (!m_query->prepare(m_sql))
            throw Error(ErrorKind::General,
                        m_db.target() + QStringLiteral(": ") + m_query->lastError().text(), m_sql);
        return;
    }
    sqlite3* handle = handleOf(m_db.db());
    if (!handle)
        throw Error(ErrorKind::General, QStringLiteral("No SQLite handle for ") + m_db.target());
    const QByteArray sql = m_sql.toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
        throw Error(ErrorKind::General, QString::fromUtf8(sqlite3_errmsg(handle)), m_sql);
}

QuoteWriter::~QuoteWriter()
{
    // The Qt query is released first. sqlite3_finalize does nothing on a null statement, so this
    // line also fits the path without SQLite.
    m_query.reset();
    sqlite3_finalize(m_statement);
}

void QuoteWriter::add(const DemoQuote& quote)
{
    const QVariantList row = values(quote, m_db.isSqlite());
    if (m_query) {
        for (int i = 0; i < row.size(); ++i)
            m_query->bindValue(i, row[i]);
        if (!m_query->exec())
            throw Error(ErrorKind::General,
                        m_db.target() + QStringLiteral(": ") + m_query->lastError().text(), m_sql);
        ++m_written;
        return;
    }
    // The reset lets the same statement run again after the previous step; every parameter is
    // bound again below.
    sqlite3_reset(m_statement);
    for (int i = 0; i < row.size(); ++i) {
        const QVariant& v = row[i];
        int rc = SQLITE_OK;
        // The invalid variants made by text(), dateTime() and number() are bound as SQL NULL.
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_statement, i + 1);
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(m_statement, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::Int) {
            rc = sqlite3_bind_int(m_statement, i + 1, v.toInt());
        } else {
            // Everything else, which is text, is bound as UTF-8 with SQLITE_TRANSIENT, so SQLite
            // copies the bytes before the local array is freed.
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw Error(ErrorKind::General, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))),
                        m_sql);
    }
    // One step completes an INSERT. Any other result, such as a constraint failure, throws with
    // the SQL, and m_written counts only rows that went in.
    if (sqlite3_step(m_statement) != SQLITE_DONE)
        throw Error(ErrorKind::General, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))),
                    m_sql);
    ++m_written;
}

} // namespace jov::demo
