// "jovctl edit" typing hostile texts into a quote, on a quote file and on a server.
#include "support/DbFixture.h"
#include "support/HostileQuotes.h"

#include <QDir>
#include <QProcess>

using namespace jov;
using test::HostileQuotes;

// Writes the hostile quotes, then runs `jovctl edit` as a separate process against the same
// database. It opens the file path for a quote file, or the host, port, user and database for a
// server. A program folder holding the holiday and location files is passed with
// `--program-folder`.
class HostileJovctlEditTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // Nothing is prepared when the base setup was skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        program = QDir(tempDir()).filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(program));
        test::copyInstallationFile(QStringLiteral("Holidays.mdb"),
                                   QDir(program).filePath(QStringLiteral("Holidays.mdb")));
        // The location file is copied from its initial copy under the name `Locations.mdb`.
        test::copyInstallationFile(QStringLiteral("LocationsInit.mdb"),
                                   QDir(program).filePath(QStringLiteral("Locations.mdb")));
        HostileQuotes::write(db(), QStringLiteral("053"));
    }

    // Returns the exit code. It returns -1 when the process does not finish within 60 seconds or
    // ends abnormally. `err` is filled only once the process has finished.
    int edit(const QStringList& args, QString* err)
    {
        const QStringList target =
            isServer() ? QStringList{QStringLiteral("--server"),
                                     info().host + QLatin1Char(':') + QString::number(info().port),
                                     QStringLiteral("--db-user"), info().user, info().database}
                       : QStringList{info().filePath};
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password is passed through the environment, not on the command line.
        env.insert(QStringLiteral("JOV_DB_PASSWORD"), info().password);
        p.setProcessEnvironment(env);
        p.start(QDir(test::programDir()).filePath(QStringLiteral("jovctl")),
                QStringList{QStringLiteral("--program-folder"), program, QStringLiteral("edit")} + target +
                    args);
        // On a timeout, `err` is left as it was.
        if (!p.waitForFinished(60000))
            return -1;
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString program;
};

TEST_P(HostileJovctlEditTest, TypedTextsAndNotesAreStoredLiterally)
{
    const qint64 id = HostileQuotes::idOf(db(), QStringLiteral("blanks"));
    // The field name is placed in double quotes inside the statement; the id is bound as a
    // parameter.
    const auto stored = [&](const char* field) {
        return db()
            .scalar(
                QStringLiteral("SELECT \"%1\" FROM \"JobHeader\" WHERE \"ID\" = ?").arg(QLatin1String(field)),
                {id})
            .toString();
    };
    // The same "blanks" quote is edited once for each text, so each pass overwrites the one
    // before.
    for (const char* name : {"sql", "quotes", "emoji", "header"}) {
        SCOPED_TRACE(name);
        const QString text = HostileQuotes::text(QLatin1String(name));
        QString err;
        // Each text is given twice: as the project name through `--set` and as the notes through
        // `--notes`.
        ASSERT_EQ(edit({QStringLiteral("--id"), QString::number(id), QStringLiteral("--admin"),
                        QStringLiteral("--set"), QStringLiteral("Project Name=") + text,
                        QStringLiteral("--notes"), text},
                       &err),
                  0)
            << err.toStdString();
        EXPECT_EQ(stored("Project Name"), text);
        EXPECT_EQ(stored("QNotes"), text);
    }
    EXPECT_EQ(HostileQuotes::lines(HostileQuotes::missingTables(db())), "");
    const QStringList changed{QStringLiteral("blanks/Project Name"), QStringLiteral("blanks/QNotes")};
    QStringList others;
    // Each difference begins with "quote/field" before its first colon. Differences of the two
    // fields just edited are dropped, for example one starting "blanks/QNotes:", and all others
    // must be empty.
    for (const QString& d : HostileQuotes::differences(db()))
        if (!changed.contains(d.section(QLatin1Char(':'), 0, 0)))
            others << d;
    EXPECT_EQ(HostileQuotes::lines(others), "");
}

JOV_INSTANTIATE_DB_TEST(HostileJovctlEditTest);
