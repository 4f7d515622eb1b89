/*
 * Keeps the SQL import window's connection fields in the "Settings" group of an INI file. defaults
 * derives starting values from the installation settings and the user's data folder. load reads
 * each key with the matching field of a given defaults object as fallback, and save writes the
 * same four keys back.
 */
#include "exchange/SqlImportSettings.h"

#include "base/InstallSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace jov {

const QString SqlImportSettings::kFileName = QStringLiteral("CorvanthFireSQL.ini");
const QString SqlImportSettings::kPasswordKey = QStringLiteral("SQLQPassword");

SqlImportSettings SqlImportSettings::defaults(const InstallSettings& install, const QString& userDataFolder)
{
    SqlImportSettings s;
    // Each field falls back on its own: an empty installation value takes the literal, whatever
    // the other fields hold.
    s.server = install.sqlServerHost.isEmpty() ? QStringLiteral("localhost") : install.sqlServerHost;
    s.database = install.sqlDatabase.isEmpty() ? QStringLiteral("JOV") : install.sqlDatabase;
    s.user = install.sqlLogin.isEmpty() ? QStringLiteral("JovUser") : install.sqlLogin;
    s.quoteFile = QDir(userDataFolder).filePath(QStringLiteral("JOV.mdb"));
    return s;
}

SqlImportSettings SqlImportSettings::load(const QString& iniPath, const SqlImportSettings& d)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Settings"));
    // A missing file or key yields the matching field of d, so load never leaves a field unset
    // that d had.
    SqlImportSettings s;
    s.server = ini.value(QStringLiteral("SQLQServer"), d.server).toString();
    s.database = ini.value(QStringLiteral("SQLQDatabase"), d.database).toString();
    s.user = ini.value(QStringLiteral("SQLQUser"), d.user).toString();
    s.quoteFile = ini.value(QStringLiteral("SQLJOVMDB"), d.quoteFile).toString();
    return s;
}

bool SqlImportSettings::save(const QString& iniPath) const
{
    // The file's folder is created first so that the write below has a place to go.
    QDir().mkpath(QFileInfo(iniPath).path());
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Settings"));
    ini.setValue(QStringLiteral("SQLQServer"), server);
    ini.setValue(QStringLiteral("SQLQDatabase"), database);
    ini.setValue(QStringLiteral("SQLQUser"), user);
    ini.setValue(QStringLiteral("SQLJOVMDB"), quoteFile);
    ini.endGroup();
    // sync flushes now so status reflects this write; any error, such as no write access, returns
    // false.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace jov
