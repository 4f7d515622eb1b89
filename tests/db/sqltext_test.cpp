/*
 * Tests the SQL text helpers without a database: numbering '?' marks as $n, counting them,
 * splitting scripts, and finding a query's base table. Each test loops over a table of cases and
 * streams the SQL into failure messages, so a failing case names itself. The cases put '?', ';'
 * and FROM inside quoted texts, identifiers, comments and dollar-quoted strings to show that only
 * top-level occurrences count.
 */
#include "db/SqlText.h"

#include <gtest/gtest.h>

using jov::SqlText;

TEST(SqlText, NumbersOnlyParameterMarksOutsideTextsIdentifiersAndComments)
{
    struct Case
    {
        const char* sql;
        const char* numbered;
        int count;
    };
    // Marks inside quotes, brackets, E-strings with backslash escapes, line and nested block
    // comments, and $tag$ quotes are left alone. Only bare marks are numbered, from $1 upward.
    const Case cases[] = {
        {"SELECT * FROM t WHERE a = ? AND b = ?", "SELECT * FROM t WHERE a = $1 AND b = $2", 2},
        {"SELECT '?', \"col?\", [x?] FROM t WHERE a = ?", "SELECT '?', \"col?\", [x?] FROM t WHERE a = $1",
         1},
        {"SELECT 'it''s ?' , ?", "SELECT 'it''s ?' , $1", 1},
        {"SELECT E'back\\' ?' , ?", "SELECT E'back\\' ?' , $1", 1},
        {"SELECT ? -- what?\n, ?", "SELECT $1 -- what?\n, $2", 2},
        {"SELECT /* a /* nested ? */ ? */ ?", "SELECT /* a /* nested ? */ ? */ $1", 1},
        {"SELECT $tag$ ? $tag$, ?", "SELECT $tag$ ? $tag$, $1", 1},
        {"SELECT $$?$$, ?", "SELECT $$?$$, $1", 1},
        {"UPDATE t SET \"Project Name\" = ? WHERE \"ID\" = ?",
         "UPDATE t SET \"Project Name\" = $1 WHERE \"ID\" = $2", 2},
        {"SELECT 1", "SELECT 1", 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows the count is written even when it is zero.
        int count = -1;
        EXPECT_EQ(SqlText::toNumberedParameters(QString::fromUtf8(c.sql), &count), QByteArray(c.numbered))
            << c.sql;
        EXPECT_EQ(count, c.count) << c.sql;
        EXPECT_EQ(SqlText::parameterCount(QString::fromUtf8(c.sql)), c.count) << c.sql;
    }
}

TEST(SqlText, SplitsScriptsAtTopLevelSemicolons)
{
    // Pieces are trimmed and empty ones are dropped. A line comment runs to its newline, so a ';'
    // inside it does not split the script.
    EXPECT_EQ(SqlText::split(QStringLiteral("A; B ';' ; -- c;\n; D")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B ';'"), QStringLiteral("-- c;"),
                           QStringLiteral("D")}));
    EXPECT_TRUE(SqlText::split(QStringLiteral(" ; ;")).isEmpty());
}

TEST(SqlText, BaseTableIsTheFirstTableAfterTheOuterFrom)
{
    struct Case
    {
        const char* sql;
        const char* table;
    };
    // Subqueries, quoted or bracketed names, a schema prefix and words that merely contain "from"
    // are skipped, and a query without FROM gives an empty name.
    const Case cases[] = {
        {"SELECT * FROM JobHeader", "JobHeader"},
        {"select a from \"Job Header\" j join Other o on o.x = j.x", "Job Header"},
        {"SELECT [Project Name] FROM [JobHeader] WHERE x IN (SELECT y FROM Other)", "JobHeader"},
        {"SELECT (SELECT max(v) FROM Inner1) AS m, 'FROM x' FROM Outer1", "Outer1"},
        {"SELECT \"from\" FROM main.\"System\"", "System"},
        {"SELECT fromage FROM\n\tCheese", "Cheese"},
        {"SELECT 1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlText::baseTable(QString::fromUtf8(c.sql)), QString::fromUtf8(c.table)) << c.sql;
}
