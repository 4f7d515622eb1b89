/*
 * Checks two schedule rules of the mail code against tables of cases: when a status subscription
 * is due to send, and in which hours the followup check may run. A subscription's answer depends
 * on its send time, its allowed weekdays and when it last sent. A third test pins the exact
 * reminder subject and body texts. Each table row carries its own label, which is streamed into
 * the failure message so a failing row names itself.
 */
#include "mail/FollowupCheck.h"
#include "mail/StatusSubscription.h"

#include <gtest/gtest.h>

using namespace jov;

namespace {

// 2026-12-11 is a Friday.
QDateTime at(int month, int day, int hour, int minute)
{
    // Every case uses the same year, so the month and day alone pick the weekday named in the case
    // labels.
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// Builds a subscription allowed Monday to Friday. The seven flags are indexed from Sunday at 0, as
// the weekend and Wednesday cases below expect.
StatusSubscription weekdays(QTime time, std::optional<QDateTime> lastSent)
{
    StatusSubscription s;
    s.timeToSend = time;
    s.lastSent = lastSent;
    s.days = {false, true, true, true, true, true, false};
    return s;
}

} // namespace

TEST(StatusSubscription, SendTimesAndWeekdays)
{
    const QTime t0730(7, 30);
    StatusSubscription none = weekdays(t0730, std::nullopt);
    // An empty days list allows no weekday, so this subscription is never due whatever its times.
    none.days = {};
    StatusSubscription wednesdays = weekdays(t0730, at(12, 9, 7, 31)); // sent on a Wednesday
    // Only index 3, Wednesday, is allowed. It last sent on the Wednesday before the cases' Friday.
    wednesdays.days = {false, false, false, true, false, false, false};
    StatusSubscription midnight = weekdays(QTime(), std::nullopt);

    struct Case
    {
        const char* what;
        StatusSubscription s;
        QDateTime now;
        bool due;
    } cases[] = {
        {"never sent: not before the time", weekdays(t0730, std::nullopt), at(12, 11, 7, 29), false},
        {"never sent: not at the minute itself", weekdays(t0730, std::nullopt), at(12, 11, 7, 30), false},
        {"never sent: the first tick after it", weekdays(t0730, std::nullopt), at(12, 11, 7, 31), true},
        {"never sent: a day that is not allowed", weekdays(t0730, std::nullopt), at(12, 13, 9, 0), false},
        {"sent today: not again the same day", weekdays(t0730, at(12, 11, 7, 31)), at(12, 11, 23, 59), false},
        {"sent Friday: not Saturday", weekdays(t0730, at(12, 11, 7, 31)), at(12, 12, 8, 0), false},
        {"sent Friday: not Sunday", weekdays(t0730, at(12, 11, 7, 31)), at(12, 13, 8, 0), false},
        {"sent Friday: not Monday before the time", weekdays(t0730, at(12, 11, 7, 31)), at(12, 14, 7, 29),
         false},
        {"sent Friday: Monday at the time", weekdays(t0730, at(12, 11, 7, 31)), at(12, 14, 7, 30), true},
        {"sent long ago: due at once", weekdays(t0730, at(11, 2, 7, 31)), at(12, 11, 6, 0), true},
        {"no day allowed: never sent", none, at(12, 11, 12, 0), false},
        {"no day allowed: sent long ago",
         [&] {
             // Copies the no-day subscription and gives it an old last send, to show that even an
             // overdue send still needs an allowed day.
             auto s = none;
             s.lastSent = at(10, 1, 8, 0);
             return s;
         }(),
         at(12, 11, 12, 0), false},
        {"one day a week: not the day before", wednesdays, at(12, 15, 23, 0), false},
        {"one day a week: the next week's day", wednesdays, at(12, 16, 7, 30), true},
        {"empty time counts as 00:00", midnight, at(12, 11, 0, 1), true},
    };
    // Never sent, a subscription is due only strictly after its minute (07:31, not 07:30). Once
    // sent on an earlier day, it is due from the minute itself, as the Monday 07:30 case shows. A
    // send far in the past makes it due even before the time.
    for (const Case& c : cases)
        EXPECT_EQ(c.s.isDue(c.now), c.due) << c.what;
}

TEST(FollowupCheck, HoursOfTheCheck)
{
    struct Case
    {
        int h, m;
        bool requested;
        bool runs;
    } cases[] = {
        {11, 59, false, false}, {12, 0, false, false}, {12, 1, false, true}, {12, 59, false, true},
        {13, 0, false, false},  {18, 0, false, false}, {18, 1, false, true}, {23, 59, false, true},
        {4, 59, false, true},   {5, 0, false, false},  {10, 0, true, true},
    };
    // The check runs from 12:01 to 12:59 and from 18:01 through midnight to 04:59. The boundary
    // minutes 12:00, 13:00, 18:00 and 05:00 fall outside. A requested check runs outside those
    // hours, as 10:00 shows.
    for (const Case& c : cases)
        EXPECT_EQ(FollowupCheck::withinHours(QTime(c.h, c.m), c.requested), c.runs) << c.h << ":" << c.m;
}

TEST(FollowupCheck, ReminderTexts)
{
    // The date is written month/day with two digits each.
    EXPECT_EQ(FollowupCheck::subject(QDate(2026, 3, 5), QStringLiteral("Acme")),
              QStringLiteral("Followup reminder for JOV (03/05 for Acme)."));
    EXPECT_EQ(FollowupCheck::body(QStringLiteral("555-1234"), QStringLiteral("Acme"), QStringLiteral("Mall"),
                                  QStringLiteral("SAC")),
              QStringLiteral("This is an automated email reminding you that a follow up call at 555-1234 for "
                             "company: Acme for job: Mall billing from SAC is needed."));
    // With an empty phone the surrounding words stay, leaving two spaces between "call" and "for".
    EXPECT_EQ(
        FollowupCheck::body(QString(), QStringLiteral("Acme"), QStringLiteral("Mall"), QStringLiteral("SAC")),
        QStringLiteral("This is an automated email reminding you that a follow up call  for "
                       "company: Acme for job: Mall billing from SAC is needed."));
}
