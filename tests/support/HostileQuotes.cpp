/*
 * Builds a fixed set of quotes with awkward contents and checks what survives a round trip through
 * the database. quotes() makes one quote per hostile text, plus a huge-notes quote, a quote
 * filling every column to its width, and low and high extremes of dates and money. Limits depend
 * on whether the engine is the server. write() appends them through a Dataset with the quote rules
 * installed. differences() reads each quote back by JobID and lists every value that changed.
 * idOf() and value() look up single quotes by name. Each call rebuilds the same list, so the
 * index-derived JobIDs and days always match between writing and checking.
 */
#include "support/HostileQuotes.h"

#include "data/QuoteRules.h"
#include "data/QuoteRulesContext.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace jov::test {

namespace {

const QStringList& extremeDateColumns()
{
    static const QStringList columns{QStringLiteral("DateReqd"),
                                     QStringLiteral("QuoteListingRecd"),
                                     QStringLiteral("QuoteListingCompleted"),
                                     QStringLiteral("QuoteCompleted"),
                                     QStringLiteral("QuoteFollowup"),
                                     QStringLiteral("PlannedDlvDate"),
                                     QStringLiteral("ShippedDate")};
    return columns;
}

const QStringList& moneyColumns()
{
    static const QStringList columns{QStringLiteral("QFabCost"), QStringLiteral("QFabSell"),
                                     QStringLiteral("QLooseCost"), QStringLiteral("QLooseSell")};
    return columns;
}

// A text of exactly count code points, repeating the pattern.
QString repeated(const QString& pattern, int count)
{
    const QList<uint> points = pattern.toUcs4();
    QList<uint> out;
    for (int i = 0; i < count; ++i)
        out << points[i % points.size()];
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
}

// The condition WHERE "ID" < 0 opens an empty result to append into. differences() swaps that
// condition for a JobID lookup.
QString writerStatement()
{
    return QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
           QStringLiteral(", \"Notes\", \"ShipTo1\", \"ShipToCity\", \"PONumber\", \"PlannedDlvDate\", "
                          "\"ShippedDate\" FROM \"JobHeader\" WHERE \"ID\" < 0");
}

bool sameValue(const QVariant& expected, const QVariant& actual)
{
    // Null and invalid count as the same, and each matches only a null or invalid actual value.
    if (expected.isNull() || !expected.isValid())
        return actual.isNull() || !actual.isValid();
    if (actual.isNull() || !actual.isValid())
        return false;
    switch (expected.typeId()) {
    case QMetaType::Double:
        // Doubles match within 0.005, e.g. 150.0 against 150.004.
        return std::abs(expected.toDouble() - actual.toDouble()) < 0.005;
    case QMetaType::QDateTime:
        return expected.toDateTime() == actual.toDateTime();
    case QMetaType::QString:
        // A text must come back as a string, not merely convert to an equal string.
        return actual.typeId() == QMetaType::QString && expected.toString() == actual.toString();
    default:
        return expected == actual;
    }
}

QString shown(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("<null>");
    QString s = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString();
    // Long values are cut to 60 characters followed by their full length, so a 1 MiB note does not
    // flood the failure output.
    if (s.size() > 60)
        s = s.left(60) + QStringLiteral("…(%1 chars)").arg(s.size());
    return QStringLiteral("\"") + s.toHtmlEscaped() + QStringLiteral("\"");
}

} // namespace

const std::vector<HostileQuotes::Text>& HostileQuotes::texts()
{
    static const std::vector<Text> list{
        {QStringLiteral("sql"), QStringLiteral("'; DROP TABLE JobHeader; --")},
        {QStringLiteral("quotes"), QStringLiteral("O'Brien \"the\" '' \"\" ;; 5' 3\"; a;b \\ % _ * ? [x]")},
        {QStringLiteral("rtl"), QStringLiteral("\u202Eשלום עולם\u202C مرحبا 123 \u200Fabc\u200E")},
        {QStringLiteral("emoji"),
         QStringLiteral("🧯🔥 👩\u200D🚒 👍🏽 e\u0301 Z\u0335\u0321\u0334\u0358 "
                        "\u0915\u094D\u0937 🏳️\u200D🌈")},
        {QStringLiteral("controls"),
         QStringLiteral("tab\there\r\nCRLF\nLF\rCR \x01\x07\x1b[31m\x7f \u0085 \u2028 \u00A0end")},
        {QStringLiteral("header"),
         QStringLiteral("Acme\r\nBcc: victim@example.com\r\nSubject: spoof\r\n\r\n.\r\nInjected body")},
        {QStringLiteral("empty"), QString(QLatin1String(""))},
        {QStringLiteral("blanks"), QStringLiteral("  leading and trailing  ")},
    };
    return list;
}

// Throws for an unknown name instead of returning a reference to nothing.
const QString& HostileQuotes::text(const QString& name)
{
    for (const Text& t : texts())
        if (t.name == name)
            return t.value;
    throw std::logic_error("no hostile text " + name.toStdString());
}

const QString& HostileQuotes::bigNote()
{
    static const QString note = [] {
        QString s;
        // 1 << 20 is 1,048,576 UTF-16 units. Lines are appended until at least that many exist,
        // then cut to exactly that.
        s.reserve(1 << 20);
        for (int line = 0; s.size() < (1 << 20); ++line)
            s += QStringLiteral("Line %1: O'Brien \"quoted\"; 🧯 שלום e\u0301 \t%2\r\n")
                     .arg(line)
                     .arg(QString(line % 50, QLatin1Char('x')));
        s.truncate(1 << 20);
        // The cut can leave the first half of a surrogate pair, e.g. of 🧯, at the end. Dropping it
        // avoids a broken character.
        if (s.back().isHighSurrogate())
            s.chop(1);
        return s;
    }();
    return note;
}

const std::vector<std::pair<QString, int>>& HostileQuotes::textColumns()
{
    // Column widths are counted in code points. A width of 0 means the text is not cut.
    static const std::vector<std::pair<QString, int>> columns{
        {QStringLiteral("Project Name"), 0},   {QStringLiteral("CompanyName"), 0},
        {QStringLiteral("CustomerName"), 0},   {QStringLiteral("QNotes"), 0},
        {QStringLiteral("Notes"), 0},          {QStringLiteral("ShipTo1"), 40},
        {QStringLiteral("ShipToCity"), 30},    {QStringLiteral("PONumber"), 25},
        {QStringLiteral("BidNumber"), 20},     {QStringLiteral("JobNumber"), 15},
        {QStringLiteral("QuoteSalesman"), 50}, {QStringLiteral("QuoteRequestedBy"), 30},
    };
    return columns;
}

QString HostileQuotes::fitted(const QString& text, int width)
{
    if (width <= 0)
        return text;
    const QList<uint> points = text.toUcs4();
    // Width 0 or below, or a text already short enough, returns the text unchanged. For example,
    // fitted("abc🧯", 3) gives "abc".
    if (points.size() <= width)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), width);
}

double HostileQuotes::largestMoney(bool server)
{
    // The money limit differs by engine, and write() and differences() pass the engine flag so
    // they agree on it.
    return server ? 9999999.99 : 999999999.99;
}

const QDateTime& HostileQuotes::firstDate()
{
    static const QDateTime d(QDate(1899, 12, 30), QTime(0, 0));
    return d;
}

const QDateTime& HostileQuotes::lastDate()
{
    static const QDateTime d(QDate(9999, 12, 31), QTime(23, 59, 59));
    return d;
}

std::vector<HostileQuotes::Quote> HostileQuotes::quotes(bool server, const QString& warehouse)
{
    std::vector<Quote> out;
    // A quote's position in the list gives its JobID and its received day: each quote is received
    // one day after the previous one, at 8:30.
    const auto add = [&](const QString& name, Values values) {
        const int index = static_cast<int>(out.size());
        const QDate day = QDate(2026, 3, 2).addDays(index);
        // JobID, Warehouse and QuoteBranchRecd go first, ahead of the quote's own values.
        values.insert(values.begin(), {{QStringLiteral("JobID"), jobId(index)},
                                       {QStringLiteral("Warehouse"), warehouse},
                                       {QStringLiteral("QuoteBranchRecd"), QDateTime(day, QTime(8, 30))}});
        out.push_back({name, jobId(index), std::move(values)});
    };
    for (const Text& t : texts()) {
        Values v;
        for (const auto& [column, width] : textColumns())
            v.emplace_back(column, fitted(t.value, width));
        v.emplace_back(QStringLiteral("QFabCost"), 100.0);
        v.emplace_back(QStringLiteral("QFabSell"), 150.0);
        add(t.name, std::move(v));
    }
    add(QStringLiteral("big"), {{QStringLiteral("Project Name"), QStringLiteral("Big notes")},
                                {QStringLiteral("QNotes"), bigNote()},
                                {QStringLiteral("Notes"), bigNote()}});
    {
        // Every column at its width (255 where the server sets none), in characters outside the
        // basic plane and with combining marks, so that bytes and UTF-16 units outnumber them.
        Values v;
        for (const auto& [column, width] : textColumns())
            v.emplace_back(column, repeated(QStringLiteral("W🧯e\u0301ш"), width > 0 ? width : 255));
        add(QStringLiteral("full"), std::move(v));
    }
    for (const bool low : {true, false}) {
        Values v{{QStringLiteral("Project Name"),
                  low ? QStringLiteral("Extremes low") : QStringLiteral("Extremes high")}};
        // Day 0 in a milestone is a time typed without a date (the rules make it today), and the
        // required date keeps its whole day: those columns get what the rules keep.
        for (const QString& column : extremeDateColumns()) {
            // For example, QuoteListingRecd and QuoteCompleted count as milestones, while
            // QuoteFollowup and ShippedDate do not.
            const bool milestone =
                column.startsWith(QLatin1String("Quote")) && column != QLatin1String("QuoteFollowup");
            // Only the low quote skips milestones. The high quote sets every date column.
            if (low && milestone)
                continue;
            const QDateTime& d = low ? firstDate() : lastDate();
            v.emplace_back(column,
                           column == QLatin1String("DateReqd") ? QDateTime(d.date(), QTime(0, 0)) : d);
        }
        for (const QString& column : moneyColumns())
            v.emplace_back(column, (low ? -1 : 1) * largestMoney(server));
        add(low ? QStringLiteral("first") : QStringLiteral("last"), std::move(v));
    }
    return out;
}

QList<qint64> HostileQuotes::write(Connection& db, const QString& warehouse)
{
    PlainRulesContext rules;
    Dataset quotes(&db);
    quotes.setObjectName(QStringLiteral("adsJob"));
    quotes.setStatement(writerStatement());
    quotes.open();
    // The rules are installed on the opened dataset before any append, so every posted quote
    // passes through them.
    QuoteRules::install(quotes, rules);
    QList<qint64> ids;
    for (const Quote& q : HostileQuotes::quotes(db.engine() == Engine::Postgres, warehouse)) {
        quotes.append();
        for (const auto& [column, value] : q.values)
            quotes.setValue(column, value);
        quotes.post();
        // The ID is read after post(), when the new row's ID can be read from the dataset.
        ids << quotes.value(QStringLiteral("ID")).toLongLong();
    }
    return ids;
}

qint64 HostileQuotes::idOf(Connection& db, const QString& name)
{
    // JobIDs depend only on list position, which is the same for both engines, so the non-server
    // list is enough. An unknown name or a missing row gives 0.
    for (const Quote& q : quotes(false, QString()))
        if (q.name == name)
            return db
                .scalar(QStringLiteral("SELECT \"ID\" FROM \"JobHeader\" WHERE \"JobID\" = ?"), {q.jobId})
                .toLongLong();
    return 0;
}

QVariant HostileQuotes::value(bool server, const QString& name, const QString& column)
{
    for (const Quote& q : quotes(server, QString()))
        if (q.name == name)
            for (const auto& [c, v] : q.values)
                if (c == column)
                    return v;
    // An unknown quote or column gives an invalid QVariant.
    return QVariant();
}

QStringList HostileQuotes::differences(Connection& db, const QStringList& columns)
{
    QStringList out;
    for (const Quote& q : quotes(db.engine() == Engine::Postgres, QString())) {
        Dataset row(&db);
        row.setStatement(
            writerStatement().replace(QStringLiteral("\"ID\" < 0"), QStringLiteral("\"JobID\" = ?")),
            {q.jobId});
        row.open();
        // Zero or duplicate rows for a JobID are reported once, and that quote's columns are not
        // compared.
        if (row.recordCount() != 1) {
            out << QStringLiteral("%1: %2 rows").arg(q.name).arg(row.recordCount());
            continue;
        }
        for (const auto& [column, expected] : q.values) {
            // Warehouse is skipped because the list is rebuilt with an empty warehouse. An empty
            // columns list compares every column.
            if (column == QLatin1String("Warehouse") || (!columns.isEmpty() && !columns.contains(column)))
                continue;
            const QVariant actual = row.value(column);
            if (!sameValue(expected, actual))
                out << QStringLiteral("%1/%2: %3 became %4")
                           .arg(q.name, column, shown(expected), shown(actual));
        }
    }
    return out;
}

QStringList HostileQuotes::missingTables(Connection& db)
{
    QStringList missing;
    // The system table's name differs by engine. Any failure of the count query, not only a
    // missing table, marks that table as missing.
    const QString system =
        db.engine() == Engine::Postgres ? QStringLiteral("JobSystem") : QStringLiteral("System");
    for (const QString& table :
         {QStringLiteral("JobHeader"), system, QStringLiteral("Users"), QStringLiteral("EmailStatus"),
          QStringLiteral("SalesPeople"), QStringLiteral("MonthShips")}) {
        try {
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
        } catch (const std::exception&) {
            missing << table;
        }
    }
    return missing;
}

} // namespace jov::test
