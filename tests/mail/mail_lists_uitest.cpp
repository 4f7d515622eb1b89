// The subscriptions window and the salespeople window over a quote file: adding, refusing an
// address without an at sign, deleting with the confirmation, and what the caller is told.
#include "db/Dataset.h"
#include "mail/ui/MailListGrid.h"
#include "mail/ui/TfrmEmailStatus.h"
#include "mail/ui/TfrmSalespeople.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace jov;

TEST(EmailStatusWindow, AddsRefusesAnAddressWithoutAtSignAndDeletesAfterAsking)
{
    // Each test works on its own copy of the database file, so rows added or deleted here do not
    // carry over.
    auto file = test::ScratchDatabase::sqliteCopy();
    auto c = file->connect();
    // Records the text of each message box the windows show and answers with what answer() set, so
    // the confirmations run without a user.
    test::ScriptedPrompt prompts;
    TfrmEmailStatus::Options options;
    options.thisComputer = true;
    options.daysBack = 7;
    TfrmEmailStatus window(c.get(), options, {});
    EXPECT_EQ(window.lblPanel->text(), QStringLiteral("Emails to send Undetermined Win report to"));
    EXPECT_EQ(window.chkThisComputer->text(), QStringLiteral("This computer will send these emails"));
    EXPECT_EQ(window.btnCreatePDF->toolTip(), QStringLiteral("Press here to  create a sample PDF"));

    // A new row starts with Send checked, Sun unchecked and Mon checked. Column 10, Last Sent,
    // cannot be edited in the grid.
    window.btnAdd->click();
    ASSERT_EQ(window.rows().recordCount(), 1);
    QAbstractItemModel* model = window.grdEmails->model();
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Time To Send"));
    EXPECT_EQ(model->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Last Sent"));
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);   // Send
    EXPECT_EQ(model->index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Unchecked); // Sun
    EXPECT_EQ(model->index(0, 4).data(Qt::CheckStateRole).toInt(), Qt::Checked);   // Mon
    EXPECT_FALSE(model->flags(model->index(0, 10)) & Qt::ItemIsEditable);

    // An address without an at sign is refused: setData returns false, and the message quotes the
    // address between CR LF breaks.
    EXPECT_FALSE(model->setData(model->index(0, 1), QStringLiteral("boss.example.org")));
    EXPECT_EQ(
        prompts.texts().value(0),
        QStringLiteral("Invalid Email address\r\n  boss.example.org\r\nUse Escape to abandon changes."));
    // Surrounding spaces are trimmed before the value is stored, as the query on the table shows.
    EXPECT_TRUE(model->setData(model->index(0, 1), QStringLiteral(" boss@example.org ")));
    EXPECT_EQ(c->scalar("SELECT \"Email\" FROM \"EmailStatus\"").toString(),
              QStringLiteral("boss@example.org"));

    prompts.clear();
    // Delete works on the current row, so a cell of row 0 is made current first.
    window.grdEmails->setCurrentIndex(model->index(0, 1));
    // Answering No keeps the row; the same click answered Yes removes it.
    prompts.answer(Answer::No);
    window.btnDelete->click();
    EXPECT_EQ(prompts.texts().value(0),
              QStringLiteral("Are you sure you want to remove Email: \"boss@example.org\" from the table?"));
    EXPECT_EQ(window.rows().recordCount(), 1);
    prompts.answer(Answer::Yes);
    window.btnDelete->click();
    EXPECT_EQ(window.rows().recordCount(), 0);
    prompts.clear();
    window.btnDelete->click(); // nothing left: nothing asked
    EXPECT_TRUE(prompts.texts().isEmpty());

    // A days-back text of 0 is not taken: options() then reports 14, neither the 0 typed nor the 7
    // passed in.
    window.edtUndetWinDaysBack->setText(QStringLiteral("0"));
    EXPECT_EQ(window.options().daysBack, 14);
    EXPECT_TRUE(window.options().thisComputer);
}

TEST(SalespeopleWindow, TellsWhetherNamesOrOnlyAddressesChanged)
{
    auto file = test::ScratchDatabase::sqliteCopy();
    auto c = file->connect();
    c->execute("INSERT INTO \"SalesPeople\" (\"Salesperson\", \"SalespersonEmail\") VALUES ('Sam', "
               "'sam@example.org')");
    test::ScriptedPrompt prompts;
    {
        // Each window lives in its own block, so it is destroyed before the next one reads the
        // table anew.
        TfrmSalespeople window(c.get());
        QAbstractItemModel* model = window.grdSalespeople->model();
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Email"));
        // Changing only the address sets changed() but not namesChanged(), and the trimmed address
        // is written to the table at once.
        EXPECT_TRUE(model->setData(model->index(0, 1), QStringLiteral(" sam@new.example.org ")));
        EXPECT_TRUE(window.changed());
        EXPECT_FALSE(window.namesChanged());
        EXPECT_EQ(c->scalar("SELECT \"SalespersonEmail\" FROM \"SalesPeople\"").toString(),
                  QStringLiteral("sam@new.example.org"));
    }
    {
        TfrmSalespeople window(c.get());
        // add() appends a row named New, which counts as a change of names. removeCurrent then
        // asks about it by that name.
        window.add();
        EXPECT_EQ(window.rows().recordCount(), 2);
        EXPECT_TRUE(window.namesChanged());
        EXPECT_EQ(window.rows().value("Salesperson").toString(), QStringLiteral("New"));
        prompts.answer(Answer::Yes);
        window.removeCurrent();
        EXPECT_EQ(prompts.texts().value(0),
                  QStringLiteral("Are you sure you want to remove: \"New\" from the table?"));
        EXPECT_EQ(window.rows().recordCount(), 1);
    }
    c->execute("DELETE FROM \"SalesPeople\"");
    // With no rows, removeCurrent asks nothing and the window reports no change.
    TfrmSalespeople empty(c.get());
    prompts.clear();
    empty.removeCurrent();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_FALSE(empty.changed());
}
