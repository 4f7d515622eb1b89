/*
 * Table-tests the text and value conversions: leading integers, numbers with fractions, and dates
 * in several forms and locales. It also covers the readers for text, integers, money and day
 * numbers, and the empty-date and date-key rules. Each Case picks a Rule, and apply() sends its
 * input to the matching function in the case's locale. Results are compared as doubles when the
 * expected value is a double, and as text otherwise.
 */
#include "base/Clock.h"
#include "base/DayNumber.h"
#include "base/TextConversion.h"
#include "base/ValueReader.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

using namespace jov;

namespace {

enum class Rule { LeadingInteger, Number, Date, Text, Integer, IntegerText, Money, DayNumber };

struct Case
{
    Rule rule;
    QVariant input;
    QVariant expected;
    // Cases that give no locale are read as US English.
    const char* locale = "en_US";
};

// Serves as today for dates given without a year or that cannot be read.
const QDate kToday(2025, 6, 10);

QVariant apply(const Case& c)
{
    const QLocale locale(QString::fromLatin1(c.locale));
    switch (c.rule) {
    case Rule::LeadingInteger:
        return convert::leadingInteger(c.input.toString());
    case Rule::Number:
        return convert::numberFromText(c.input.toString());
    case Rule::Date:
        return convert::dateFromText(c.input.toString(), locale);
    case Rule::Text:
        return values::asText(c.input);
    case Rule::Integer:
        return values::asInteger(c.input);
    case Rule::IntegerText:
        return values::asIntegerText(c.input);
    case Rule::Money:
        return values::asMoneyText(c.input, locale);
    case Rule::DayNumber:
        return values::asDate(c.input, locale);
    }
    return {};
}

// Dates print as ISO text, so a date and its expected value compare as strings.
QString show(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
}

TEST(Conversion, TextsTypedByUsersAndReadFromFiles)
{
    // Lives for the whole table; the cases with no year or unreadable text expect kToday's year or
    // kToday itself.
    const FixedClock clock(QDateTime(kToday, QTime(9, 30)));
    // A null QString variant, unlike an empty string, stands for a missing value.
    const QVariant null = QVariant(QMetaType::fromType<QString>());
    using R = Rule;
    const Case cases[] = {
        // Leading integer.
        {R::LeadingInteger, "12AB", 12},
        {R::LeadingInteger, "-5x", -5},
        {R::LeadingInteger, "A12", 0},
        {R::LeadingInteger, "7.9", 7},
        {R::LeadingInteger, "  42 ", 42},
        {R::LeadingInteger, "-", 0},
        {R::LeadingInteger, "99999999999", 9}, // too long: the first digit alone
        // Number from text.
        {R::Number, "3 1/2", 3.5},
        {R::Number, "1/4", 0.25},
        {R::Number, "5/0", 5.0},
        {R::Number, "12/25/2014", 12.0},
        {R::Number, "12.5.3", 12.5},
        {R::Number, "", 0.0},
        {R::Number, ".75", 0.75},
        {R::Number, "12.", 12.0},
        {R::Number, "-5", -5.0},
        {R::Number, "-3 1/2", -3.5},
        {R::Number, "7/", 7.0},
        {R::Number, "3 1/0", 3.0},
        {R::Number, "$5", 0.0},
        {R::Number, "-x", 0.0},
        {R::Number, "1/2345/6", 1.0 / 234}, // second "/" far enough: divide by what lies between
        // Date from text.
        {R::Date, "12/25/2014", QDate(2014, 12, 25)},
        {R::Date, "01-15-2014", QDate(2014, 1, 15)},
        {R::Date, "3.7.14", QDate(2014, 3, 7)},
        {R::Date, "1/15/14 10:30 AM", QDate(2014, 1, 15)},
        {R::Date, "3/7", QDate(2025, 3, 7)},
        {R::Date, "122514", QDate(2014, 12, 25)},
        {R::Date, "January 15", QDate(2025, 1, 15)},
        {R::Date, "March 7, 2014", QDate(2014, 3, 7)},
        {R::Date, "someday", kToday},
        {R::Date, "", QDate()},
        {R::Date, "15.01.2014", QDate(2014, 1, 15), "de_DE"},
        // Value readers.
        {R::Text, "  Smith & Sons  ", "Smith & Sons"},
        {R::Text, null, ""},
        {R::Integer, "abc", 0},
        {R::Integer, 7.6, 8},
        {R::Integer, null, 0},
        {R::IntegerText, null, "0"},
        {R::Money, 1234567.4, "1,234,567"},
        {R::Money, "n/a", "0"},
        {R::DayNumber, null, days::kEmptyDate},
        {R::DayNumber, "12:00:00 AM", days::kEmptyDate},
        {R::DayNumber, "12:00:00 PM", days::kEmptyDate},
        {R::DayNumber, "2014-01-15 12:00:00", days::fromDate(QDate(2014, 1, 15)) + 0.5},
        {R::DayNumber, "1/15/2014", days::fromDate(QDate(2014, 1, 15))},
        {R::DayNumber, QDate(1900, 1, 1), 2.0},
    };
    for (const Case& c : cases) {
        const QVariant got = apply(c);
        SCOPED_TRACE(show(c.input).toStdString() + " [" + c.locale + "]");
        // EXPECT_DOUBLE_EQ allows for rounding in results such as 1.0 / 234.
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(got.toDouble(), c.expected.toDouble());
        else
            EXPECT_EQ(show(got).toStdString(), show(c.expected).toStdString());
    }
}

TEST(Conversion, EmptyDatesAndDateKeys)
{
    EXPECT_TRUE(values::isEmptyDate(days::kEmptyDate));
    // Day numbers below 2.0 count as empty, so 1.99 is empty and 2.0 is not.
    EXPECT_TRUE(values::isEmptyDate(1.99));
    EXPECT_FALSE(values::isEmptyDate(2.0));
    EXPECT_TRUE(values::isEmptyDate(QVariant()));
    // The key is the date's year, month and day digits run together, so keys order like dates; an
    // invalid or empty date gives 0.
    EXPECT_EQ(convert::dateKey(QDate(2014, 3, 7)), 20140307);
    EXPECT_EQ(convert::dateKey(QDate()), 0);
    EXPECT_EQ(convert::dateKey(days::kEmptyDate), 0);
    // The time fraction is dropped, so 0.75 of a day still keys to the same date.
    EXPECT_EQ(convert::dateKey(days::fromDate(QDate(1999, 12, 31)) + 0.75), 19991231);
    EXPECT_LT(convert::dateKey(QDate(2014, 12, 31)), convert::dateKey(QDate(2015, 1, 1)));
}

} // namespace
