/*
 * Tests ReferenceListFile, which opens a Dataset on a list file found in a given folder. A
 * successful open leaves the connection writable and the Dataset open, with no prompt. A failed
 * open returns false and shows one "FILE UNAVAILABLE" prompt naming the folder plus file name.
 * InjectedFailures makes the given file operation on the given path fail while it is in scope.
 */
#include "data/QuoteRulesContextDb.h"
#include "db/Dataset.h"
#include "lists/ReferenceListFile.h"
#include "support/DbFixture.h"
#include "support/InjectedFailures.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jov;

TEST(ReferenceListFile, OpensForWritingOrNamesTheFile)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absolutePath() + '/';
    test::makeSqliteFile(QStringLiteral("Holidays.sql"), folder + "Holidays.mdb");
    test::ScriptedPrompt prompt;
    Connection c;
    Dataset rows(&c);

    // The rules' read-only connection is reopened for writing.
    c.setInfo(ConnectionInfo::sqliteFile(folder + "Holidays.mdb", true));
    c.open();
    ASSERT_TRUE(
        ReferenceListFile::open(c, rows, folder, "Holidays.mdb", QuoteRulesContextDb::holidaysStatement()));
    EXPECT_FALSE(c.info().readOnly);
    EXPECT_TRUE(rows.isOpen());
    EXPECT_TRUE(prompt.shown().empty());

    {
        // The inner scope limits the injected write failure to this one open. The connection is
        // closed first so that open() has to reopen it and meets the failure.
        test::InjectedFailures failures;
        failures.fail(FileAccess::Op::Write, folder + "Holidays.mdb");
        c.close();
        EXPECT_FALSE(ReferenceListFile::open(c, rows, folder, "Holidays.mdb",
                                             QuoteRulesContextDb::holidaysStatement()));
    }
    // No Accounts.mdb was created in this folder, so this open fails and adds the second prompt.
    EXPECT_FALSE(ReferenceListFile::open(c, rows, folder, "Accounts.mdb", "SELECT * FROM \"Accounts\""));
    EXPECT_EQ(prompt.texts(), (QStringList{"The file " + folder + "Holidays.mdb can not be accessed.",
                                           "The file " + folder + "Accounts.mdb can not be accessed."}));
    EXPECT_EQ(prompt.captions(), (QStringList{"FILE UNAVAILABLE", "FILE UNAVAILABLE"}));

    // The folder and file name are joined exactly as given, and the advice follows after a blank
    // CRLF line.
    EXPECT_EQ(ReferenceListFile::unavailableText("//server/jov/", "Accounts.mdb"),
              "The file //server/jov/Accounts.mdb can not be accessed.\r\n\r\nPlease make sure that the file "
              "is not "
              "locked and the folder is shared.");
}
