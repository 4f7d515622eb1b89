/*
 * Supports the maintenance commands. The constructor installs a standard-error progress as the
 * global progress, and the destructor removes it. open reads --pause and opens the program
 * folder's holidays, locations and accounts files read only. context then bundles these with the
 * posting rules for a maintenance run. open must succeed before context is called, since context
 * hands out the rules open builds.
 */
#include "app/ctl/MaintenanceSupport.h"

#include "base/Error.h"
#include "base/InstallSettings.h"
#include "data/AccountLookup.h"
#include "data/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

void StderrProgress::show(const QString& caption)
{
    m_visible = true;
    if (!caption.isEmpty())
        m_err << caption << Qt::endl;
}

// The line number is ignored; each non-empty text becomes its own output line.
void StderrProgress::setLine(int, const QString& text)
{
    if (!text.isEmpty())
        m_err << text << Qt::endl;
}

MaintenanceSupport::MaintenanceSupport(CtlEnvironment& env) : m_env(env), m_progress(env.err)
{
    setProgress(&m_progress);
}

MaintenanceSupport::~MaintenanceSupport()
{
    setProgress(nullptr);
}

void MaintenanceSupport::addPauseOption(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("pause"),
         QStringLiteral("Seconds to wait after creating \"Force.Off\" so that running clients let go "
                        "of the file (default 12)."),
         QStringLiteral("SECONDS"), QStringLiteral("12")});
}

bool MaintenanceSupport::open(const QString& command, const QCommandLineParser& parser)
{
    bool ok = false;
    const int seconds = parser.value(QStringLiteral("pause")).toInt(&ok);
    // A negative or non-numeric value fails; --pause 5 gives 5000 milliseconds.
    if (!ok || seconds < 0) {
        m_env.err << "jovctl " << command << ": --pause takes a number of seconds." << Qt::endl;
        return false;
    }
    m_pauseMs = seconds * 1000;
    m_supportAddress = InstallSettings::load(m_env.programFolder).supportAddress;
    const QDir folder(m_env.programFolder);
    struct File
    {
        Connection& c;
        Dataset& ds;
        QString name;
        QString sql;
    };
    // Each entry binds a member connection and dataset to its file name and query, so one loop
    // opens all three files the same way.
    const File files[] = {
        {m_holidaysFile, m_holidays, schema::kHolidaysFile, QuoteRulesContextDb::holidaysStatement()},
        {m_locationsFile, m_branches, schema::kLocationsFile,
         QuoteRulesContextDb::branchesStatement(Dialect(Engine::Sqlite))},
        {m_accountsFile, m_accounts, schema::kAccountsFile, AccountLookup::statement()},
    };
    for (const File& f : files) {
        QString path = folder.filePath(f.name);
        // A program folder that never ran the program has only the locations template.
        if (f.name == schema::kLocationsFile && !QFileInfo::exists(path))
            path = folder.filePath(schema::kLocationsTemplate);
        try {
            // A missing file is thrown as an Error so it shares the message path with open
            // failures. The loop stops at the first file that fails.
            if (!QFileInfo::exists(path))
                throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("missing"));
            f.c.setInfo(ConnectionInfo::sqliteFile(path, true));
            f.c.open();
            f.ds.setStatement(f.sql);
            f.ds.open();
        } catch (const Error& e) {
            m_env.err << "jovctl " << command << ": " << path << ": " << e.text() << Qt::endl;
            return false;
        }
    }
    // The rules read the opened holidays and branches datasets, so they are built only after all
    // three files opened.
    m_rules = std::make_unique<QuoteRulesContextDb>(m_holidays, m_branches);
    return true;
}

QuoteMaintenanceContext MaintenanceSupport::context(const QString& location)
{
    QuoteMaintenanceContext c;
    c.programFolder = m_env.programFolder;
    c.appTitle = QStringLiteral("Vantrel System");
    c.supportAddress = m_supportAddress;
    c.location = location;
    c.rules = m_rules.get();
    QuoteRulesContextDb* rules = m_rules.get();
    // The lambda holds a raw pointer, which stays valid only while this object still owns m_rules.
    c.setBulkMode = [rules](bool on) { rules->setBulkMode(on); };
    c.accounts = &m_accounts;
    c.pauseMs = m_pauseMs;
    return c;
}

} // namespace jov
