#include "locations/LocationsFileSetup.h"

#include "base/FileHelpers.h"
#include "data/Schema.h"

#include <QFileInfo>

namespace jov {

bool LocationsFileSetup::createFromTemplate(const QString& templatePath, const QString& target)
{
    if (QFileInfo::exists(target))
        return true;
    return files::copyFile(templatePath, target);
}

LocationsFileSetup::Result LocationsFileSetup::ensure(const QString& programFolder,
                                                      const QString& locationsFolder, const QString& appTitle)
{
    Result r;
    const QString locationsTemplate = programFolder + schema::kLocationsTemplate;
    if (QFileInfo::exists(locationsTemplate)) {
        const QString target = programFolder + schema::kLocationsFile;
        if (QFileInfo::exists(target))
            return r;
        if (createFromTemplate(locationsTemplate, target)) {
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
    r.outcome = Outcome::TemplateMissing;
    r.text = QStringLiteral("Unable to find file:\r\n") + locationsFolder + schema::kLocationsFile +
             QStringLiteral("\r\nPlease re-install ") + appTitle;
    r.caption = QStringLiteral("File not available");
    return r;
}

} // namespace jov
