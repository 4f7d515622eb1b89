#pragma once

#include <QString>

namespace jov {

struct InstallSettings;

// The SQL import window's connection fields, kept in their own settings file
// ("CorvanthFireSQL.ini", section "Settings"). The password is not among them: it lives in
// the keyring under kPasswordKey, as the SMTP password does.
struct SqlImportSettings
{
    static const QString kFileName;    // "CorvanthFireSQL.ini"
    static const QString kPasswordKey; // "SQLQPassword"

    QString server;    // "SQLQServer": host or host:port
    QString database;  // "SQLQDatabase"
    QString user;      // "SQLQUser"
    QString quoteFile; // "SQLJOVMDB"

    // Defaults: the installation's server values where set, else "localhost", "JOV",
    // "JovUser"; the quote file "JOV.mdb" in the user's data folder.
    static SqlImportSettings defaults(const InstallSettings& install, const QString& userDataFolder);
    static SqlImportSettings load(const QString& iniPath, const SqlImportSettings& defaults);
    bool save(const QString& iniPath) const;
};

} // namespace jov
