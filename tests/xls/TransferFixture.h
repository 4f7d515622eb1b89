/*
 * Fixture for quote-transfer tests. On top of DbTest's database it builds a program folder holding
 * copies of the shipped quote form and its assignments database, plus an empty output folder.
 * Tests insert quotes with addQuote, open the grid's dataset with quotes, take fixed
 * TransferOptions from options and then call transfer. transfer keeps the form and header as
 * members. The static helpers reopen a written workbook and read cells of its first sheet by
 * A1-style name.
 */
#pragma once

#include "base/Clock.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"
#include "xls/CellAddress.h"
#include "xls/QuoteFormFile.h"
#include "xls/QuoteHeader.h"
#include "xls/QuoteTransfer.h"
#include "xls/Workbook.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace jov::test {

// A quote database (both engines) and a program folder holding copies of the shipped master
// form and its assignments, with the grid's quotes dataset.
class TransferTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Returns early when DbTest skips this engine, so no folders are made and no files copied.
        if (IsSkipped())
            return;
        program = tempDir() + QStringLiteral("/program/");
        output = tempDir() + QStringLiteral("/out/");
        QDir().mkpath(program);
        QDir().mkpath(output);
        for (const char* name : {"QuoteFormInit.xls", "QuoteFormXLS.mdb"})
            ASSERT_TRUE(QFile::copy(programDir() + QLatin1Char('/') + QLatin1String(name),
                                    program + QLatin1String(name)));
        // Gives the copied assignments database owner read and write permission, so the copy can
        // be written by its owner.
        QFile::setPermissions(program + QStringLiteral("QuoteFormXLS.mdb"),
                              QFile::ReadOwner | QFile::WriteOwner);
    }

    qint64 addQuote(const QString& project, double fabSell, double looseSell = 0)
    {
        // RETURNING hands back the new row's ID in the same statement. Company, warehouse "0053"
        // and group 0 are fixed, so only project and prices vary between tests.
        return db()
            .scalar(
                QStringLiteral("INSERT INTO \"JobHeader\" (\"Project Name\", \"CompanyName\", \"QFabSell\", "
                               "\"QLooseSell\", \"Warehouse\", \"GroupID\") VALUES (?, ?, ?, ?, ?, 0) "
                               "RETURNING \"ID\""),
                {project, QStringLiteral("ACME"), fabSell, looseSell, QStringLiteral("0053")})
            .toLongLong();
    }

    // The grid's quotes (all of them).
    std::unique_ptr<Dataset> quotes()
    {
        auto ds = std::make_unique<Dataset>(&db());
        ds->setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                         QStringLiteral(" FROM \"JobHeader\" ORDER BY \"ID\""));
        ds->open();
        return ds;
    }

    TransferOptions options(const QString& name = QStringLiteral("Job.XLS"))
    {
        TransferOptions o;
        o.programFolder = program;
        o.target = output + name;
        // A fixed date, user and branch make the written cells the same on every run.
        o.date = QDate(2026, 3, 9);
        o.userName = QStringLiteral("Pat");
        o.branch = {{QStringLiteral("Name"), QStringLiteral("Riverside")},
                    {QStringLiteral("Phone"), QStringLiteral("555-0100")}};
        return o;
    }

    QVariant quoteValue(qint64 id, const char* field)
    {
        // The column name goes into the SQL text inside double quotes, so field has to name a real
        // JobHeader column; only the id is bound.
        return db().scalar(
            QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"ID\" = ?").arg(QLatin1String(field)),
            {id});
    }

    // Runs the transfer of the quotes (the first focused) into the shipped form.
    bool transfer(const QList<qint64>& ids, const TransferOptions& o, Dataset* rows)
    {
        // form and header stay alive as members after the run so tests can inspect them. ids must
        // not be empty, since its first entry is the focused quote.
        form = std::make_unique<QuoteFormFile>(program, QStringLiteral("Vantrel System"));
        if (!form->open(false))
            return false;
        header = std::make_unique<QuoteHeader>(db());
        // On the server engine the header is opened for warehouse "0053", the one addQuote writes;
        // otherwise the warehouse is empty.
        header->open(ids.first(), ids, isServer() ? QStringLiteral("0053") : QString());
        QuoteTransfer t(*form, *header, rows);
        return t.run(o);
    }

    static std::unique_ptr<xls::Workbook> read(const QString& path) { return xls::Workbook::open(path); }
    static xls::CellValue cell(xls::Workbook& book, const char* name)
    {
        int row = 0, column = 0;
        xls::parseCellName(QLatin1String(name), &row, &column);
        return book.sheet(0).value(row, column);
    }
    static QString text(xls::Workbook& book, const char* name) { return cell(book, name).text.text; }
    static QString format(xls::Workbook& book, const char* name)
    {
        int row = 0, column = 0;
        xls::parseCellName(QLatin1String(name), &row, &column);
        return book.sheet(0).formatCode(row, column);
    }

    QString program;
    QString output;
    ScriptedPrompt messages;
    RecordingProgress progressLines;
    std::unique_ptr<QuoteFormFile> form;
    std::unique_ptr<QuoteHeader> header;
};

} // namespace jov::test
