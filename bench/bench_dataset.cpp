// Loads the grid's statement over 100,000 quotes through Dataset and reads every column of
// every row through the typed readers, then does the same with the raw sqlite3 API, and
// prints both times, the peak memory of each, the row store's size against the quote file's,
// the time to the first 200 rows and to the last when opened in slices (the window's way), and
// on the last line "ratio <dataset / raw>".
//
//   bench_dataset [quote file] [--quotes N] [--template JovInit.mdb] [--runs N]
//
// Without a file, one is made (seeded random, realistic values in the 64 quote columns) from
// the template in the program folder. Each measurement runs in a fresh process so that its
// peak memory is its own.
//
// With a PostgreSQL server in JOV_TEST_PGHOST, JOV_TEST_PGPORT, JOV_TEST_PGUSER and
// JOV_TEST_PGPASSWORD, the same quotes are copied into a scratch database (made from
// JovServer.sql of the program folder, dropped at the end) as one server location, and the
// location's statement is measured through Dataset against raw libpq (the same statement,
// every value read), ending with "pg ratio <dataset / raw>". Without a server that part is
// skipped with a message.
#include "BenchSupport.h"
#include "base/DayNumber.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace jov;

using jov::bench::gridStatement;
using jov::bench::openTemplateCopy;
using jov::bench::peakKb;

namespace {

// ---- making the file -----------------------------------------------------------------------

struct Maker
{
    // A fixed seed makes every run with the same quote count produce the same quotes, so times
    // taken on different runs are measured over the same data.
    QRandomGenerator rng{20240601};
    const QStringList first{"James",  "Maria", "Robert", "Linda", "Michael", "Susan",  "David", "Karen",
                            "Carlos", "Aisha", "Wei",    "Olga",  "Pat",     "Jordan", "Terry", "Dana"};
    const QStringList last{"Smith",    "Johnson",   "Garcia", "Miller",  "Davis",    "Rodriguez",
                           "Martinez", "Hernandez", "Lopez",  "Wilson",  "Anderson", "Thomas",
                           "Taylor",   "Moore",     "Nguyen", "Kowalski"};
    const QStringList words{
        "Riverside",  "Medical",      "Center", "North",      "Tower",    "Warehouse", "Phase",    "School",
        "Elementary", "Distribution", "Hotel",  "Parking",    "Garage",   "Office",    "Park",     "Plaza",
        "Retail",     "Senior",       "Living", "Apartments", "Hospital", "Expansion", "Remodel",  "Lab",
        "Data",       "Hall",         "Church", "Airport",    "Terminal", "Campus",    "Building", "Annex"};
    const QStringList companies{
        "Acme Fire Protection",      "Blue Ridge Sprinkler",    "Cardinal Fire Systems",
        "Delta Suppression Inc",     "Eagle Sprinkler Co",      "Front Range Fire",
        "Gulf Coast Protection",     "Heritage Fire LLC",       "Ironwood Mechanical",
        "Keystone Sprinkler",        "Lone Star Fire",          "Midwest Fire Services",
        "Northern Lights Sprinkler", "Pacific Fire Protection", "Summit Suppression",
        "Tri-County Sprinkler",      "United Fire Systems",     "Valley Fire Protection"};

    // Draws an index in [0, size) because bounded excludes its upper end, so the list must not be
    // empty.
    QString pick(const QStringList& l) { return l.at(static_cast<int>(rng.bounded(l.size()))); }
    QString person() { return pick(first) + QLatin1Char(' ') + pick(last); }
    // Three random words, with one project in three also getting " Phase 1" to " Phase 4", since
    // bounded(1, 5) stops before 5 and bounded(3) == 0 holds for one value in three.
    QString project()
    {
        QString p = pick(words) + QLatin1Char(' ') + pick(words) + QLatin1Char(' ') + pick(words);
        if (rng.bounded(3) == 0)
            p += QStringLiteral(" Phase %1").arg(rng.bounded(1, 5));
        return p;
    }
    // Fills a QUuid from the generator instead of QUuid::createUuid, so the identifiers follow the
    // fixed seed too; data3's top four bits are forced to 4, the version field of a random UUID.
    QString guid()
    {
        QUuid u;
        u.data1 = rng.generate();
        u.data2 = static_cast<ushort>(rng.generate());
        u.data3 = static_cast<ushort>(0x4000 | (rng.generate() & 0x0fff));
        for (uchar& b : u.data4)
            b = static_cast<uchar>(rng.generate());
        return u.toString(QUuid::WithoutBraces).toUpper();
    }
    // A uniform amount in [lo, hi) rounded to cents; for example, lo 500, hi 90000 and a draw of
    // 0.5 give 45250.00.
    double money(double lo, double hi)
    {
        return std::round((lo + rng.generateDouble() * (hi - lo)) * 100) / 100;
    }
};

// SQLITE_TRANSIENT makes sqlite3 copy the bytes during the bind, which is needed because b is
// destroyed when this function returns.
void bindText(sqlite3_stmt* s, int i, const QString& v)
{
    const QByteArray b = v.toUtf8();
    sqlite3_bind_text(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

// Dates are bound as text in the form days::toStorageText gives, so the made file holds them in
// the same form the program reads.
void bindDay(sqlite3_stmt* s, int i, double day)
{
    bindText(s, i, days::toStorageText(day));
}

// Copies the template and inserts quotes rows into JobHeader through one prepared statement,
// reused for every row. Returns false after a message when the copy, prepare or any insert fails.
bool makeFile(const QString& templatePath, const QString& path, int quotes)
{
    sqlite3* db = openTemplateCopy(templatePath, path);
    if (!db)
        return false;
    // A single transaction and no syncing turn each row from its own commit into part of one write
    // at COMMIT, which keeps making 100,000 rows quick.
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    QStringList columns = schema::quoteColumns();
    // ID is left out of the insert, so the table gives each row its own value.
    columns.removeAll(QStringLiteral("ID"));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray sql = QStringLiteral("INSERT INTO \"JobHeader\" (%1) VALUES (%2)")
                               .arg(schema::sqlColumnList(columns), marks.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return false;
    }
    // Maps a column name to sqlite3's 1-based parameter index. A name missing from columns gives
    // indexOf -1, so the index is 0, which sqlite3 does not accept, and that value is not bound.
    auto at = [&](const char* name) { return static_cast<int>(columns.indexOf(QLatin1String(name))) + 1; };
    Maker m;
    // A fixed day, so the made dates do not depend on when the benchmark runs.
    const double today = days::fromDate(QDate(2024, 6, 1));
    // Qt numbers the days of the week Monday 1 to Sunday 7, so adding 7 - dow lands on the Sunday.
    // A Wednesday (3) moves 4 days on, and a Sunday stays where it is.
    auto week = [](double day) { // the Sunday ending the week
        const int dow = days::toDate(day).dayOfWeek();
        return std::floor(day) + (7 - dow);
    };
    for (int q = 0; q < quotes; ++q) {
        // clear_bindings is needed because several columns are bound only on some rows. Without
        // it, a row that skips them would keep the previous row's values instead of getting NULL.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        // Received on a day of the last five years, in office hours.
        const double recdAt = today - m.rng.bounded(5 * 365) + (7 * 60 + m.rng.bounded(10 * 60)) / 1440.0;
        // Each later step comes 1 to 47 hours after the one before. The bounds for the following
        // steps are 1 to 71 and 1 to 95 hours, because the upper bound is excluded.
        const double listRecd = recdAt + m.rng.bounded(1, 48) / 24.0;
        const double listDone = listRecd + m.rng.bounded(1, 72) / 24.0;
        // Draws 0 to 7 out of 0 to 9, so about eight quotes in ten are completed; the completion
        // columns below are bound only for those.
        const bool done = m.rng.bounded(10) < 8;
        const double quoteDone = listDone + m.rng.bounded(1, 96) / 24.0;
        // The sell price is the cost marked up by a factor of 1.1 to 1.5; a cost of 1000 with a
        // draw of 0.5 sells at 1300. The cost is at least 500, so the sell price is never zero.
        const double fabCost = m.money(500, 90000), fabSell = fabCost * (1.1 + m.rng.generateDouble() * 0.4);
        const double looseCost = m.money(0, 30000),
                     looseSell = looseCost * (1.05 + m.rng.generateDouble() * 0.3);
        // Draws 0 to 10 and subtracts 1, giving win statuses from -1 to 9.
        const int status = static_cast<int>(m.rng.bounded(11)) - 1;

        bindText(st, at("CustomerName"), m.person());
        bindText(st, at("CustPhone"),
                 QStringLiteral("(%1) 555-%2").arg(m.rng.bounded(200, 999)).arg(m.rng.bounded(1000, 9999)));
        bindText(st, at("CompanyName"), m.pick(m.companies));
        bindText(st, at("Project Name"), m.project());
        bindText(st, at("JobNumber"), QStringLiteral("J%1").arg(m.rng.bounded(10000, 99999)));
        bindText(st, at("BidNumber"), QStringLiteral("FB-%1").arg(q + 10000));
        bindText(st, at("LooseBidNumber"), QStringLiteral("LB-%1").arg(q + 20000));
        bindText(st, at("QuoteRequestedBy"), m.person());
        bindText(st, at("QuoteRecdPerson"), m.person());
        bindDay(st, at("QuoteBranchRecd"), recdAt);
        bindText(st, at("QuoteSalesman"), QStringLiteral("S%1").arg(m.rng.bounded(10, 99)));
        bindText(st, at("QuoteRecdListerPerson"), m.person());
        bindText(st, at("QuoteListingCompletedPerson"), m.person());
        if (done)
            bindText(st, at("QuoteCompletedPerson"), m.person());
        bindDay(st, at("QuoteListingRecd"), listRecd);
        bindDay(st, at("QuoteListingCompleted"), listDone);
        if (done)
            bindDay(st, at("QuoteCompleted"), quoteDone);
        bindDay(st, at("DateReqd"), std::floor(recdAt) + m.rng.bounded(10, 90));
        sqlite3_bind_double(st, at("QFabCost"), fabCost);
        sqlite3_bind_double(st, at("QFabSell"), std::round(fabSell * 100) / 100);
        // The margin is a percent of the sell price: cost 1000 and sell 1300 give 300 / 1300 *
        // 100, about 23.08. The loose cost can be 0, which makes its sell price 0, so the loose
        // percent is guarded against dividing by zero.
        sqlite3_bind_double(st, at("QFabPercent"), (fabSell - fabCost) / fabSell * 100);
        sqlite3_bind_double(st, at("QLooseCost"), looseCost);
        sqlite3_bind_double(st, at("QLooseSell"), std::round(looseSell * 100) / 100);
        sqlite3_bind_double(st, at("QLoosePercent"),
                            looseSell > 0 ? (looseSell - looseCost) / looseSell * 100 : 0);
        sqlite3_bind_double(st, at("QOverallPercent"), 18.5);
        sqlite3_bind_double(st, at("QOverallSell"), fabSell + looseSell);
        // Each of the four percents is set on about one row in four, to 5 to 39; on the other rows
        // it stays NULL.
        for (const char* p : {"QGroovedPercent", "QHeadsPercent", "QSeismicPercent", "QPipePercent"})
            if (m.rng.bounded(4) == 0)
                sqlite3_bind_double(st, at(p), m.rng.bounded(5, 40));
        sqlite3_bind_int(st, at("QWinStatus"), status);
        if (m.rng.bounded(3) == 0)
            bindText(st, at("QNotes"),
                     QStringLiteral("Called %1 about the %2; revised pricing sent, waiting on GC.")
                         .arg(m.person(), m.pick(m.words).toLower()));
        bindText(st, at("VeltraneCustomerID"), QStringLiteral("%1").arg(m.rng.bounded(100000, 999999)));
        bindText(st, at("MainAcct"), QStringLiteral("%1").arg(m.rng.bounded(100000, 999999)));
        bindDay(st, at("WeekBranchRecd"), week(recdAt));
        bindDay(st, at("WeekListingRecd"), week(listRecd));
        bindDay(st, at("WeekListingCompleted"), week(listDone));
        if (done)
            bindDay(st, at("WeekCompleted"), week(quoteDone));
        bindDay(st, at("WeekDateReqd"), week(recdAt + 30));
        bindText(st, at("Warehouse"), QStringLiteral("0053"));
        bindText(st, at("JobID"), m.guid());
        bindDay(st, at("QuoteBranchRecdDate"), std::floor(recdAt));
        bindDay(st, at("QuoteListingRecdDate"), std::floor(listRecd));
        bindDay(st, at("QuoteListingCompletedDate"), std::floor(listDone));
        if (done)
            bindDay(st, at("QuoteCompletedDate"), std::floor(quoteDone));
        sqlite3_bind_int(st, at("OutsideChange"), 0);
        // A winning bid amount only for statuses 3 and 4: 95 % of the fab sell price, rounded to
        // whole units.
        if (status == 3 || status == 4)
            sqlite3_bind_double(st, at("WinBidAmt"), std::round(fabSell * 0.95));
        bindText(st, at("VeltraneAccountName"), QStringLiteral("SOUTH"));
        // Hours from receipt to completion, for example 1.5 days apart gives 36. Rows that are not
        // completed get 0.
        sqlite3_bind_double(st, at("CompTimeHrs"), done ? (quoteDone - recdAt) * 24 : 0);
        // The two buckets do not overlap: up to one day counts for the 24-hour column, and more
        // than one up to two days counts for the 48-hour column. Bools bind as 0 or 1.
        sqlite3_bind_int(st, at("CompIn24Avg"), done && quoteDone - recdAt <= 1);
        sqlite3_bind_int(st, at("CompIn48Avg"), done && quoteDone - recdAt > 1 && quoteDone - recdAt <= 2);
        sqlite3_bind_int(st, at("CompletedCount"), done);
        // Won and decided are judged by schema's rules on the status, and only for completed
        // quotes.
        sqlite3_bind_int(st, at("WonAvg"), done && schema::isWon(status));
        sqlite3_bind_int(st, at("WonCount"), done && schema::isDecided(status));
        sqlite3_bind_double(st, at("WinDifDollar"), 0);
        sqlite3_bind_double(st, at("WinDifPercent"), 0);
        sqlite3_bind_int(st, at("GroupID"), 0);
        bindText(st, at("Status"), m.pick(schema::orderStatusTexts()));
        if (m.rng.bounded(5) == 0) {
            bindDay(st, at("QuoteFollowup"), std::floor(recdAt) + 14);
            bindText(st, at("FollowupSalesperson"), m.person());
            bindDay(st, at("FollowupSent"), std::floor(recdAt) + 14 + 8.0 / 24);
        }
        bindText(st, at("JobStatus"), m.pick(schema::jobStatusTexts()));
        sqlite3_bind_int(st, at("Daywork"), status == 9);
        // An insert that works returns SQLITE_DONE; anything else stops the fill with sqlite3's
        // message.
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return false;
        }
    }
    sqlite3_finalize(st);
    // Ends the single transaction begun above and writes all rows at once.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

// ---- the measurements (each in its own process) --------------------------------------------

// Keeps the compiler from dropping reads whose results are unused.
volatile double g_sink = 0;

// Opens the dataset (timed) and reads every value of every row through the typed readers.
int readAll(Dataset& ds)
{
    // load_ms covers only open; total_ms also includes reading every cell, so their difference is
    // the read cost.
    QElapsedTimer t;
    t.start();
    ds.open();
    const qint64 loaded = t.elapsed();
    const int rows = ds.recordCount(), fields = ds.fieldCount();
    // The kinds are fetched once per column, so the cell loop does not ask the dataset for them on
    // every one of rows × fields cells.
    std::vector<FieldKind> kinds;
    for (int f = 0; f < fields; ++f)
        kinds.push_back(ds.fieldKind(f));
    double sum = 0;
    for (int r = 0; r < rows; ++r) {
        for (int f = 0; f < fields; ++f) {
            // Each cell is read through the reader matching its kind. Kinds not listed go to
            // number, so every cell is read one way or another.
            switch (kinds[f]) {
            case FieldKind::Integer:
                sum += static_cast<double>(ds.integer(r, f));
                break;
            case FieldKind::DateTime:
                sum += ds.dayNumber(r, f);
                break;
            case FieldKind::Boolean:
                sum += ds.boolean(r, f);
                break;
            case FieldKind::Text:
                // Text adds its UTF-8 byte length, so the read has a result that is used.
                sum += static_cast<double>(ds.utf8(r, f).size());
                break;
            default:
                sum += ds.number(r, f);
                break;
            }
        }
    }
    // The sum goes to the volatile sink, so the reads above count as used.
    g_sink = sum;
    const qint64 total = t.elapsed();
    // One line of space-separated key=value pairs, which measure parses. store_kb is the row
    // store's own size, apart from the rest of the process.
    std::printf("rows=%d fields=%d load_ms=%lld total_ms=%lld rss_kb=%ld store_kb=%lld\n", rows, fields,
                static_cast<long long>(loaded), static_cast<long long>(total), peakKb(),
                static_cast<long long>(ds.storeBytes() / 1024));
    return 0;
}

// Opens in slices (the window's way) and prints how long the first 200 rows took and how long
// until the last slice arrived.
int readInSlices(Dataset& ds)
{
    // Open returns after the first slice of 200 rows, and the rest arrive later. The flag below is
    // set once the Dataset::loaded signal fires.
    ds.setSlices(200);
    bool loaded = false;
    QObject::connect(&ds, &Dataset::loaded, [&] { loaded = true; });
    QElapsedTimer t;
    t.start();
    ds.open();
    // Time until open returns, the wait before the first rows can be shown.
    const qint64 first = t.elapsed();
    // Runs the event loop until the dataset either stops loading or signals that it has loaded, so
    // the remaining slices come in here.
    while (ds.isLoading() && !loaded)
        QCoreApplication::processEvents();
    const qint64 complete = t.elapsed();
    // first is printed as load_ms and complete as total_ms, which measure turns into the slice
    // timings. No store_kb is printed, so that reading stays -1.
    std::printf("rows=%d fields=%d load_ms=%lld total_ms=%lld rss_kb=%ld\n", ds.recordCount(),
                ds.fieldCount(), static_cast<long long>(first), static_cast<long long>(complete), peakKb());
    return 0;
}

int runDataset(const QString& path)
{
    Connection c;
    c.setInfo(ConnectionInfo::sqliteFile(path, true));
    c.open();
    Dataset ds(&c);
    ds.setStatement(gridStatement());
    // measure sets JOV_BENCH_SLICES only in the child's environment, so one phase name serves both
    // the whole load and the sliced load.
    return qEnvironmentVariableIsSet("JOV_BENCH_SLICES") ? readInSlices(ds) : readAll(ds);
}

// The baseline: the same statement read with sqlite3 directly. The timer starts before prepare, so
// statement preparation counts on both sides.
int runRaw(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    const QByteArray sql = gridStatement().toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return 1;
    const int n = sqlite3_column_count(st);
    std::vector<int> kind(n); // 0 integer, 1 real, 2 text
    for (int i = 0; i < n; ++i) {
        // The kind comes from the column's declared type. Anything containing INT or BOOL (INTEGER
        // too) is read as an integer, REAL as a real, and anything else, including DATETIME or a
        // column with no declared type, as text.
        const char* d = sqlite3_column_decltype(st, i);
        kind[i] = d && (std::strstr(d, "INT") || std::strstr(d, "BOOL")) ? 0
                  : d && std::strstr(d, "REAL")                          ? 1
                                                                         : 2;
    }
    double sum = 0;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            switch (kind[i]) {
            case 0:
                sum += static_cast<double>(sqlite3_column_int64(st, i));
                break;
            case 1:
                sum += sqlite3_column_double(st, i);
                break;
            default: {
                // A NULL gives a null pointer and adds 0. sqlite3_column_bytes, called after
                // sqlite3_column_text, gives that text's length in bytes.
                const unsigned char* p = sqlite3_column_text(st, i);
                sum += p ? sqlite3_column_bytes(st, i) : 0;
                break;
            }
            }
        }
    }
    sqlite3_finalize(st);
    g_sink = sum;
    const qint64 total = t.elapsed();
    sqlite3_close(db);
    // There is no separate load step here, so the total goes into both load_ms and total_ms.
    std::printf("rows=%d fields=%d load_ms=%lld total_ms=%lld rss_kb=%ld\n", rows, n,
                static_cast<long long>(total), static_cast<long long>(total), peakKb());
    return 0;
}

// ---- the server location -------------------------------------------------------------------

const char* const kLocation = "0053";

// Server login read from the environment. Host and user are required, the port falls back to 5432,
// and an empty password is passed as it is.
struct PgLogin
{
    QByteArray host, port, user, password;

    static std::optional<PgLogin> fromEnvironment()
    {
        // The four values fill the members in the order they are declared: host, port, user,
        // password.
        PgLogin l{qgetenv("JOV_TEST_PGHOST"), qgetenv("JOV_TEST_PGPORT"), qgetenv("JOV_TEST_PGUSER"),
                  qgetenv("JOV_TEST_PGPASSWORD")};
        if (l.host.isEmpty() || l.user.isEmpty())
            return std::nullopt;
        if (l.port.isEmpty())
            l.port = "5432";
        return l;
    }
    PGconn* connect(const QByteArray& database) const
    {
        // libpq reads both arrays up to their null entry. The expand_dbname argument of 0 makes
        // database a plain name, not a connection string.
        const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
        const char* values[] = {host.constData(),     port.constData(),     user.constData(),
                                password.constData(), database.constData(), nullptr};
        PGconn* c = PQconnectdbParams(keys, values, 0);
        // On failure, prints the message, frees the connection and returns null, so callers only
        // check for null.
        if (PQstatus(c) != CONNECTION_OK) {
            std::fprintf(stderr, "%s", PQerrorMessage(c));
            PQfinish(c);
            return nullptr;
        }
        return c;
    }
};

// The grid's statement over one location of the server (its code the only parameter).
QString pgStatement(bool libpqMarks)
{
    // gridStatement always contains " ORDER BY ", so the filter goes between FROM and ORDER BY.
    // libpq wants numbered $1 marks, while Dataset is given ?.
    QString sql = gridStatement();
    const int order = static_cast<int>(sql.indexOf(QLatin1String(" ORDER BY ")));
    sql.insert(order, libpqMarks ? QStringLiteral(" WHERE \"Warehouse\" = $1")
                                 : QStringLiteral(" WHERE \"Warehouse\" = ?"));
    return sql;
}

bool pgRun(PGconn* c, const QByteArray& sql)
{
    // PQexec returns the last statement's result, so a multi-statement script counts as working
    // when its last statement did, whether it returned rows or not.
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s", PQerrorMessage(c));
    PQclear(r);
    return ok;
}

// Escapes the characters that COPY's text format treats specially: backslash, tab, newline and
// carriage return, which otherwise read as an escape, a column break or a row break. For example,
// a tab inside a value becomes the two characters \t.
void appendCopyText(QByteArray* line, const char* p, int n)
{
    for (int i = 0; i < n; ++i) {
        switch (p[i]) {
        case '\\':
            line->append("\\\\");
            break;
        case '\t':
            line->append("\\t");
            break;
        case '\n':
            line->append("\\n");
            break;
        case '\r':
            line->append("\\r");
            break;
        default:
            line->append(p[i]);
        }
    }
}

// Copies every quote of the file into the server database (COPY, one pass).
bool copyToServer(const PgLogin& login, const QByteArray& database, const QString& file,
                  const QString& script)
{
    // The scratch database starts empty, so the server script must run first to create JobHeader.
    PGconn* pg = login.connect(database);
    if (!pg)
        return false;
    QFile f(script);
    if (!f.open(QIODevice::ReadOnly) || !pgRun(pg, f.readAll())) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(script));
        PQfinish(pg);
        return false;
    }
    QStringList columns = schema::quoteColumns();
    columns.removeAll(QStringLiteral("ID"));
    const QByteArray list = schema::sqlColumnList(columns).toUtf8();
    // LIMIT 0 returns no rows but gives the server's column types in the order of list. Those
    // types decide how each sqlite3 value is written below.
    PGresult* shape = PQexec(pg, "SELECT " + list + " FROM \"JobHeader\" LIMIT 0");
    std::vector<Oid> types;
    for (int i = 0; i < PQnfields(shape); ++i)
        types.push_back(PQftype(shape, i));
    PQclear(shape);
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Copying goes ahead only if the local statement prepares and the server has as many columns
    // as the local list, so column i means the same on both sides.
    bool ok =
        sqlite3_prepare_v2(db, "SELECT " + list + " FROM \"JobHeader\"", -1, &st, nullptr) == SQLITE_OK &&
        static_cast<int>(types.size()) == columns.size();
    // COPY starts only if the checks above passed; PQclear accepts the null result left when they
    // did not.
    PGresult* copy = ok ? PQexec(pg, "COPY \"JobHeader\" (" + list + ") FROM STDIN") : nullptr;
    ok = ok && PQresultStatus(copy) == PGRES_COPY_IN;
    PQclear(copy);
    QByteArray line;
    while (ok && sqlite3_step(st) == SQLITE_ROW) {
        line.clear();
        for (int i = 0; i < static_cast<int>(types.size()); ++i) {
            if (i)
                line.append('\t');
            // \N is the text form of NULL for COPY.
            if (sqlite3_column_type(st, i) == SQLITE_NULL) {
                line.append("\\N");
                continue;
            }
            // Boolean and integer columns are written from sqlite3's integer read, so any nonzero
            // value gives 't'. Every other type goes through as sqlite3's text, escaped.
            switch (types[i]) {
            case 16: // boolean
                line.append(sqlite3_column_int64(st, i) ? 't' : 'f');
                break;
            case 20: // integers
            case 21:
            case 23:
                line.append(QByteArray::number(sqlite3_column_int64(st, i)));
                break;
            default:
                appendCopyText(&line, reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                               sqlite3_column_bytes(st, i));
            }
        }
        line.append('\n');
        // PQputCopyData returns 1 when the line is queued; any other result stops the loop.
        ok = PQputCopyData(pg, line.constData(), static_cast<int>(line.size())) == 1;
    }
    // Ending with an error text makes the server abandon the COPY. Ending with null finishes it,
    // and its outcome then comes from PQgetResult.
    ok = PQputCopyEnd(pg, ok ? nullptr : "failed") == 1 && ok;
    // Reads results until libpq returns null; any result that is not COMMAND_OK marks the copy as
    // failed.
    while (PGresult* r = PQgetResult(pg)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "%s", PQerrorMessage(pg));
            ok = false;
        }
        PQclear(r);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // ANALYZE gives the server statistics on the new rows, so the measured queries are planned on
    // real numbers.
    ok = ok && pgRun(pg, "ANALYZE \"JobHeader\"");
    PQfinish(pg);
    return ok;
}

// Same as runDataset, but over the server location, with kLocation as the statement's only
// parameter.
int runPgDataset(const QString& database)
{
    const std::optional<PgLogin> login = PgLogin::fromEnvironment();
    if (!login)
        return 1;
    Connection c;
    c.setInfo(ConnectionInfo::postgres(QString::fromUtf8(login->host + ':' + login->port), database,
                                       QString::fromUtf8(login->user), QString::fromUtf8(login->password)));
    c.open();
    Dataset ds(&c);
    ds.setStatement(pgStatement(false), {QString::fromLatin1(kLocation)});
    return qEnvironmentVariableIsSet("JOV_BENCH_SLICES") ? readInSlices(ds) : readAll(ds);
}

// Raw libpq baseline. The timer covers the query and reading every value, and PQexecParams with
// result format 0 returns every value as text.
int runPgRaw(const QString& database)
{
    const std::optional<PgLogin> login = PgLogin::fromEnvironment();
    PGconn* pg = login ? login->connect(database.toUtf8()) : nullptr;
    if (!pg)
        return 1;
    const QByteArray sql = pgStatement(true).toUtf8();
    const char* values[] = {kLocation};
    QElapsedTimer t;
    t.start();
    PGresult* r = PQexecParams(pg, sql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(pg));
        return 1;
    }
    const int rows = PQntuples(r), n = PQnfields(r);
    std::vector<int> kind(n); // 0 integer, 1 real, 2 yes/no, 3 text and dates
    for (int i = 0; i < n; ++i) {
        const Oid type = PQftype(r, i);
        // The column kind comes from the type numbers the server reports. Types not listed here
        // count only by their length.
        kind[i] = type == 20 || type == 21 || type == 23       ? 0
                  : type == 700 || type == 701 || type == 1700 ? 1
                  : type == 16                                 ? 2
                                                               : 3;
    }
    double sum = 0;
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < n; ++i) {
            // NULLs add nothing, the same as a null text in runRaw.
            if (PQgetisnull(r, row, i))
                continue;
            const char* p = PQgetvalue(r, row, i);
            switch (kind[i]) {
            case 0:
                sum += static_cast<double>(std::strtoll(p, nullptr, 10));
                break;
            case 1:
                sum += std::strtod(p, nullptr);
                break;
            case 2:
                sum += p[0] == 't';
                break;
            default:
                sum += PQgetlength(r, row, i);
            }
        }
    }
    g_sink = sum;
    const qint64 total = t.elapsed();
    const long peak = peakKb();
    PQclear(r);
    PQfinish(pg);
    std::printf("rows=%d fields=%d load_ms=%lld total_ms=%lld rss_kb=%ld\n", rows, n,
                static_cast<long long>(total), static_cast<long long>(total), peak);
    return 0;
}

// -1 marks a reading the child did not print, or a child that failed; rows stays 0 in that case.
struct Result
{
    long totalMs = -1;
    long loadMs = -1;
    long rssKb = -1;
    long storeKb = -1;
    int rows = 0;
};

// Runs this same executable with "--phase phase path" and reads the key=value line it prints. With
// slices set, JOV_BENCH_SLICES is added only to the child's environment.
Result measure(const QString& phase, const QString& path, bool slices = false)
{
    QProcess p;
    if (slices) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JOV_BENCH_SLICES"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
    }
    // Each phase runs in a fresh process, so ru_maxrss is that phase's own peak and not the
    // largest of all phases.
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--phase"), phase, path});
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    Result r;
    for (const QString& part : out.split(QLatin1Char(' '))) {
        // Splits each pair at its first '='; keys that are not known are ignored.
        const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("total_ms"))
            r.totalMs = value.toLong();
        else if (key == QLatin1String("load_ms"))
            r.loadMs = value.toLong();
        else if (key == QLatin1String("rss_kb"))
            r.rssKb = value.toLong();
        else if (key == QLatin1String("store_kb"))
            r.storeKb = value.toLong();
        else if (key == QLatin1String("rows"))
            r.rows = value.toInt();
    }
    // A failure is reported but still returned, with -1 readings, so callers decide what to do
    // with it.
    if (p.exitCode() != 0 || r.totalMs < 0)
        std::fprintf(stderr, "%s phase failed: %s %s\n", qPrintable(phase), qPrintable(out),
                     p.readAllStandardError().constData());
    return r;
}

// The same quotes as one location of a scratch database on the server; 0 when skipped.
int measureServer(const QString& file, const QString& templatePath, int runs)
{
    const std::optional<PgLogin> login = PgLogin::fromEnvironment();
    if (!login) {
        std::printf(
            "server: skipped (no JOV_TEST_PGHOST, JOV_TEST_PGPORT, JOV_TEST_PGUSER, JOV_TEST_PGPASSWORD)\n");
        return 0;
    }
    // Connects to the postgres database to create the scratch one, then stays connected there to
    // drop it at the end.
    PGconn* admin = login->connect("postgres");
    if (!admin)
        return 1;
    // The process id in the name keeps benchmarks run at the same time from using the same
    // database.
    const QByteArray database = "jovbench_" + QByteArray::number(QCoreApplication::applicationPid());
    // TEMPLATE template0 allows asking for UTF8 whatever encoding template1 has.
    if (!pgRun(admin, "CREATE DATABASE " + database + " ENCODING 'UTF8' TEMPLATE template0")) {
        PQfinish(admin);
        return 1;
    }
    const QString script = QFileInfo(templatePath).dir().filePath(QStringLiteral("JovServer.sql"));
    QElapsedTimer t;
    t.start();
    // Stays 1 unless the ratio line is printed, so a failed copy or a failed measurement shows up
    // in main's exit code.
    int failed = 1;
    if (copyToServer(*login, database, file, script)) {
        std::printf("copied the quotes to the server in %lld ms\n", static_cast<long long>(t.elapsed()));
        const QString db = QString::fromLatin1(database);
        // The first run's result is thrown away; it only warms the server's cache.
        measure(QStringLiteral("pgraw"), db); // warms the server's cache
        Result raw, dataset;
        for (int i = 0; i < runs; ++i) {
            const Result r = measure(QStringLiteral("pgraw"), db);
            const Result d = measure(QStringLiteral("pgdataset"), db);
            // Keeps each side's fastest run. The r.totalMs >= 0 test keeps a failed run (-1) from
            // counting as fastest.
            if (raw.totalMs < 0 || (r.totalMs >= 0 && r.totalMs < raw.totalMs))
                raw = r;
            if (dataset.totalMs < 0 || (d.totalMs >= 0 && d.totalMs < dataset.totalMs))
                dataset = d;
        }
        std::printf("raw libpq:    %d rows, %ld ms, peak %.1f MB\n", raw.rows, raw.totalMs,
                    raw.rssKb / 1024.0);
        std::printf("pg dataset:   %d rows, %ld ms (load %ld ms), peak %.1f MB, row store %.1f MB\n",
                    dataset.rows, dataset.totalMs, dataset.loadMs, dataset.rssKb / 1024.0,
                    dataset.storeKb / 1024.0);
        const Result sliced = measure(QStringLiteral("pgdataset"), db, true);
        std::printf("pg in slices: first 200 rows in %ld ms, all %d rows in %ld ms\n", sliced.loadMs,
                    sliced.rows, sliced.totalMs);
        // The ratio needs a positive raw time to avoid dividing by zero.
        if (raw.totalMs > 0 && dataset.totalMs >= 0) {
            std::printf("pg ratio %.2f\n",
                        static_cast<double>(dataset.totalMs) / static_cast<double>(raw.totalMs));
            failed = 0;
        }
    }
    // Runs whether or not the copy worked. FORCE ends any session still connected, so the drop is
    // not blocked.
    pgRun(admin, "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    PQfinish(admin);
    return failed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Exactly three arguments starting with --phase mean this is a child started by measure;
    // anything else is the parent run.
    if (args.size() == 3 && args[0] == QLatin1String("--phase")) {
        try {
            if (args[1] == QLatin1String("dataset"))
                return runDataset(args[2]);
            if (args[1] == QLatin1String("raw"))
                return runRaw(args[2]);
            if (args[1] == QLatin1String("pgdataset"))
                return runPgDataset(args[2]);
            if (args[1] == QLatin1String("pgraw"))
                return runPgRaw(args[2]);
            // baseline opens a connection and reads nothing. Its peak is subtracted later to show
            // what the row store itself adds.
            if (args[1] == QLatin1String("baseline")) { // what a process with an open connection costs
                Connection c;
                c.setInfo(ConnectionInfo::sqliteFile(args[2], true));
                c.open();
                std::printf("rows=0 fields=0 load_ms=0 total_ms=0 rss_kb=%ld\n", peakKb());
                return 0;
            }
        } catch (const Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        // An unknown phase name returns 2.
        return 2;
    }

    QString file;
    int quotes = 100000;
    int runs = 3;
    // The template is JovInit.mdb in JOV_PROGRAM_DIR, or by default in ../program beside the
    // executable; --template replaces the whole path.
    QString templatePath = qEnvironmentVariable("JOV_PROGRAM_DIR");
    templatePath =
        (templatePath.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../program")
                                : templatePath) +
        QStringLiteral("/JovInit.mdb");
    // Any argument that is not an option is taken as the quote file, and the last one wins. A
    // --quotes value that is not a number gives 0, while --runs is at least 1.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--quotes") && i + 1 < args.size())
            quotes = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--template") && i + 1 < args.size())
            templatePath = args[++i];
        else
            file = args[i];
    }
    // The temporary folder is removed only when main returns, so a made file lasts through every
    // measurement, the server copy included.
    QTemporaryDir dir;
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("JOV.mdb"));
        QElapsedTimer t;
        t.start();
        if (!makeFile(templatePath, file, quotes))
            return 1;
        std::printf("made %d quotes in %lld ms: %.1f MB\n", quotes, static_cast<long long>(t.elapsed()),
                    QFileInfo(file).size() / 1048576.0);
    }

    // The first raw run is thrown away; it brings the file into the page cache, so the timed runs
    // do not also measure the disk.
    measure(QStringLiteral("raw"), file); // warms the file into the page cache
    Result raw, dataset;
    for (int i = 0; i < runs; ++i) {
        const Result r = measure(QStringLiteral("raw"), file);
        const Result d = measure(QStringLiteral("dataset"), file);
        // Keeps each side's fastest run over the requested number of runs.
        if (raw.totalMs < 0 || r.totalMs < raw.totalMs)
            raw = r;
        if (dataset.totalMs < 0 || d.totalMs < dataset.totalMs)
            dataset = d;
    }
    // Slices and baseline run once each, after the timed pairs.
    const Result sliced = measure(QStringLiteral("dataset"), file, true);
    const Result base = measure(QStringLiteral("baseline"), file);
    std::printf("raw sqlite3:  %d rows, %ld ms, peak %.1f MB\n", raw.rows, raw.totalMs, raw.rssKb / 1024.0);
    std::printf("dataset:      %d rows, %ld ms (load %ld ms), peak %.1f MB\n", dataset.rows, dataset.totalMs,
                dataset.loadMs, dataset.rssKb / 1024.0);
    std::printf("in slices:    first 200 rows in %ld ms, all %d rows in %ld ms\n", sliced.loadMs, sliced.rows,
                sliced.totalMs);
    std::printf("process with an open connection only: peak %.1f MB\n", base.rssKb / 1024.0);
    // Ratios to the file size: a 40 MB row store over a 20 MB file is 2.00 x. Subtracting the
    // baseline's peak leaves what loading added beyond a process with an open connection.
    const double fileKb = static_cast<double>(QFileInfo(file).size()) / 1024.0;
    std::printf(
        "row store:    %.1f MB, %.2f x the quote file (%.1f MB); the dataset's peak %.2f x, above the "
        "open connection %.2f x\n",
        dataset.storeKb / 1024.0, dataset.storeKb / fileKb, fileKb / 1024.0, dataset.rssKb / fileKb,
        (dataset.rssKb - base.rssKb) / fileKb);
    // A skipped server part returns 0, so only a server run that fails changes the result.
    const int pgFailed = measureServer(file, templatePath, runs);
    // Exits 1 when the raw time is not positive, which the ratio would divide by, when the dataset
    // run failed, or when the server part failed; the ratio line is then not printed.
    if (raw.totalMs <= 0 || dataset.totalMs < 0 || pgFailed)
        return 1;
    // This must stay the last line printed, in the form "ratio <dataset / raw>".
    std::printf("ratio %.2f\n", static_cast<double>(dataset.totalMs) / static_cast<double>(raw.totalMs));
    return 0;
}
