/*
 * Writes and reads saved grid layouts, either as groups in the user's INI settings file or as
 * separate INI files, and reports each outcome as a ViewResult carrying an optional message and
 * the file path. Saving stores the layout under the "Layouts" prefix and the program's version
 * under "Settings"/"Version". Restoring checks the source in a fixed order: it must be readable,
 * then have a version at or above kMinimumVersion, then contain a band collection, and only after
 * that are the columns changed. The message texts come from the static message functions, which
 * the caller shows.
 */
#include "grid/SavedViewStore.h"

#include "bandgrid/GridColumns.h"
#include "bandgrid/GridLayoutStore.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace jov {

namespace {

const QString kVersionSection = QStringLiteral("Settings");
const QString kVersionKey = QStringLiteral("Version");

// Builds a result with no message and no path unless the caller supplies them.
ViewResult result(ViewResult::Outcome outcome, std::optional<ViewMessage> message = std::nullopt,
                  const QString& path = QString())
{
    return ViewResult{outcome, std::move(message), path};
}

int readVersion(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Empty or non-numeric text gives 0, which is below kMinimumVersion, so such a view counts as
    // obsolete.
    return ok ? v : 0;
}

} // namespace

const QString SavedViewStore::kLayoutsPrefix = QStringLiteral("Layouts");
const QString SavedViewStore::kCustomFileView = QStringLiteral("Custom");

SavedViewStore::SavedViewStore(Folders folders, int version)
    : m_folders(std::move(folders)), m_version(version)
{
}

int SavedViewStore::versionNumber(const QString& versionText)
{
    QString digits;
    // Each part becomes two digits with a leading zero: "5.12" gives "0512", read as 512. A part
    // of 100 or more keeps only its last two digits.
    for (const QString& part : versionText.split(QLatin1Char('.'))) {
        const int n = part.trimmed().toInt();
        digits += QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0'));
    }
    return digits.toInt();
}

QString SavedViewStore::filePath(const QString& name) const
{
    const QString file = QStringLiteral("View") + name + QStringLiteral(".ini");
    if (name == kCustomFileView)
        return QDir(m_folders.userData).filePath(file);
    return m_folders.program + file;
}

bool SavedViewStore::fileExists(const QString& name) const
{
    // False while the program folder is unknown, for the Custom file too, even though that file
    // lives elsewhere.
    return !m_folders.program.isEmpty() && QFileInfo::exists(filePath(name));
}

ViewMessage SavedViewStore::obsoleteMessage()
{
    return {QStringLiteral("Saved view is obsolete.\r\nPlease recreate and save again."),
            QStringLiteral("Old Stored View")};
}

ViewMessage SavedViewStore::incompatibleMessage()
{
    return {QStringLiteral("Incompatible View format"), QStringLiteral("Can not load")};
}

ViewMessage SavedViewStore::readProblemMessage()
{
    return {
        QStringLiteral("There was a problem trying to read the settings from your Registry.  You may need "
                       "to set your permissions."),
        QStringLiteral("Registry problem")};
}

ViewResult SavedViewStore::saveToSettings(const GridColumns& columns, const QString& name) const
{
    QSettings settings(m_folders.settingsFile, QSettings::IniFormat);
    // Each view is its own group in the settings file, so views of different names never share
    // keys.
    settings.beginGroup(name);
    GridLayoutStore::save(columns, settings, kLayoutsPrefix);
    settings.setValue(kVersionSection + QLatin1Char('/') + kVersionKey, m_version);
    settings.endGroup();
    // sync() writes the file now, so a write error shows in status() before the result is
    // returned.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return result(ViewResult::Outcome::Failed);
    return result(ViewResult::Outcome::Done);
}

ViewResult SavedViewStore::saveToFile(const GridColumns& columns, const QString& name) const
{
    // The check also covers the Custom file, although its path does not use the program folder.
    if (m_folders.program.isEmpty())
        return result(ViewResult::Outcome::NoFolder);
    const QString path = filePath(name);
    if (name == kCustomFileView)
        QDir().mkpath(m_folders.userData);
    IniFile ini(path);
    GridLayoutStore::save(columns, ini, kLayoutsPrefix);
    ini.setValue(kVersionSection, kVersionKey, QString::number(m_version));
    if (!ini.save())
        return result(ViewResult::Outcome::Failed, std::nullopt, path);
    return result(ViewResult::Outcome::Done,
                  ViewMessage{QStringLiteral("View saved in file:\r\n") + QDir::toNativeSeparators(path),
                              QStringLiteral("FILE SAVED")},
                  path);
}

ViewResult SavedViewStore::restoreFromSettings(GridColumns& columns, const QString& name) const
{
    QSettings settings(m_folders.settingsFile, QSettings::IniFormat);
    // The status is checked before the group is entered, so an unreadable file fails with the
    // read-problem message.
    if (settings.status() != QSettings::NoError)
        return result(ViewResult::Outcome::Failed, readProblemMessage());
    settings.beginGroup(name);
    const bool bands = GridLayoutStore::hasBandCollection(settings, kLayoutsPrefix);
    // A group that was never saved has no version, reads as 0 and is reported as obsolete.
    const int version =
        readVersion(settings.value(kVersionSection + QLatin1Char('/') + kVersionKey).toString());
    if (version < kMinimumVersion) {
        // "Last" is restored silently at every start, so an obsolete one gets no message.
        if (name == QLatin1String("Last"))
            return result(ViewResult::Outcome::Obsolete);
        return result(ViewResult::Outcome::Obsolete, obsoleteMessage());
    }
    if (!bands)
        return result(ViewResult::Outcome::Incompatible, incompatibleMessage());
    // The columns change only here, after the version and band checks have passed.
    if (!GridLayoutStore::restore(columns, settings, kLayoutsPrefix))
        return result(ViewResult::Outcome::Failed, readProblemMessage());
    return result(ViewResult::Outcome::Done);
}

ViewResult SavedViewStore::restoreFromFile(GridColumns& columns, const QString& name) const
{
    if (m_folders.program.isEmpty())
        return result(ViewResult::Outcome::NoFolder);
    const QString path = filePath(name);
    // The Missing result has its own message, which also tells the user the view stayed as it was.
    if (!QFileInfo::exists(path)) {
        return result(ViewResult::Outcome::Missing,
                      ViewMessage{QStringLiteral("File: ") + QDir::toNativeSeparators(path) +
                                      QStringLiteral(" not found."),
                                  QStringLiteral("View not changed")},
                      path);
    }
    IniFile ini(path);
    if (!ini.load())
        return result(ViewResult::Outcome::Failed, readProblemMessage(), path);
    // The version check comes before the band check, so an old file without bands is reported as
    // obsolete and not as incompatible.
    if (readVersion(ini.value(kVersionSection, kVersionKey)) < kMinimumVersion)
        return result(ViewResult::Outcome::Obsolete, obsoleteMessage(), path);
    if (!GridLayoutStore::hasBandCollection(ini, kLayoutsPrefix))
        return result(ViewResult::Outcome::Incompatible, incompatibleMessage(), path);
    if (!GridLayoutStore::restore(columns, ini, kLayoutsPrefix))
        return result(ViewResult::Outcome::Failed, readProblemMessage(), path);
    return result(ViewResult::Outcome::Done, std::nullopt, path);
}

} // namespace jov
