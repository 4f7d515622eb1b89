/*
 * Test fixture giving each maintenance test a fresh temporary data folder and program folder, with
 * the installation template copied into the program folder. A test first creates the quote file
 * with one of the make functions. It then calls check(), which runs the quote file check on a
 * connection to that file with a context built from maintenance() and checkContext(). Waiting is
 * replaced by a counter, so no test actually sleeps.
 */
#pragma once

#include "data/QuoteFileCheck.h"
#include "data/rules_fake_context.h"
#include "db/Connection.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A data folder with a quote file and a program folder with the installation files, both
// temporary; the maintenance work runs on them without waiting.
class MaintenanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The check remembers within the process that it already ran. Forgetting that here and in
        // TearDown lets every test start with a check that really runs.
        jov::QuoteFileCheck::forget();
        jov::test::copyInstallationFile(QStringLiteral("JovInit.mdb"),
                                        program(QStringLiteral("JovInit.mdb")));
    }
    void TearDown() override { jov::QuoteFileCheck::forget(); }

    QString data(const QString& name = QString()) const { return QDir(m_data.path()).filePath(name); }
    QString program(const QString& name = QString()) const { return QDir(m_program.path()).filePath(name); }
    QString quoteFile() const { return data(QStringLiteral("JOV.mdb")); }

    void makeOldQuoteFile()
    {
        // Builds an older-layout quote file from the SQL script in the source tree.
        jov::test::makeSqliteFile(
            jov::test::sourceDir() + QStringLiteral("/tests/maintenance/data/JovOld4900.sql"), quoteFile());
    }
    void makeCurrentQuoteFile()
    {
        jov::test::copyInstallationFile(QStringLiteral("JovInit.mdb"), quoteFile());
    }

    jov::QuoteMaintenanceContext maintenance()
    {
        jov::QuoteMaintenanceContext c;
        c.programFolder = program();
        c.appTitle = QStringLiteral("Vantrel System");
        c.supportAddress = QStringLiteral("help@example.com");
        c.location = QStringLiteral("0053");
        c.rules = &rules;
        // Bulk mode is recorded on the fake rules, so tests can read it back.
        c.setBulkMode = [this](bool on) { rules.bulk = on; };
        // A zero pause and a sleep that only adds to slept keep the maintenance work from waiting.
        c.pauseMs = 0;
        c.waiting.sleep = [this](int ms) { slept += ms; };
        return c;
    }
    jov::QuoteFileCheck::Context checkContext()
    {
        jov::QuoteFileCheck::Context c;
        c.maintenance = maintenance();
        c.dataFolder = data();
        c.fileName = QStringLiteral("JOV.mdb");
        return c;
    }
    jov::QuoteFileCheck::Result check(bool force = false)
    {
        jov::Connection c(QStringLiteral("job"));
        c.setInfo(jov::ConnectionInfo::sqliteFile(quoteFile()));
        auto context = checkContext();
        context.force = force;
        auto r = jov::QuoteFileCheck::run(c, context);
        // Closing after the run releases the file so tests can read or compare its bytes.
        c.close();
        return r;
    }
    // Runs a statement on a file and returns the first value.
    static QVariant ask(const QString& file, const QString& sql)
    {
        jov::Connection c(QStringLiteral("ask"));
        c.setInfo(jov::ConnectionInfo::sqliteFile(file, true));
        c.open();
        return c.scalar(sql);
    }
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        // A missing or unreadable file gives an empty array, which compares unequal to any
        // non-empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeRulesContext rules;
    jov::test::ScriptedPrompt prompts;
    jov::test::RecordingProgress progressLines;
    // Total milliseconds the fake sleep was asked to wait.
    int slept = 0;

private:
    // Both folders are removed together with the fixture, as QTemporaryDir does by default.
    QTemporaryDir m_data;
    QTemporaryDir m_program;
};
