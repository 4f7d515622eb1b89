/*
 * Runs Dataset against a live database through the DbTest fixture; each TEST_P is instantiated by
 * JOV_INSTANTIATE_DB_TEST, and isServer() marks the places where server and file engines differ.
 * Each test seeds JobHeader rows with addQuote or raw SQL, then opens a Dataset over a SELECT with
 * openQuotes. It then drives navigation, locate, edit/append/post/remove, refresh and requery.
 * Results are checked both in the dataset's buffer and in the stored rows, which are read back
 * through db().scalar. secondConnection() plays another user whose changes the dataset must either
 * see or fail against. Spy counts signals, so tests can tell how often the dataset announces
 * moves, changes, inserts and resets.
 */
#include "base/DayNumber.h"
#include "db/Dataset.h"
#include "support/DbFixture.h"

#include <functional>

using namespace jov;

namespace {
const QString kName = QStringLiteral("Project Name");

// Counts the emissions of one signal.
struct Spy
{
    // Emissions counted since the Spy was built; attaching it after open() leaves out the signals
    // open() itself sends.
    int n = 0;
    // The lambda holds this, so a Spy must stay where it was built for as long as ds can emit the
    // signal.
    template <typename Signal> Spy(Dataset* ds, Signal signal)
    {
        QObject::connect(ds, signal, ds, [this] { ++n; });
    }
    int count() const { return n; }
};
} // namespace

class DatasetTest : public test::DbTest
{
protected:
    // Inserts one quote and returns the ID the database assigns, read through RETURNING. The
    // optional values go, in order, to QWinStatus (0 if absent), QFabSell and QuoteBranchRecd
    // (null if absent). For example, addQuote("a", {0, 10.0}) stores status 0, sell 10.0 and a
    // null received date.
    qint64 addQuote(const QString& name, const QVariantList& more = {})
    {
        QString sql =
            QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"QWinStatus\", \"QFabSell\", "
                           "\"QuoteBranchRecd\") VALUES (?, ?, ?, ?) RETURNING \"ID\"");
        // QVariantList::value(i, fallback) returns the fallback when the list is shorter than i+1,
        // so a short list fills the remaining columns.
        QVariantList params{name, more.value(0, 0), more.value(1, QVariant()), more.value(2, QVariant())};
        return db().scalar(sql, params).toLongLong();
    }
    // Every column of the quotes, as the grid reads them.
    QString gridStatement() const { return QStringLiteral("SELECT * FROM \"JobHeader\" ORDER BY \"ID\""); }
    // An empty sql argument opens the whole grid statement; the dataset is opened before it is
    // returned.
    std::unique_ptr<Dataset> openQuotes(const QString& sql = QString())
    {
        auto ds = std::make_unique<Dataset>(&db());
        // The object name prefixes error texts, which MissingFieldsAndWrongStatesAreErrors checks
        // word for word.
        ds->setObjectName(QStringLiteral("adsJob"));
        ds->setStatement(sql.isEmpty() ? gridStatement() : sql);
        ds->open();
        return ds;
    }
};

TEST_P(DatasetTest, OpensReadsAndNavigates)
{
    addQuote(QStringLiteral("a"));
    addQuote(QStringLiteral("b"));
    addQuote(QStringLiteral("c"));
    auto ds = openQuotes();
    Spy moved(ds.get(), &Dataset::currentRowChanged);
    EXPECT_TRUE(ds->isOpen());
    EXPECT_EQ(ds->recordCount(), 3);
    // fieldIndex agrees with the position of the name in fieldNames.
    EXPECT_EQ(ds->fieldCount(), ds->fieldNames().size());
    EXPECT_EQ(ds->fieldIndex(kName), ds->fieldNames().indexOf(kName));
    // The fields are the statement's columns, in its order.
    auto named =
        openQuotes(QStringLiteral("SELECT \"QFabSell\", \"Project Name\", \"ID\" FROM \"JobHeader\""));
    EXPECT_EQ(named->fieldNames(), (QStringList{QStringLiteral("QFabSell"), kName, QStringLiteral("ID")}));

    QStringList seen;
    // After next() from the last row, atEnd() turns true while the current row stays at the last
    // row, which is why currentRow() is 2 afterwards.
    for (ds->first(); !ds->atEnd(); ds->next())
        seen << ds->value(kName).toString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(ds->currentRow(), 2);
    seen.clear();
    for (ds->last(); !ds->atStart(); ds->prior())
        seen << ds->value(kName).toString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    // Four real row changes happened (0 to 1 to 2, then 2 to 1 to 0). The bound is only a minimum,
    // because calls that land on the row already current are not pinned either way.
    EXPECT_GE(moved.count(), 4);

    ds->setCurrentRow(1);
    EXPECT_EQ(ds->value(kName).toString(), QStringLiteral("b"));
    ds->close();
    EXPECT_FALSE(ds->isOpen());
    // close() drops the rows, so the count falls to zero.
    EXPECT_EQ(ds->recordCount(), 0);

    // An empty result.
    auto empty = openQuotes(gridStatement().replace(QStringLiteral("ORDER BY"),
                                                    QStringLiteral("WHERE \"QWinStatus\"=999 ORDER BY")));
    EXPECT_EQ(empty->recordCount(), 0);
    EXPECT_TRUE(empty->atEnd());
    EXPECT_TRUE(empty->atStart());
    // On an empty result, atStart and atEnd are both true, there is no current row, and value()
    // gives an invalid QVariant instead of throwing.
    EXPECT_EQ(empty->currentRow(), -1);
    EXPECT_FALSE(empty->value(kName).isValid());
}

TEST_P(DatasetTest, RequeryAndRefreshSeeOtherUsersChanges)
{
    const qint64 a = addQuote(QStringLiteral("a"));
    const qint64 b = addQuote(QStringLiteral("b"));
    addQuote(QStringLiteral("c"));
    auto ds = openQuotes();
    // Row b is made current so that refresh() can be seen keeping it.
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), b));
    auto other = secondConnection();
    other->execute(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"ID\" = ?"), {a});
    other->execute(QStringLiteral("UPDATE \"JobHeader\" SET \"Project Name\" = 'B2' WHERE \"ID\" = ?"), {b});

    // Row a is gone, so b moves from position 1 to position 0. It is still current and shows the
    // other user's new name.
    ds->refresh(); // keeps the row by its key
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->value(QStringLiteral("ID")).toLongLong(), b);
    EXPECT_EQ(ds->value(kName).toString(), QStringLiteral("B2"));
    ds->requery(); // back to the first row
    // Row 0 is b here, because a was deleted.
    EXPECT_EQ(ds->currentRow(), 0);
    EXPECT_EQ(ds->value(QStringLiteral("ID")).toLongLong(), b);
}

TEST_P(DatasetTest, NullZeroAndEmptyTextStayApart)
{
    db().execute(QStringLiteral(
        "INSERT INTO \"JobHeader\" (\"Project Name\", \"QFabSell\", \"GroupID\") VALUES (NULL, NULL, NULL)"));
    db().execute(QStringLiteral(
        "INSERT INTO \"JobHeader\" (\"Project Name\", \"QFabSell\", \"GroupID\") VALUES ('', 0, 0)"));
    auto ds = openQuotes();
    // Asking for "groupid" finds GroupID, so field lookup ignores case.
    const int name = ds->fieldIndex(kName), sell = ds->fieldIndex(QStringLiteral("QFabSell")),
              group = ds->fieldIndex(QStringLiteral("groupid"));
    ASSERT_GE(name, 0);
    ds->first();
    // A null reads as an invalid QVariant, while number() gives 0.0 and text() gives an empty
    // string. Only isNull() and value() tell null apart from zero or empty.
    EXPECT_FALSE(ds->value(name).isValid());
    EXPECT_FALSE(ds->value(sell).isValid());
    EXPECT_FALSE(ds->value(group).isValid());
    EXPECT_TRUE(ds->isNull(0, sell));
    EXPECT_EQ(ds->number(0, sell), 0.0);
    EXPECT_EQ(ds->text(0, name), QString());
    ds->next();
    // Empty text comes back as a valid QVariant. A REAL zero comes back as a double and an INTEGER
    // zero as qint64.
    EXPECT_EQ(ds->value(name), QVariant(QString()));
    EXPECT_TRUE(ds->value(name).isValid());
    EXPECT_EQ(ds->value(sell), QVariant(0.0));
    EXPECT_EQ(ds->value(group), QVariant(qint64(0)));
    EXPECT_FALSE(ds->isNull(1, name));

    // locate with an invalid QVariant matches only the null row. An empty QString matches only the
    // empty text, and integer 0 matches the REAL 0 but not the null.
    EXPECT_TRUE(ds->locate(kName, QVariant()));
    EXPECT_EQ(ds->currentRow(), 0);
    EXPECT_TRUE(ds->locate(kName, QString()));
    EXPECT_EQ(ds->currentRow(), 1);
    EXPECT_TRUE(ds->locate(QStringLiteral("QFabSell"), 0));
    EXPECT_EQ(ds->currentRow(), 1);
}

TEST_P(DatasetTest, LocatesBySeveralColumnsNumbersDatesAndCase)
{
    const QDateTime t1(QDate(2024, 3, 4), QTime(9, 15, 0));
    // The extra values are, in order, QWinStatus, QFabSell and QuoteBranchRecd.
    addQuote(QStringLiteral("Alpha Plant"), {1, 100.0, t1});
    addQuote(QStringLiteral("Beta Tower"), {2, 250.5, QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
    addQuote(QStringLiteral("Ärger Hall"), {2, 99.0, QVariant()});
    auto ds = openQuotes();
    ds->last();

    // Several columns joined by ';' take their values in the same order. Status 2 alone fits rows
    // 1 and 2, and the text "99" compares equal to the REAL 99.0, which picks row 2.
    EXPECT_TRUE(ds->locate(QStringLiteral("QWinStatus;QFabSell"), {2, QStringLiteral("99")}));
    EXPECT_EQ(ds->value(kName).toString(), QStringLiteral("Ärger Hall"));
    // 250.50 equals the stored 250.5, and the double 1.0 matches the integer status 1.
    EXPECT_TRUE(ds->locate(QStringLiteral("QFabSell"), 250.50));
    EXPECT_EQ(ds->currentRow(), 1);
    EXPECT_TRUE(ds->locate(QStringLiteral("QWinStatus"), 1.0));
    EXPECT_EQ(ds->currentRow(), 0);
    // A QDate matches a stored date-time at midnight of that day, and ISO date text matches it
    // too. t1 matches only the row with its time.
    EXPECT_TRUE(ds->locate(QStringLiteral("QuoteBranchRecd"), QDate(2024, 3, 5)));
    EXPECT_EQ(ds->currentRow(), 1);
    EXPECT_TRUE(ds->locate(QStringLiteral("QuoteBranchRecd"), t1));
    EXPECT_EQ(ds->currentRow(), 0);
    EXPECT_TRUE(ds->locate(QStringLiteral("QuoteBranchRecd"), QStringLiteral("2024-03-05")));
    EXPECT_EQ(ds->currentRow(), 1);

    // Matching is case-sensitive by default, and a failed locate leaves the current row where it
    // was.
    EXPECT_FALSE(ds->locate(kName, QStringLiteral("beta tower")));
    EXPECT_EQ(ds->currentRow(), 1); // stays put
    // A third argument of true ignores case, including for letters outside ASCII.
    EXPECT_TRUE(ds->locate(kName, QStringLiteral("beta tower"), true));
    EXPECT_TRUE(ds->locate(kName, QStringLiteral("äRGER HALL"), true));
    EXPECT_EQ(ds->currentRow(), 2);
    // Every listed column must match in the same row: status 1 belongs to row 0 and the name to
    // row 1.
    EXPECT_FALSE(ds->locate(QStringLiteral("QWinStatus;Project Name"), {1, QStringLiteral("Beta Tower")}));

    // An unknown column, or fewer values than columns, throws instead of returning false.
    EXPECT_THROW(ds->locate(QStringLiteral("NoSuchColumn"), 1), Error);
    EXPECT_THROW(ds->locate(QStringLiteral("QWinStatus;QFabSell"), QVariantList{1}), Error);
}

TEST_P(DatasetTest, EveryFieldKindRoundTrips)
{
    auto ds = openQuotes();
    const QDateTime withTime(QDate(2023, 11, 5), QTime(1, 30, 15)); // clocks go back that night
    // append() puts the dataset in Insert state with a fresh buffer. Columns that are never set
    // take the table's defaults, which post() reads back.
    ds->append();
    ds->setValue(kName, QStringLiteral("Kinds ✓"));
    ds->setValue(QStringLiteral("QWinStatus"), 7);
    ds->setValue(QStringLiteral("QFabCost"), 1234.25);
    ds->setValue(QStringLiteral("QFabPercent"), 12.5);
    ds->setValue(QStringLiteral("Daywork"), true);
    ds->setValue(QStringLiteral("QuoteBranchRecd"), withTime);
    ds->setValue(QStringLiteral("DateReqd"), QDate(2023, 12, 1));
    // A date-time column accepts QDateTime, QDate (read back at midnight), ISO text, and a double
    // taken as a day number.
    ds->setValue(QStringLiteral("QuoteCompleted"), QStringLiteral("2023-11-06T08:00:00"));
    ds->setValue(QStringLiteral("QuoteFollowup"), 45000.5); // a day number: 15 March 2023, noon
    ds->setValue(QStringLiteral("QNotes"), QStringLiteral("line 1\r\nline 2"));
    ds->post();

    auto check = [&](Dataset& d) {
        EXPECT_EQ(d.value(kName), QVariant(QStringLiteral("Kinds ✓")));
        EXPECT_EQ(d.value(QStringLiteral("QWinStatus")), QVariant(qint64(7)));
        EXPECT_EQ(d.value(QStringLiteral("QFabCost")).toDouble(), 1234.25);
        EXPECT_EQ(d.value(QStringLiteral("QFabPercent")).toDouble(), 12.5);
        EXPECT_EQ(d.value(QStringLiteral("Daywork")), QVariant(true));
        EXPECT_EQ(d.value(QStringLiteral("OutsideChange")), QVariant(false)); // the table's default
        // 1:30 happens twice that night: the wall time is what must come back.
        const QDateTime back = d.value(QStringLiteral("QuoteBranchRecd")).toDateTime();
        EXPECT_EQ(back.date(), withTime.date());
        EXPECT_EQ(back.time(), withTime.time());
        EXPECT_EQ(d.value(QStringLiteral("DateReqd")).toDateTime(),
                  QDateTime(QDate(2023, 12, 1), QTime(0, 0)));
        EXPECT_EQ(d.value(QStringLiteral("QuoteCompleted")).toDateTime(),
                  QDateTime(QDate(2023, 11, 6), QTime(8, 0)));
        EXPECT_EQ(d.value(QStringLiteral("QuoteFollowup")).toDateTime(),
                  QDateTime(QDate(2023, 3, 15), QTime(12, 0)));
        EXPECT_EQ(d.value(QStringLiteral("QNotes")).toString(), QStringLiteral("line 1\r\nline 2"));
        const int row = d.currentRow();
        // text() renders a date-time as the date and the time with seconds, separated by a space.
        EXPECT_EQ(d.text(row, d.fieldIndex(QStringLiteral("QuoteBranchRecd"))),
                  QStringLiteral("2023-11-05 01:30:15"));
        EXPECT_EQ(d.dayNumber(row, d.fieldIndex(QStringLiteral("DateReqd"))),
                  days::fromDate(QDate(2023, 12, 1)));
        EXPECT_EQ(d.integer(row, d.fieldIndex(QStringLiteral("QWinStatus"))), 7);
        EXPECT_TRUE(d.boolean(row, d.fieldIndex(QStringLiteral("Daywork"))));
        // utf8() hands back the text's UTF-8 bytes as a view.
        EXPECT_EQ(d.utf8(row, d.fieldIndex(kName)), QByteArrayView("Kinds \xE2\x9C\x93"));
    };
    // Right after post(), the buffer already holds typed values, including the default that was
    // never set.
    EXPECT_EQ(ds->value(QStringLiteral("QuoteBranchRecd")).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(ds->value(QStringLiteral("OutsideChange")).typeId(), QMetaType::Bool);
    check(*ds); // the row as posted and read back
    ds->requery();
    ds->first();
    check(*ds); // the row as stored

    // fieldKind reports each column's declared kind, independent of how the engine stores it.
    EXPECT_EQ(ds->fieldKind(ds->fieldIndex(kName)), FieldKind::Text);
    EXPECT_EQ(ds->fieldKind(ds->fieldIndex(QStringLiteral("QWinStatus"))), FieldKind::Integer);
    EXPECT_EQ(ds->fieldKind(ds->fieldIndex(QStringLiteral("QFabCost"))), FieldKind::Real);
    EXPECT_EQ(ds->fieldKind(ds->fieldIndex(QStringLiteral("Daywork"))), FieldKind::Boolean);
    EXPECT_EQ(ds->fieldKind(ds->fieldIndex(QStringLiteral("QuoteBranchRecd"))), FieldKind::DateTime);
}

// Another program may write dates as ISO text with "T", or a date alone.
TEST_P(DatasetTest, DatesWrittenByOtherProgramsAreRead)
{
    // The raw insert bypasses Dataset, so the dates are stored as the text given.
    db().execute(
        QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"QuoteBranchRecd\", \"DateReqd\") "
                       "VALUES ('x', '2024-02-29T13:45:10', '2024-03-01')"));
    auto ds = openQuotes();
    EXPECT_EQ(ds->value(QStringLiteral("QuoteBranchRecd")).toDateTime(),
              QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    EXPECT_EQ(ds->value(QStringLiteral("DateReqd")).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // A QDate also finds a date stored as date-only text.
    EXPECT_TRUE(ds->locate(QStringLiteral("DateReqd"), QDate(2024, 3, 1)));
    // Editing another column leaves them as they are.
    ds->edit();
    ds->setValue(kName, QStringLiteral("y"));
    ds->post();
    // Only the changed name was written. The server's date column equals the bound QDate, while on
    // the file engine the untouched DateReqd text does not compare equal to it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\" WHERE \"DateReqd\" = ?"),
                          {QDate(2024, 3, 1)})
                  .toInt(),
              isServer() ? 1 : 0); // the file keeps the other program's text
}

TEST_P(DatasetTest, EditAppendPostAndRemoveWriteThrough)
{
    const qint64 a = addQuote(QStringLiteral("a"), {0, 10.0});
    auto ds = openQuotes();
    Spy changed(ds.get(), &Dataset::rowChanged);
    Spy inserted(ds.get(), &Dataset::rowInserted);
    Spy removed(ds.get(), &Dataset::rowRemoved);

    ds->edit();
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    ds->setValue(kName, QStringLiteral("a2"));
    // An invalid QVariant sets the column to NULL; the scalar read after post() shows it stored
    // that way.
    ds->setValue(QStringLiteral("QFabSell"), QVariant());
    EXPECT_EQ(ds->value(kName).toString(), QStringLiteral("a2"));       // the buffer
    // Before post(), value() reads the edit buffer while text() reads the stored row, so the two
    // differ.
    EXPECT_EQ(ds->text(0, ds->fieldIndex(kName)), QStringLiteral("a")); // the stored row
    ds->post();
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"Project Name\" FROM \"JobHeader\" WHERE \"ID\" = ?"), {a})
                  .toString(),
              QStringLiteral("a2"));
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT \"QFabSell\" FROM \"JobHeader\" WHERE \"ID\" = ?"), {a})
                     .isValid());

    ds->edit();
    ds->setValue(kName, QStringLiteral("never"));
    // cancel() discards the buffer and restores the last posted value.
    ds->cancel();
    EXPECT_EQ(ds->value(kName).toString(), QStringLiteral("a2"));

    ds->append();
    EXPECT_EQ(ds->state(), Dataset::State::Insert);
    ds->setValue(kName, QStringLiteral("new"));
    // Posting in Insert state writes the row and then reads back the assigned ID and the defaults.
    ds->post();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(ds->recordCount(), 2);
    const qint64 id = ds->value(QStringLiteral("ID")).toLongLong();
    EXPECT_GT(id, a);
    EXPECT_EQ(ds->value(QStringLiteral("QWinStatus")).toInt(), 0); // the default, read back
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"Project Name\" FROM \"JobHeader\" WHERE \"ID\" = ?"), {id})
                  .toString(),
              QStringLiteral("new"));

    // remove() deletes the current row both in the database and in the dataset; the remaining row
    // a becomes current.
    ds->remove();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\"")).toInt(), 1);
    EXPECT_EQ(ds->value(QStringLiteral("ID")).toLongLong(), a);
}

TEST_P(DatasetTest, BeforePostHookSeesAndChangesTheRow)
{
    addQuote(QStringLiteral("a"), {0, 100.0});
    auto ds = openQuotes();
    int calls = 0;
    // The hook runs inside post() with isPosting() true. Its setValue lands in the same write, so
    // QOverallSell stores 100 + 50 = 150 although the caller never set it.
    ds->setBeforePost([&](Dataset& d) {
        ++calls;
        EXPECT_TRUE(d.isPosting());
        const double fab = d.value(QStringLiteral("QFabSell")).toDouble();
        const double loose = d.value(QStringLiteral("QLooseSell")).toDouble();
        d.setValue(QStringLiteral("QOverallSell"), fab + loose);
    });
    ds->edit();
    ds->setValue(QStringLiteral("QLooseSell"), 50);
    ds->post();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ds->isPosting());
    EXPECT_EQ(ds->value(QStringLiteral("QOverallSell")).toDouble(), 150.0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"QOverallSell\" FROM \"JobHeader\"")).toDouble(), 150.0);

    // A hook that refuses keeps the edit open and writes nothing.
    ds->setBeforePost([](Dataset&) { throw Error(ErrorKind::InvalidInput, QStringLiteral("no")); });
    ds->edit();
    ds->setValue(QStringLiteral("QLooseSell"), 70);
    EXPECT_THROW(ds->post(), Error);
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    EXPECT_FALSE(ds->isPosting());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"QLooseSell\" FROM \"JobHeader\"")).toDouble(), 50.0);
}

TEST_P(DatasetTest, RowDeletedByAnotherUserCannotBeLocated)
{
    const qint64 a = addQuote(QStringLiteral("a"));
    addQuote(QStringLiteral("b"));
    auto ds = openQuotes();
    // The dataset still holds row a, which it read before the delete.
    secondConnection()->execute(QStringLiteral("DELETE FROM \"JobHeader\" WHERE \"ID\" = ?"), {a});
    ds->first();
    ds->edit();
    ds->setValue(kName, QStringLiteral("lost"));
    try {
        // The update by key touches no row, so post() raises RowNotLocated. The Error carries the
        // message and the UPDATE statement.
        ds->post();
        FAIL() << "an update of a deleted row reported success";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::RowNotLocated);
        EXPECT_TRUE(e.text().startsWith(QLatin1String("Row cannot be located for updating")));
        EXPECT_TRUE(e.statement().startsWith(QLatin1String("UPDATE")));
    }
    // cancel() leaves Edit state before the delete is tried.
    ds->cancel();
    EXPECT_THROW(ds->remove(), Error);
    EXPECT_EQ(ds->recordCount(), 2); // a failed delete keeps the row
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\"")).toInt(), 1);
}

TEST_P(DatasetTest, AnEditWritesOnlyTheColumnsItChanged)
{
    const qint64 a = addQuote(QStringLiteral("a"), {1, 100.0});
    auto ds = openQuotes();
    // Reads one column of row a straight from the database, bypassing the dataset.
    auto read = [&](const char* column) {
        return db().scalar(
            QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"ID\" = ?").arg(QLatin1String(column)),
            {a});
    };
    // Another user changes columns this dataset read before, while it posts other columns, and
    // columns it sets to what it read, or sets and then sets back.
    secondConnection()->execute(
        QStringLiteral("UPDATE \"JobHeader\" SET \"QLooseSell\" = 7, \"QWinStatus\" = 2, "
                       "\"Project Name\" = 'theirs', \"QFabSell\" = 300"));
    ds->edit();
    ds->setValue(QStringLiteral("QFabCost"), 40);
    ds->setValue(QStringLiteral("QWinStatus"), 1); // as read: not written
    ds->setValue(kName, QStringLiteral("mine"));
    ds->setValue(kName, QStringLiteral("a"));                        // set back: not written
    ds->setValue(QStringLiteral("QFabSell"), QStringLiteral("100")); // as read, in another form
    EXPECT_EQ(ds->value(kName).toString(), QStringLiteral("a"));
    EXPECT_EQ(ds->value(QStringLiteral("QFabCost")).toDouble(), 40.0);
    // Each value is compared with what was read at open. Status 1, the name set back to "a", and
    // the text "100" against 100.0 are all unchanged, so they are not written. Only QFabCost 40
    // reaches the row, and the other user's 2, 'theirs', 300 and 7 survive.
    ds->post();
    EXPECT_EQ(read("QFabCost").toDouble(), 40.0);
    EXPECT_EQ(read("QLooseSell").toDouble(), 7.0);
    EXPECT_EQ(read("QWinStatus").toInt(), 2);
    EXPECT_EQ(read("Project Name").toString(), QStringLiteral("theirs"));
    EXPECT_EQ(read("QFabSell").toDouble(), 300.0);
    EXPECT_EQ(ds->value(QStringLiteral("QFabCost")).toDouble(), 40.0);

    // A hook that recomputes a column to what it holds writes nothing; an edit that changes
    // nothing touches no row, not even a row another user deleted.
    ds->setBeforePost([](Dataset& d) { d.setValue(QStringLiteral("QFabCost"), 40.0); });
    secondConnection()->execute(QStringLiteral("UPDATE \"JobHeader\" SET \"QFabCost\" = 41"));
    ds->edit();
    ds->post();
    EXPECT_EQ(read("QFabCost").toDouble(), 41.0);
    // With the row deleted, an edit that changes nothing sends no statement and cannot fail.
    // Changing QLooseCost sends an UPDATE, which finds no row and throws.
    secondConnection()->execute(QStringLiteral("DELETE FROM \"JobHeader\""));
    ds->edit();
    EXPECT_NO_THROW(ds->post());
    ds->edit();
    ds->setValue(QStringLiteral("QLooseCost"), 1);
    EXPECT_THROW(ds->post(), Error);
}

TEST_P(DatasetTest, ColumnsSayWhetherTheyCanBeModified)
{
    addQuote(QStringLiteral("a"));
    auto ds = openQuotes(
        QStringLiteral("SELECT j.\"ID\", j.\"Project Name\" AS \"Job\", j.\"QFabSell\" * 2 AS \"Twice\", "
                       "s.\"ChangeCnt\" FROM \"JobHeader\" j CROSS JOIN \"%1\" s")
            .arg(systemTable()));
    // Only plain columns of the base table can be written back, even under an alias. The key,
    // expressions and joined columns are read-only.
    EXPECT_EQ(ds->baseTable(), QStringLiteral("JobHeader"));
    EXPECT_EQ(ds->fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("Job"),
                                             QStringLiteral("Twice"), QStringLiteral("ChangeCnt")}));
    EXPECT_FALSE(ds->canModify(0)); // the key the database assigns
    EXPECT_TRUE(ds->canModify(1));  // a column of the base table, under another name
    EXPECT_FALSE(ds->canModify(2)); // an expression
    EXPECT_FALSE(ds->canModify(3)); // a column of another table
    // keyField() is the key column's position in field order.
    EXPECT_EQ(ds->keyField(), 0);

    ds->edit();
    // setValue on a read-only column throws even in Edit state. The alias Job writes through to
    // Project Name.
    EXPECT_THROW(ds->setValue(QStringLiteral("ID"), 99), Error);
    EXPECT_THROW(ds->setValue(QStringLiteral("Twice"), 1), Error);
    ds->setValue(QStringLiteral("Job"), QStringLiteral("renamed"));
    ds->post();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"Project Name\" FROM \"JobHeader\"")).toString(),
              QStringLiteral("renamed"));
}

TEST_P(DatasetTest, MissingFieldsAndWrongStatesAreErrors)
{
    addQuote(QStringLiteral("a"));
    auto ds = openQuotes();
    try {
        // A missing field throws MissingObject, with the dataset's object name in the text.
        ds->value(QStringLiteral("NoSuchField"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::MissingObject);
        EXPECT_EQ(e.text(),
                  QStringLiteral("EDatabaseError with text: adsJob: Field 'NoSuchField' not found."));
    }
    EXPECT_THROW(ds->setValue(kName, QStringLiteral("x")), Error); // not editing
    ds->edit();
    // Text that cannot be converted to the column's kind is rejected at setValue, not at post.
    EXPECT_THROW(ds->setValue(QStringLiteral("QWinStatus"), QStringLiteral("abc")), Error);
    EXPECT_THROW(ds->setValue(QStringLiteral("QuoteCompleted"), QStringLiteral("yesterday")), Error);
    EXPECT_THROW(ds->setValue(QStringLiteral("NoSuchField"), 1), Error);
    ds->cancel();

    // A statement that fails at open throws and leaves the dataset closed.
    Dataset bad(&db());
    bad.setStatement(QStringLiteral("SELECT * FROM \"NoSuchTable\""));
    EXPECT_THROW(bad.open(), Error);
    EXPECT_FALSE(bad.isOpen());
}

// Rows read before the connection closed stay readable; writing them is an error, never a
// statement sent on a closed handle. A closed dataset's text store is an error too.
TEST_P(DatasetTest, WritingAfterItsConnectionClosedIsAnError)
{
    addQuote(QStringLiteral("a"));
    std::unique_ptr<Connection> other = secondConnection();
    Dataset ds(other.get());
    ds.setObjectName(QStringLiteral("adsJob"));
    ds.setStatement(gridStatement());
    ds.open();
    // Rows read before the connection closed stay in the dataset and can still be read.
    other->close();
    EXPECT_EQ(ds.text(0, ds.fieldIndex(kName)), QStringLiteral("a"));

    const std::function<void()> writes[] = {
        [&] {
            ds.append();
            ds.setValue(kName, QStringLiteral("new"));
            ds.post();
        },
        [&] {
            ds.edit();
            ds.setValue(kName, QStringLiteral("changed"));
            ds.post();
        },
    };
    // Each write must throw an error that mentions "not open". cancel() then returns to Browse so
    // the next write can start.
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "a write on a closed connection went through";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("not open"))) << e.text().toStdString();
        }
        ds.cancel();
    }
    // Neither write reached the table.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"JobHeader\"")).toInt(), 1);

    ds.close();
    EXPECT_THROW(ds.utf8(0, 0), Error);
}

// Rows come in as they are computed: a failure after the first rows leaves the dataset
// closed and the connection ready for the next statement.
TEST_P(DatasetTest, AFailureHalfwayThroughTheRowsLeavesTheConnectionUsable)
{
    // The recursive part yields g = 1 to 5.
    const QString rows =
        QStringLiteral("WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < 5) ");
    Dataset ds(&db());
    // Both variants fail on the third row. The server divides by zero at g = 3, and the file
    // engine takes abs of the smallest 64-bit integer, which overflows.
    ds.setStatement(rows + (isServer()
                                ? QStringLiteral("SELECT 10 / (3 - g) AS v FROM n")
                                : QStringLiteral("SELECT CASE WHEN g = 3 THEN abs(-9223372036854775807 - 1) "
                                                 "ELSE g END AS v FROM n")));
    EXPECT_THROW(ds.open(), Error);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.recordCount(), 0);
    // The connection still accepts a write after the failed read.
    addQuote(QStringLiteral("after"));
    ds.setStatement(rows + QStringLiteral("SELECT g FROM n"));
    ds.open();
    EXPECT_EQ(ds.recordCount(), 5);
}

// The one-row system tables have no key: the row is found by what it held.
TEST_P(DatasetTest, TableWithoutKeyIsWrittenByItsOriginalValues)
{
    if (!isServer()) // a date another program wrote with "T" must still match
        db().execute(
            QStringLiteral("UPDATE \"System\" SET \"LastChangedSalesPersonNames\" = '2024-01-05T10:00:00'"));
    Dataset sys(&db());
    sys.setStatement(QStringLiteral("SELECT * FROM \"%1\"").arg(systemTable()));
    sys.open();
    ASSERT_EQ(sys.recordCount(), 1);
    // -1 means the dataset found no key column.
    EXPECT_EQ(sys.keyField(), -1);
    sys.edit();
    sys.setValue(QStringLiteral("ChangeCnt"), sys.value(QStringLiteral("ChangeCnt")).toInt() + 1);
    sys.setValue(QStringLiteral("ExitRequest"), true);
    sys.post();
    // ChangeCnt reads 1 after the read value plus one was posted, so the row located by its old
    // values was updated.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"ChangeCnt\" FROM \"%1\"").arg(systemTable())).toInt(), 1);

    // Another user changed the row meanwhile: it cannot be located any more.
    secondConnection()->execute(QStringLiteral("UPDATE \"%1\" SET \"ChangeCnt\" = 5").arg(systemTable()));
    sys.edit();
    sys.setValue(QStringLiteral("LeaveOn"), true);
    try {
        sys.post();
        FAIL() << "the stale system row was written";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::RowNotLocated);
    }
    sys.cancel();
    sys.refresh();
    sys.edit();
    sys.setValue(QStringLiteral("LeaveOn"), true);
    sys.post();
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT \"LeaveOn\" FROM \"%1\"").arg(systemTable())).toBool());
}

TEST_P(DatasetTest, SignalsWaitWhileControlsAreDisabled)
{
    addQuote(QStringLiteral("a"));
    addQuote(QStringLiteral("b"));
    auto ds = openQuotes();
    Spy resets(ds.get(), &Dataset::reset);
    Spy moves(ds.get(), &Dataset::currentRowChanged);
    Spy changes(ds.get(), &Dataset::rowChanged);
    // Disabling nests: two disables need two enables. Until then no signal is sent, and afterwards
    // a single reset stands in for the held moves, changes and the requery.
    ds->disableControls();
    ds->disableControls();
    ds->next();
    ds->edit();
    ds->setValue(kName, QStringLiteral("b2"));
    ds->post();
    ds->requery();
    ds->enableControls();
    EXPECT_EQ(resets.count() + moves.count() + changes.count(), 0);
    ds->enableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    ds->enableControls(); // unbalanced: ignored
    EXPECT_EQ(resets.count(), 1);
}

// Runs every DatasetTest case once for each engine the fixture provides.
JOV_INSTANTIATE_DB_TEST(DatasetTest);
