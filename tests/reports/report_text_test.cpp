/*
 * Checks the text helpers the reports print with, the header breaker and the date filter rewrite,
 * each against fixed inputs and expected strings. Margins, won shares, numbers and currency come
 * from ReportText, and dates are checked in two short forms. ReportLayout::breakHeader splits a
 * caption into a fixed count of lines, and jetDateRule turns quoted date literals into whole-day
 * comparisons.
 */
#include "reports/ReportFilter.h"
#include "reports/ReportLayout.h"
#include "reports/ReportText.h"

#include <gtest/gtest.h>

using namespace jov;

TEST(ReportText, MarginsAndWonShare)
{
    EXPECT_EQ(ReportText::margin(0, 0), QStringLiteral("0%"));
    // Going by the numbers, the margin is (second - first) / second: (1000 - 800) / 1000 gives
    // 20.0%, and (400 - 500) / 400 gives -25.0%.
    EXPECT_EQ(ReportText::margin(800, 1000), QStringLiteral("20.0%"));
    // A margin of exactly zero, and a zero second value, both print a bare "0%" with no decimal
    // place.
    EXPECT_EQ(ReportText::margin(1000, 1000), QStringLiteral("0%"));
    EXPECT_EQ(ReportText::margin(500, 400), QStringLiteral("-25.0%"));
    // Each won share is right-aligned to four characters, so 0 of 3 prints as two blanks and then
    // "0%".
    const struct
    {
        qint64 won, decided;
        const char* text;
    } cases[] = {{2, 5, " 40%"}, {0, 3, "  0%"}, {1, 8, " 12%"},
                 {5, 8, " 62%"}, {3, 8, " 38%"}, {1, 1, "100%"}};
    // 1/8 = 12.5 and 5/8 = 62.5 go to the even neighbour.
    for (const auto& c : cases)
        EXPECT_EQ(ReportText::wonPercent(c.won, c.decided), QLatin1String(c.text))
            << c.won << "/" << c.decided;
    EXPECT_EQ(ReportText::number(1234567.5, 2), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(ReportText::number(-999, 0), QStringLiteral("-999"));
    // The minus sign comes before the dollar sign, and cents always show two digits.
    EXPECT_EQ(ReportText::currency(-1234.5), QStringLiteral("-$1,234.50"));
}

TEST(ReportText, DatesAsTheReportsPrintThem)
{
    // Years below 1000 keep four digits in the short date, and an invalid QDate gives empty text
    // in both forms.
    const struct
    {
        QDate date;
        const char* monthDay;
        const char* shortDate;
    } cases[] = {{QDate(2026, 3, 7), "03/07", "3/7/2026"},
                 {QDate(1999, 12, 31), "12/31", "12/31/1999"},
                 {QDate(987, 1, 2), "01/02", "1/2/0987"},
                 {QDate(), "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReportText::monthDay(c.date), QLatin1String(c.monthDay)) << c.shortDate;
        EXPECT_EQ(ReportText::shortDate(c.date), QLatin1String(c.shortDate)) << c.shortDate;
        // shortDate must match Qt's own "M/d/yyyy" formatting for every case, the invalid date
        // included.
        EXPECT_EQ(ReportText::shortDate(c.date), c.date.toString(QStringLiteral("M/d/yyyy")));
    }
}

TEST(ReportText, HeaderBreaksOverLines)
{
    // Line 0 is the bottom line; the start of a long caption moves up.
    EXPECT_EQ(ReportLayout::breakHeader(QStringLiteral("Win Bid Differential"), 0.5, 16, 4),
              (QStringList{QStringLiteral("Differential"), QStringLiteral("Win Bid"), QString(), QString()}));
    // With 0.25 in place of 0.5, "Win Bid" no longer stays together, so each word goes on its own
    // line above "Differential".
    EXPECT_EQ(ReportLayout::breakHeader(QStringLiteral("Win Bid Differential"), 0.25, 16, 4),
              (QStringList{QStringLiteral("Differential"), QStringLiteral("Bid"), QStringLiteral("Win"),
                           QString()}));
    // The returned list always holds the requested number of lines, and unused upper lines are
    // empty strings.
    EXPECT_EQ(ReportLayout::breakHeader(QStringLiteral("Listing Comp By"), 0.5, 12, 4),
              (QStringList{QStringLiteral("Comp By"), QStringLiteral("Listing"), QString(), QString()}));
    // A caption that fits, or one line only, stays whole.
    EXPECT_EQ(ReportLayout::breakHeader(QStringLiteral("Fab %"), 0.5, 12, 4).first(),
              QStringLiteral("Fab %"));
    // With a single line allowed, the whole caption is returned in a one-element list, even when
    // it is long.
    EXPECT_EQ(ReportLayout::breakHeader(QStringLiteral("Win Bid Differential"), 0.5, 12, 1),
              QStringList{QStringLiteral("Win Bid Differential")});
    // No blank: nothing to break at.
    EXPECT_EQ(ReportLayout::breakHeader(QStringLiteral("Differential"), 0.2, 12, 3).first(),
              QStringLiteral("Differential"));
}

// Each quoted date literal becomes a day number, and the column it is compared with is wrapped in
// Int() so the time of day is ignored.
TEST(ReportFilter, JetDateRuleRewritesEveryDateComparison)
{
    EXPECT_EQ(jetDateRule(QStringLiteral("QuoteCompleted > '01/15/2024'")),
              QStringLiteral("Int(QuoteCompleted) > 45306"));
    EXPECT_EQ(jetDateRule(
                  QStringLiteral("(QuoteBranchRecdDate >= '03/01/2026') AND (FollowupSent < '03/20/2026')")),
              QStringLiteral("(Int(QuoteBranchRecdDate) >= 46082) AND (Int(FollowupSent) < 46101)"));
    // A quoted string that is not a date stays as it is.
    EXPECT_EQ(jetDateRule(QStringLiteral("CompanyName = 'Acme'")), QStringLiteral("CompanyName = 'Acme'"));
}
