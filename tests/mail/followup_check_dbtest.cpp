/*
 * Runs the follow-up reminder check against a database fixture, on both a quote file and a server
 * engine, with a fixed clock. The fixture inserts four salespeople with a padded address, an empty
 * one, a name differing only in case, and two addresses in one field; quote() then inserts job
 * headers with optional completed, follow-up and sent times. check() builds a FollowupRequest
 * whose send and show callbacks record into mails and shown, with the send result or exception
 * chosen by sendWorks and sendThrows. Tests read FollowupSent back through sentAt to see which
 * quotes were stamped.
 */
#include "base/Clock.h"
#include "mail/FollowupCheck.h"
#include "mail/Salespeople.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFile>

using namespace jov;

namespace {

// Every date falls in 2026; the hour defaults to midnight.
QDateTime day(int month, int d, int hour = 0)
{
    return QDateTime(QDate(2026, month, d), QTime(hour, 0));
}

class FollowupCheckTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // The base SetUp may skip the engine or fail, and nothing is inserted then.
        if (IsSkipped() || HasFatalFailure())
            return;
        program = QDir(tempDir()).filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(program));
        db().execute(
            QStringLiteral("INSERT INTO \"SalesPeople\" (\"Salesperson\", \"SalespersonEmail\") VALUES "
                           "('Sam', ' sam@example.org '), ('Nobody', ''), ('sam', 'other@example.org'), "
                           "('Two', 'a@example.org; b@example.org')"));
    }

    qint64 quote(std::optional<QDateTime> completed, std::optional<QDateTime> followup,
                 std::optional<QDateTime> sent, const QString& salesperson, const QString& warehouse = "SAC")
    {
        const auto v = [](const std::optional<QDateTime>& d) { return d ? QVariant(*d) : QVariant(); };
        return db()
            .scalar(QStringLiteral(
                        "INSERT INTO \"JobHeader\" (\"QuoteCompleted\", \"QuoteFollowup\", \"FollowupSent\", "
                        "\"FollowupSalesperson\", \"CompanyName\", \"Project Name\", \"Warehouse\", "
                        "\"CustPhone\") VALUES (?, ?, ?, ?, 'Acme', 'Mall', ?, '555-1234') RETURNING \"ID\""),
                    {v(completed), v(followup), v(sent), salesperson, warehouse})
            .toLongLong();
    }

    QVariant sentAt(qint64 id)
    {
        return db().scalar(QStringLiteral("SELECT \"FollowupSent\" FROM \"JobHeader\" WHERE \"ID\"=?"), {id});
    }

    FollowupResult check(bool requested = false)
    {
        FollowupRequest r;
        r.connection = &db();
        r.programFolder = program;
        // On a server the check is limited to location SAC, the default warehouse quote() writes;
        // a quote file passes no location.
        r.location = isServer() ? QStringLiteral("SAC") : QString();
        r.requested = requested;
        r.send = [this](const QString& subject, const QString& body, const QString& to) {
            mails << to + QStringLiteral(" | ") + subject;
            Q_UNUSED(body);
            // The mail is recorded before failing, so a failed attempt still shows in mails.
            if (sendThrows)
                throw std::runtime_error("component failure");
            return sendWorks;
        };
        r.show = [this](const QString& text, const QString& caption) {
            shown << caption + QStringLiteral(": ") + text;
        };
        return FollowupCheck::run(r);
    }

    QString program;
    QStringList mails;
    QStringList shown;
    bool sendWorks = true;
    bool sendThrows = false;
};

// A separate fixture so these tests are instantiated only for the server engine.
class ServerFollowupCheckTest : public FollowupCheckTest
{
};

} // namespace

TEST_P(FollowupCheckTest, DueRemindersAreSentOnceAndMovingTheDateRearmsThem)
{
    const qint64 today = quote(day(12, 1), day(12, 11, 9), std::nullopt, "Sam");
    const qint64 notCompleted = quote(std::nullopt, day(12, 10), std::nullopt, "Sam");
    const qint64 tomorrow = quote(day(12, 1), day(12, 12), std::nullopt, "Sam");
    const qint64 noAddress = quote(day(12, 1), day(12, 10), std::nullopt, "Nobody");
    const qint64 unknown = quote(day(12, 1), day(12, 10), std::nullopt, "Zed");
    const qint64 reminded = quote(day(12, 1), day(12, 1), day(12, 2), "Sam");
    const qint64 moved = quote(day(12, 1), day(12, 10), day(12, 5), "Sam");
    const qint64 noSalesperson = quote(day(12, 1), day(12, 10), std::nullopt, QString());
    const qint64 twoAddresses = quote(day(12, 1), day(12, 10), std::nullopt, "Two");

    // At 12:30 on 12/11, the quote due 09:00 that day and the one due 12/10 whose last reminder on
    // 12/5 came before that date get reminders; the one due 12/12 and the incomplete one do not.
    FixedClock clock(day(12, 11, 12).addSecs(30 * 60)); // 12:30
    FollowupResult r = check();
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.sent, 2) << r.lines.join('\n').toStdString() << r.error.toStdString();
    EXPECT_EQ(r.withoutAddress, 4); // no address, an unknown name, no name, no valid address
    EXPECT_EQ(mails,
              (QStringList{QStringLiteral("sam@example.org | Followup reminder for JOV (12/11 for Acme)."),
                           QStringLiteral("sam@example.org | Followup reminder for JOV (12/10 for Acme).")}));
    // Stamped with the clock's time; the quotes not sent stay null, and the earlier stamp of
    // reminded is unchanged.
    EXPECT_EQ(sentAt(today).toDateTime(), Clock::now());
    EXPECT_EQ(sentAt(moved).toDateTime(), Clock::now());
    for (qint64 id : {notCompleted, tomorrow, noAddress, unknown, noSalesperson, twoAddresses})
        EXPECT_TRUE(sentAt(id).isNull()) << id;
    EXPECT_EQ(sentAt(reminded).toDateTime(), day(12, 2));

    // No second reminder; the quotes without an address are looked at again.
    mails.clear();
    r = check();
    EXPECT_EQ(r.sent, 0);
    EXPECT_EQ(r.withoutAddress, 4); // no address, an unknown name, no name, no valid address
    EXPECT_TRUE(mails.isEmpty());

    // The follow-up date moved past the last reminder: a new one once that date has come.
    db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"QuoteFollowup\"=? WHERE \"ID\"=?"),
                 {day(12, 14), today});
    EXPECT_EQ(check().sent, 0);
    // At 19:00 on 12/14 both today and tomorrow are due.
    Clock::setFixed(day(12, 14, 19));
    EXPECT_EQ(check().sent, 2); // and "tomorrow" has come too
}

TEST_P(FollowupCheckTest, HoursAndMarkerFiles)
{
    const qint64 id = quote(day(12, 1), day(12, 10), std::nullopt, "Sam");
    // At 10:00 the plain check is expected not to run, while a requested one still sends the
    // reminder.
    FixedClock clock(day(12, 11, 10));
    EXPECT_FALSE(check().ran);
    EXPECT_EQ(check(true).sent, 1);

    // FollowupSent is cleared so the quote is due again for the marker file cases at 20:00.
    db().execute(QStringLiteral("UPDATE \"JobHeader\" SET \"FollowupSent\"=NULL"));
    Clock::setFixed(day(12, 11, 20));
    const auto touch = [this](const char* name) {
        QFile f(QDir(program).filePath(QLatin1String(name)));
        return f.open(QIODevice::WriteOnly);
    };
    // Either marker file in the program folder stops the check from running; each is removed
    // before the next.
    for (const char* name : {"Tamix.xxx", "EmailCapture.xxx"}) {
        ASSERT_TRUE(touch(name));
        EXPECT_FALSE(check().ran) << name;
        ASSERT_TRUE(QFile::remove(QDir(program).filePath(QLatin1String(name))));
    }

    // Shown on screen at every check instead of being sent, and never stamped.
    ASSERT_TRUE(touch("SkipEmailing.xxx"));
    mails.clear();
    EXPECT_EQ(check().shown, 1);
    EXPECT_EQ(check().shown, 1);
    // Each entry is the caption, a colon and the text, so the caption here is " for Acme" and the
    // text names the address.
    EXPECT_EQ(shown, QStringList(2, QStringLiteral(" for Acme: Email to sam@example.org")));
    EXPECT_TRUE(mails.isEmpty());
    EXPECT_TRUE(sentAt(id).isNull());
}

TEST_P(FollowupCheckTest, AFailedReminderStopsTheCheckWithoutStamping)
{
    const qint64 first = quote(day(12, 1), day(12, 10), std::nullopt, "Sam");
    const qint64 second = quote(day(12, 1), day(12, 10), std::nullopt, "Sam");
    FixedClock clock(day(12, 11, 20));
    // A send returning false, then one throwing: each run stops after the first mail, the check
    // reports failed, and neither quote is stamped.
    sendWorks = false;
    FollowupResult r = check();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(mails.size(), 1);
    sendThrows = true;
    r = check();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(mails.size(), 2);
    EXPECT_TRUE(sentAt(first).isNull());
    EXPECT_TRUE(sentAt(second).isNull());
}

// A quote file holds one location; a server holds several.
TEST_P(ServerFollowupCheckTest, OnlyTheLocationsQuotes)
{
    // A quote for warehouse OTH lies outside the SAC location, so no reminder goes out.
    quote(day(12, 1), day(12, 10), std::nullopt, "Sam", "OTH");
    FixedClock clock(day(12, 11, 20));
    EXPECT_EQ(check().sent, 0);
}

TEST_P(FollowupCheckTest, SalespeopleList)
{
    // The lookup is case-sensitive, Sam and sam giving different addresses, and Sam's padded
    // address comes back trimmed; an empty or missing entry gives an empty string.
    EXPECT_EQ(Salespeople::lookup(db(), QStringLiteral("Sam")), QStringLiteral("sam@example.org"));
    EXPECT_EQ(Salespeople::lookup(db(), QStringLiteral("sam")), QStringLiteral("other@example.org"));
    EXPECT_EQ(Salespeople::lookup(db(), QStringLiteral("Nobody")), QString());
    EXPECT_EQ(Salespeople::lookup(db(), QStringLiteral("Zed")), QString());
    // add inserts a row named New and returns its ID; remove brings the count back to the four set
    // up.
    const qint64 id = Salespeople::add(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"Salesperson\" FROM \"SalesPeople\" WHERE \"ID\"=?"), {id})
                  .toString(),
              QStringLiteral("New"));
    Salespeople::remove(db(), id);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"SalesPeople\"")).toInt(), 4);

    FixedClock clock(day(12, 11, 9));
    Salespeople::stampNamesChanged(db());
    // The System stamp is checked only on a quote file.
    if (!isServer()) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"LastChangedSalesPersonNames\" FROM \"System\""))
                      .toDateTime(),
                  day(12, 11, 9));
    }
}

JOV_INSTANTIATE_DB_TEST(FollowupCheckTest);
JOV_INSTANTIATE_SERVER_DB_TEST(ServerFollowupCheckTest);
