#include "FuzzScratch.h"
#include "FuzzTargets.h"

#include "update/UpdateDecision.h"
#include "update/VersionNumber.h"
#include "update/VersionsFile.h"

namespace jov::fuzz {

// The update server's versions file, as downloaded and as kept in the program folder, and
// the decision taken on what it offers.
void versionsFile(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    VersionsFile::sizeOf(text);
    versions::textOf(versions::numberOf(text));
    OwnVersion::fromFileVersion(text.section(QLatin1Char('\n'), 0, 0));
    std::optional<VersionsFile> file;
    if (VersionsFile::isValidText(text))
        file = VersionsFile::parse(text);
    if (const auto loaded = VersionsFile::load(writeScratchFile(QStringLiteral("Versions.ini"), input)))
        file = loaded;
    if (!file)
        return;
    for (const char* own : {"1.0.0.0", "2.3.5.0", "2.3.5.7"}) {
        const UpdateDecision d =
            UpdateDecision::decide(OwnVersion::fromFileVersion(QLatin1String(own)), *file, 0, 3);
        versions::textOf(d.shownVersion);
        archiveName(d.shownVersion, file->altSuffix);
    }
}

} // namespace jov::fuzz
