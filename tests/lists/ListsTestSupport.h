/*
 * Test helpers for the list tests: a progress window that records its caption, its lines and
 * whether it was closed, and a function that inserts one account row.
 */
#pragma once

#include "base/Prompt.h"
#include "db/Connection.h"

#include <QStringList>
#include <QVariant>

// Progress that keeps its lines, for the tests of the lists.
class RecordingProgress : public jov::Progress
{
public:
    // setLine(3, "x") adds "3|x".
    QStringList lines; // "<line>|<text>"
    QString caption;
    bool closed = false;

    void show(const QString& c) override { caption = c; }
    void setLine(int line, const QString& text) override { lines << QString::number(line) + '|' + text; }
    void showBar(bool) override {}
    void setBar(int, int) override {}
    void showAbort(bool) override {}
    bool aborted() const override { return false; }
    void hide() override {}
    void close() override { closed = true; }
    // Counts as visible until close() is called.
    bool isVisible() const override { return !closed; }
};

// Inserts one "Accounts" row with all five values bound. Because each is a QVariant, an empty
// QVariant passed for the main account stores NULL.
inline void addAccount(jov::Connection& c, const QString& warehouse, const QVariant& customer,
                       const QVariant& mainAccount, const QString& company, const QString& salesCode)
{
    c.execute(QStringLiteral("INSERT INTO \"Accounts\" (\"Warehouse\", \"CustomerID\", \"MainAcct\", "
                             "\"CompanyName\", \"SalesCode\") VALUES (?, ?, ?, ?, ?)"),
              {warehouse, customer, mainAccount, company, salesCode});
}
