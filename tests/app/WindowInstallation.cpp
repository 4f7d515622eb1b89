/*
 * Builds a throwaway installation for the main window tests. The constructor fills a temporary
 * program folder with the installation databases and registers one branch that points at the
 * scratch quote file's folder. The other methods hand out the settings path, a fresh Locations
 * connection and a fresh main window over that installation.
 */
#include "WindowInstallation.h"

#include <QDir>
#include <QSettings>

namespace jov::test {

// programDir is declared before program, so it already exists when program is computed from its
// path.
WindowInstallation::WindowInstallation(const QStringList& extraFiles)
    : program(QDir(programDir.path()).absolutePath() + "/"), file(ScratchDatabase::sqliteCopy())
{
    QStringList files{"LocationsInit.mdb", "Holidays.mdb", "Accounts.mdb", "JovInit.mdb"};
    files += extraFiles;
    for (const QString& f : files)
        copyInstallationFile(f, program + f);
    // Locations.mdb must be in place before locationsList opens it for the branch insert below.
    copyInstallationFile("LocationsInit.mdb", program + "Locations.mdb");
    locationsList()->execute("INSERT INTO \"Branches\" (\"Warehouse\", \"Name\", \"Folder\", \"SortOrder\") "
                             "VALUES ('0101', 'North', ?, 1)",
                             {folder()});
}

QString WindowInstallation::folder() const
{
    return QDir(file->folder()).absolutePath() + "/";
}

QString WindowInstallation::settingsPath() const
{
    return configDir.path() + "/JOV.ini";
}

std::unique_ptr<Connection> WindowInstallation::locationsList() const
{
    // Each call opens a new connection that the caller owns.
    auto list = std::make_unique<Connection>(QStringLiteral("locations list"));
    list->setInfo(ConnectionInfo::sqliteFile(program + "Locations.mdb"));
    list->open();
    return list;
}

// Later setValue calls win, so entries in more can override the fixed values written first.
void WindowInstallation::writeSettings(const QList<QPair<QString, QVariant>>& more) const
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    s.setValue("Settings/UserName", "Ann");
    s.setValue("Settings/UserPhone", "555-0100");
    s.setValue("Settings/Warehouse", "0101");
    s.setValue("Settings/LocationsFolderPath", program);
    for (const auto& [key, value] : more)
        s.setValue(key, value);
}

std::unique_ptr<TfrmMain> WindowInstallation::makeWindow() const
{
    MainWindowContext ctx;
    ctx.startup = StartupInfo::detect(program, {}, program + "data", "1.0.0.0");
    ctx.settingsPath = settingsPath();
    return std::make_unique<TfrmMain>(std::move(ctx));
}

} // namespace jov::test
