/*
 * Tests the table model that sits over a Dataset, on a parameterised database fixture. SetUp
 * inserts two rows and opens a dataset on the EmailStatus table, ordered by key. It then builds
 * the model with four chosen columns, the last marked read-only by its third element. Tests read
 * cells and flags by field name through at(). They write through setData, which posts at once, and
 * compare the result with the database through stored(). They follow the model's signals through
 * ModelLog while hooks, dataset moves and a failed post are exercised.
 */
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "support/DbFixture.h"

using namespace jov;

namespace {

// What a view would hear from the model.
struct ModelLog
{
    // Each signal is recorded in arrival order as a word plus the first affected row.
    QStringList events;
    // The lambdas capture this, so the log must stay alive for as long as the model can emit to
    // it.
    explicit ModelLog(QAbstractItemModel* m)
    {
        QObject::connect(m, &QAbstractItemModel::modelReset, m, [this] { events << "reset"; });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, m, [this](const QModelIndex&, int a, int) {
            events << QStringLiteral("inserted %1").arg(a);
        });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, m, [this](const QModelIndex&, int a, int) {
            events << QStringLiteral("removed %1").arg(a);
        });
        // Only the top-left index is logged, so a change spanning several cells appears as one
        // entry for its first row.
        QObject::connect(m, &QAbstractItemModel::dataChanged, m,
                         [this](const QModelIndex& a, const QModelIndex&) {
                             events << QStringLiteral("changed %1").arg(a.row());
                         });
    }
};

} // namespace

// The subscriptions table serves as a small table with texts, a yes/no column and a key.
class DatasetTableModelTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // The base SetUp may skip the test or fail fatally, and going on would use a database that
        // is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both rows are inserted before the dataset opens, so its query already sees them.
        add(QStringLiteral("ann@corvanth.com"), true);
        add(QStringLiteral("bob@corvanth.com"), false);
        ds = std::make_unique<Dataset>(&db());
        ds->setObjectName(QStringLiteral("adsEmailStatus"));
        // Ordering by ID puts the first insert (Send true) at row 0 and the second (Send false) at
        // row 1, which every test relies on.
        ds->setStatement(QStringLiteral("SELECT * FROM \"EmailStatus\" ORDER BY \"ID\""));
        ds->open();
        model = std::make_unique<DatasetTableModel>(ds.get());
        // The order here sets the column numbers Send 0, Email 1, ID 2 and LastSent 3. The
        // trailing true on LastSent makes that column read-only.
        model->setColumns({{QStringLiteral("Send"), QStringLiteral("Send")},
                           {QStringLiteral("Email"), QStringLiteral("E-mail address")},
                           {QStringLiteral("ID"), QStringLiteral("ID")},
                           {QStringLiteral("LastSent"), QStringLiteral("Last sent"), true}});
    }

    // Inserts straight through the connection, not the dataset, and returns the generated key from
    // RETURNING.
    qint64 add(const QString& email, bool send)
    {
        return db()
            .scalar(QStringLiteral(
                        "INSERT INTO \"EmailStatus\" (\"Email\", \"Send\") VALUES (?, ?) RETURNING \"ID\""),
                    {email, send})
            .toLongLong();
    }

    // Reads from the database itself, so a posted value can be told apart from one held only in
    // the dataset. The column name is spliced into the SQL, while the email is bound.
    QVariant stored(const QString& column, const QString& email)
    {
        return db().scalar(
            QStringLiteral("SELECT \"%1\" FROM \"EmailStatus\" WHERE \"Email\" = ?").arg(column), {email});
    }

    // Finds the column by field name each time; the lookup ignores case, since "email" gives 1
    // below.
    QModelIndex at(int row, const QString& field) const { return model->index(row, model->columnOf(field)); }

    std::unique_ptr<Dataset> ds;
    std::unique_ptr<DatasetTableModel> model;
};

TEST_P(DatasetTableModelTest, ShowsTheChosenFieldsWithTheirCaptions)
{
    EXPECT_EQ(model->rowCount(), 2);
    // Only the four chosen columns are shown, and the header comes from the caption rather than
    // the field name.
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "E-mail address");
    EXPECT_EQ(model->columnOf(QStringLiteral("email")), 1);

    EXPECT_EQ(model->data(at(1, "Email")).toString(), "bob@corvanth.com");
    EXPECT_EQ(model->data(at(1, "Email"), Qt::EditRole).toString(), "bob@corvanth.com");
    // A yes/no field is a check box without text.
    EXPECT_FALSE(model->data(at(0, "Send")).isValid());
    // Row 0 was added with true and row 1 with false, so the check states follow insertion order.
    EXPECT_EQ(model->data(at(0, "Send"), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->data(at(1, "Send"), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // EditRole on a yes/no column gives the stored boolean, not a check state.
    EXPECT_EQ(model->data(at(1, "Send"), Qt::EditRole), QVariant(false));
    EXPECT_FALSE(model->data(at(0, "Email"), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model->data(at(0, "LastSent")).isValid()); // null

    EXPECT_TRUE(model->flags(at(0, "Send")) & Qt::ItemIsUserCheckable);
    // A yes/no cell is toggled as a check box, not edited as text, so it is checkable but not
    // editable.
    EXPECT_FALSE(model->flags(at(0, "Send")) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(at(0, "Email")) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(at(0, "ID")) & Qt::ItemIsEditable);       // the database's key
    EXPECT_FALSE(model->flags(at(0, "LastSent")) & Qt::ItemIsEditable); // read-only column
}

TEST_P(DatasetTableModelTest, EditsArePostedAtOnce)
{
    // The log is made before any write, so it sees every signal.
    ModelLog log(model.get());
    std::vector<std::pair<int, QString>> written;
    // valueWritten reports the row and field of each accepted write, which lets the test count
    // posts.
    QObject::connect(model.get(), &DatasetTableModel::valueWritten, model.get(),
                     [&](int row, const QString& field) { written.emplace_back(row, field); });

    EXPECT_TRUE(model->setData(at(1, "Send"), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model->setData(at(0, "Email"), QStringLiteral("anna@corvanth.com")));
    // After both writes the dataset is not editing, so each setData opened and posted its own
    // edit.
    EXPECT_FALSE(ds->isEditing());
    EXPECT_TRUE(stored("Send", "bob@corvanth.com").toBool());
    // The row stored under the new address has the key the dataset holds for row 0, so the update
    // reached that row rather than making a new one.
    EXPECT_EQ(stored("ID", "anna@corvanth.com").toLongLong(), ds->integer(0, ds->keyField()));
    EXPECT_EQ(model->data(at(0, "Email")).toString(), "anna@corvanth.com");
    // Each write gives one dataChanged for its own row, in call order: row 1 first, then row 0.
    EXPECT_EQ(log.events, QStringList({"changed 1", "changed 0"}));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], std::make_pair(1, QStringLiteral("Send")));

    // Writes to the read-only column and to the key return false and emit nothing, so the count
    // stays at two.
    EXPECT_FALSE(model->setData(at(0, "LastSent"), QStringLiteral("2026-01-05")));
    EXPECT_FALSE(model->setData(at(0, "ID"), 77));
    EXPECT_EQ(written.size(), 2u);
}

TEST_P(DatasetTableModelTest, HooksDecideWhatMayBeWritten)
{
    // The editable hook gets a row and a column and here bars only row 0's Email. Its verdict
    // governs flags as well as setData.
    model->setEditableHook(
        [this](int row, int column) { return !(row == 0 && column == model->columnOf("Email")); });
    // The write hook may change the value through its reference before it is stored, and returns
    // false to refuse the write.
    model->setWriteHook([](int, const QString& field, QVariant& value) {
        if (field == QLatin1String("Email"))
            value = value.toString().toLower();
        return value.toString() != QLatin1String("nobody");
    });
    EXPECT_FALSE(model->flags(at(0, "Email")) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(at(0, "Email"), QStringLiteral("x@y")));

    // The hook lowers the mixed-case text, so the row is found under its lower-case form.
    EXPECT_TRUE(model->setData(at(1, "Email"), QStringLiteral("BOB@Corvanth.com")));
    EXPECT_TRUE(stored("ID", "bob@corvanth.com").isValid()); // stored in lower case
    // A refused write returns false and leaves the earlier value in place.
    EXPECT_FALSE(model->setData(at(1, "Email"), QStringLiteral("nobody")));
    EXPECT_EQ(model->data(at(1, "Email")).toString(), "bob@corvanth.com");
}

TEST_P(DatasetTableModelTest, FollowsTheDatasetsRowChanges)
{
    ModelLog log(model.get());
    // Appending and posting through the dataset reaches the model as one rowsInserted at row 2,
    // not as a reset.
    ds->append();
    ds->setValue(QStringLiteral("Email"), QStringLiteral("cy@corvanth.com"));
    ds->post();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->data(at(2, "Email")).toString(), "cy@corvanth.com");

    // Removing row 0 shifts the second address up to row 0.
    ds->setCurrentRow(0);
    ds->remove();
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(at(0, "Email")).toString(), "bob@corvanth.com");

    // A row inserted outside the dataset only shows after requery, and the model meets the requery
    // with a full reset.
    add(QStringLiteral("dee@corvanth.com"), true);
    ds->requery();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(log.events, QStringList({"inserted 2", "removed 0", "reset"}));

    // Once the dataset is closed the model has no rows, and reading a former cell gives an invalid
    // value.
    ds->close();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(model->data(model->index(0, 1)).isValid());
}

// A row another user deleted cannot be written: the error reaches the caller and the dataset
// is not left half-way in an edit that the next move would post again.
TEST_P(DatasetTableModelTest, AFailedPostIsCancelledAndReported)
{
    // The row is deleted in the database only, so the dataset still holds it and the model's post
    // finds no row to update.
    db().execute(QStringLiteral("DELETE FROM \"EmailStatus\" WHERE \"Email\" = ?"), {"bob@corvanth.com"});
    try {
        // Here setData throws instead of returning false, and the catch checks the error kind.
        model->setData(at(1, "Email"), QStringLiteral("gone@corvanth.com"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::RowNotLocated);
    }
    // The failed edit was cancelled, so the cell shows its old value and the next write on another
    // row posts on its own.
    EXPECT_FALSE(ds->isEditing());
    EXPECT_EQ(model->data(at(1, "Email")).toString(), "bob@corvanth.com");
    EXPECT_TRUE(model->setData(at(0, "Email"), QStringLiteral("ann2@corvanth.com")));
}

JOV_INSTANTIATE_DB_TEST(DatasetTableModelTest);
