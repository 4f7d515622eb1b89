/*
 * Checks the daily code that AccessCode derives from an installation key. The code must have four
 * digits, change each day and stay fixed within a day, and checking must accept only the given
 * day's code.
 */
#include "base/AccessCode.h"
#include "base/InstallSettings.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace jov;

TEST(AccessCode, FourDigitsNeverRepeatedOnTheNextDayAcrossYears)
{
    const AccessCode code(InstallSettings::defaults().accessCodeKey);
    const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    QString previous;
    // Three years, including a leap day and two year ends.
    for (QDate d(2023, 12, 1); d <= QDate(2026, 1, 31); d = d.addDays(1)) {
        const QString today = code.forDate(d);
        ASSERT_TRUE(fourDigits.match(today).hasMatch()) << today.toStdString();
        ASSERT_NE(today, previous) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(today, code.forDate(d)); // the same all day
        previous = today;
    }
}

TEST(AccessCode, CheckAcceptsOnlyTodaysCode)
{
    const AccessCode code(QStringLiteral("installation secret"));
    const QDate day(2014, 3, 12);
    EXPECT_TRUE(code.isValid(code.forDate(day), day));
    // Spaces around an entered code are ignored when checking.
    EXPECT_TRUE(code.isValid(QStringLiteral(" ") + code.forDate(day) + QStringLiteral(" "), day));
    EXPECT_FALSE(code.isValid(code.forDate(day.addDays(1)), day));
    EXPECT_FALSE(code.isValid(QString(), day));
    // Another installation's secret gives other codes.
    const AccessCode other(QStringLiteral("another secret"));
    int same = 0;
    // Two keys may agree on a four-digit code by chance, so fewer than 3 matches in 30 days
    // passes.
    for (int i = 0; i < 30; ++i)
        same += other.forDate(day.addDays(i)) == code.forDate(day.addDays(i));
    EXPECT_LT(same, 3);
}
