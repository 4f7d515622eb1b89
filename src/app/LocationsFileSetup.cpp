/*
 * Makes sure the locations list exists at start. When the program folder holds the template and no
 * list, it copies the template in. Otherwise it only reports a missing list, with a text and a
 * caption for the user.
 */
#include "app/LocationsFileSetup.h"

#include "data/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace jov {

namespace {
// Written under a temporary name and renamed, so a failed copy never leaves a file that
// looks like a locations list.
bool copyWhole(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes under a temporary name and renames it to the target only at commit.
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = source.readAll();
    // On a short write, the save is cancelled so no partial list replaces or creates the target.
    if (target.write(bytes) != bytes.size()) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}
} // namespace

LocationsFileSetup::Result LocationsFileSetup::ensure(const QString& programFolder,
                                                      const QString& locationsFolder, const QString& appTitle)
{
    // Returned untouched, as default-constructed, when there is nothing to tell the user.
    Result r;
    const QString locationsTemplate = programFolder + schema::kLocationsTemplate;
    if (QFileInfo::exists(locationsTemplate)) {
        const QString target = programFolder + schema::kLocationsFile;
        // An existing list is never overwritten by the template.
        if (QFileInfo::exists(target))
            return r;
        if (copyWhole(locationsTemplate, target)) {
            r.outcome = Outcome::Created;
            return r;
        }
        r.outcome = Outcome::CreateFailed;
        r.text = QStringLiteral("Please make sure you have write access to ") + programFolder;
        r.caption = QStringLiteral("Problem creating ") + programFolder + schema::kLocationsFile;
        return r;
    }
    // Without the template only a missing list is worth a word.
    if (QFileInfo::exists(locationsFolder + schema::kLocationsFile))
        return r;
    // Without a template, the list is looked for in the locations folder rather than the program
    // folder.
    r.outcome = Outcome::TemplateMissing;
    r.text = QStringLiteral("Unable to find file:\r\n") + locationsFolder + schema::kLocationsFile +
             QStringLiteral("\r\nPlease re-install ") + appTitle;
    r.caption = QStringLiteral("File not available");
    return r;
}

} // namespace jov
