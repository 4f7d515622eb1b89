#pragma once

#include "DemoCatalog.h"
#include "DemoDb.h"
#include "db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace jov::demo {

struct DemoOptions
{
    QString programFolder; // also the Locations folder
    QString dataRoot;      // the file locations' data folders go below it
    QString configDir;     // the user's configuration folder (JOV/JOV.ini below it)
    std::optional<ServerLogin> server;
    bool force = false;
    int quotesPerLocation = 2000;
    int neighbourQuotes = 40; // quotes of another code in the server database
};

// Makes a program folder ready to run on demo data: the locations list, the quote files,
// the accounts, the server database and the user's settings. What exists already is kept
// (only the server row of the locations list is refreshed) unless force is set.
class DemoBuilder
{
public:
    explicit DemoBuilder(DemoOptions options);

    // Throws jov::Error when a step fails.
    void run();
    // One line per step taken.
    const QStringList& report() const { return m_report; }

    static QString iniPath(const QString& configDir);
    // Folder and Branches.Folder value of a file location under the data root.
    static QString dataFolder(const QString& dataRoot, const DemoLocation& location);
    static QString folderValue(const QString& dataRoot, const DemoLocation& location);
    // The quote file a Branches.Folder value names ("JOV.mdb" when it ends in a separator).
    static QString quoteFileOf(const QString& folderValue);

private:
    QString programFile(const QString& name) const;
    bool demoPresent();
    void buildServer();
    void buildQuoteFiles();
    void fillAccounts(bool rebuild);
    void buildLocations();
    void refreshServerRow();
    void insertBranch(DemoDb& db, const DemoLocation& location);
    void writeSettings();
    void deriveQuotes();

    DemoOptions m_options;
    std::vector<ConnectionInfo> m_toDerive; // quote databases written in this run
    QDateTime m_now;
    QStringList m_report;
};

} // namespace jov::demo
