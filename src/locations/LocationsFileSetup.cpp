#include "locations/LocationsFileSetup.h"

#include "base/FileAccess.h"
#include "base/FileHelpers.h"
#include "data/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

namespace jov {

bool LocationsFileSetup::createFromTemplate(const QString& templatePath, const QString& target)
{
    if (QFileInfo::exists(target))
        return true;
    if (FileAccess::failing(FileAccess::Op::Create, target))
        return false;
    // A full copy under another name is linked to the target's name, which fails when another
    // copy of the program created the file meanwhile: an existing file is never replaced.
    QTemporaryFile staged(target + QStringLiteral(".XXXXXX"));
    QFile source(templatePath);
    if (!staged.open() || !source.open(QIODevice::ReadOnly))
        return false;
    if (staged.write(source.readAll()) != source.size() || !staged.flush())
        return false;
    // The list is shared: it keeps the template's rights, not a temporary file's.
    staged.setPermissions(source.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray from = QFile::encodeName(staged.fileName());
    const QByteArray to = QFile::encodeName(target);
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    return errno == EEXIST;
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
