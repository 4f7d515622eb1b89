// Hostile quotes merged from another quote file and copied between a quote file and a server.
#include "data/QuoteRulesContext.h"
#include "db/Connection.h"
#include "exchange/MergeImport.h"
#include "exchange/MergeReview.h"
#include "exchange/SqlImport.h"
#include "support/DbFixture.h"
#include "support/HostileQuotes.h"

#include <QDir>
#include <QFile>

using namespace jov;
using test::HostileQuotes;

namespace {

// The differences apart from the money columns, whose range differs between a quote file and
// a server.
QStringList withoutMoney(const QStringList& differences)
{
    QStringList out;
    for (const QString& d : differences)
        if (!d.contains(QLatin1String("/QFab")) && !d.contains(QLatin1String("/QLoose")))
            out << d;
    return out;
}

} // namespace

class HostileMergeTest : public test::DbTest
{
};

TEST_P(HostileMergeTest, MergedQuotesKeepTheirTextsAndTheLogKeepsOneLineEach)
{
    const QString otherPath = QDir(tempDir()).filePath(QStringLiteral("JOVother.mdb"));
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), otherPath);
    Connection other(QStringLiteral("other"));
    other.setInfo(ConnectionInfo::sqliteFile(otherPath));
    other.open();
    HostileQuotes::write(other, QStringLiteral("0053"));
    const int count = int(HostileQuotes::quotes(false, QString()).size());

    EXPECT_EQ(MergeReview::run(db(), isServer() ? QStringLiteral("0053") : QString(), other).adds, count);
    test::PlainRulesContext rules;
    MergeImport::Options o;
    o.otherPath = otherPath;
    o.warehouse = isServer() ? QStringLiteral("0053") : QString();
    o.dataFolder = isServer() ? tempDir() : scratch().folder();
    o.reviewed = QDateTime(QDate(2026, 3, 15), QTime(9, 30));
    o.now = QDateTime(QDate(2026, 3, 15), QTime(9, 41));
    o.rules = &rules;
    const MergeImport::Result r = MergeImport::run(db(), o);
    ASSERT_TRUE(r.ok) << r.message.toStdString();

    // The server's money columns cannot hold the quote file's largest figures: those two quotes
    // fail alone and the rest are added.
    const QStringList lost =
        isServer() ? QStringList{QStringLiteral("first: 0 rows"), QStringLiteral("last: 0 rows")}
                   : QStringList();
    EXPECT_EQ(r.failed, lost.size());
    EXPECT_EQ(r.adds, count - lost.size());
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(db())), HostileQuotes::lines(lost));
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(db())), "");
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(other)), "") << "the other file is only marked";

    QFile log(r.logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One line per quote: no break of a text starts a line of its own, no character is cut in half.
    const QByteArray bytes = log.readAll();
    const QString text = QString::fromUtf8(bytes);
    EXPECT_EQ(text.toUtf8(), bytes) << "valid UTF-8";
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter) || text.contains(QLatin1Char('\r')));
    int adds = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        adds += line.startsWith(QLatin1String("Add "));
        // A character cut in half is written as "?"; only the quotes text holds one itself.
        EXPECT_TRUE(!line.contains(QLatin1Char('?')) || line.contains(QLatin1String("O'Brien")))
            << line.toStdString();
        EXPECT_TRUE(line.isEmpty() || line.startsWith(QLatin1String("Add ")) ||
                    line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1String("Alterations")) ||
                    line.startsWith(QLatin1String("Totals")))
            << line.toStdString();
    }
    EXPECT_EQ(adds, r.adds);
}

JOV_INSTANTIATE_DB_TEST(HostileMergeTest);

// The copy runs between a quote file and a server, so it needs both.
TEST(HostileSqlImport, QuotesCrossToTheServerAndBackExactly)
{
    const auto pg = test::PgServer::fromEnvironment();
    if (!pg) {
        if (test::PgServer::required())
            FAIL() << "no PostgreSQL server for the test";
        GTEST_SKIP() << "no PostgreSQL server";
    }
    auto serverDb = test::ScratchDatabase::postgres(*pg);
    auto server = serverDb->connect(QStringLiteral("server"));
    auto fileDb = test::ScratchDatabase::sqliteCopy();
    auto file = fileDb->connect(QStringLiteral("file"));
    HostileQuotes::write(*file, QStringLiteral("0053"));
    const QString path = fileDb->info().filePath;
    file->close();

    // Figures beyond the server's columns: those two quotes are skipped, the others copied.
    const SqlImport::Outcome first = SqlImport::toServer(path, *server);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.rowsSkipped, 2);
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(*server)), "first: 0 rows\nlast: 0 rows");

    // Within them they follow; every text and date arrives as it is.
    file->open();
    file->execute(
        QStringLiteral("UPDATE \"JobHeader\" SET \"QFabCost\" = ?, \"QFabSell\" = ?, \"QLooseCost\" = ?, "
                       "\"QLooseSell\" = ? WHERE \"QFabCost\" < -1e8"),
        {-9999999.99, -9999999.99, -9999999.99, -9999999.99});
    file->execute(
        QStringLiteral("UPDATE \"JobHeader\" SET \"QFabCost\" = ?, \"QFabSell\" = ?, \"QLooseCost\" = ?, "
                       "\"QLooseSell\" = ? WHERE \"QFabCost\" > 1e8"),
        {9999999.99, 9999999.99, 9999999.99, 9999999.99});
    file->close();
    const SqlImport::Outcome to = SqlImport::toServer(path, *server);
    ASSERT_TRUE(to.ok) << to.message.toStdString();
    EXPECT_EQ(to.quotesAdded, 2);
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::differences(*server)), "");
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(*server)), "");

    // And back into an empty quote file.
    auto backDb = test::ScratchDatabase::sqliteCopy();
    const SqlImport::Outcome back = SqlImport::fromServer(*server, backDb->info().filePath, false);
    ASSERT_TRUE(back.ok) << back.message.toStdString();
    auto backFile = backDb->connect(QStringLiteral("back"));
    EXPECT_EQ(HostileQuotes::lines(withoutMoney(HostileQuotes::differences(*backFile))), "");
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(*backFile)), "");
}
