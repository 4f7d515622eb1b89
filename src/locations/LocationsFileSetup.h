#pragma once

#include <QString>

namespace jov {

// A fresh installation brings the empty locations list as a template; the first start
// makes the working copy from it.
class LocationsFileSetup
{
public:
    enum class Outcome { Present, Created, CreateFailed, TemplateMissing };
    struct Result
    {
        Outcome outcome = Outcome::Present;
        QString text; // the message to show, empty when none
        QString caption;
    };

    // Both folders with trailing separator; appTitle names the program in the message.
    static Result ensure(const QString& programFolder, const QString& locationsFolder,
                         const QString& appTitle);

    // Copies a template to a missing file through a temporary name, so a failed copy never
    // leaves a file that looks like a database; false when that failed. An existing target
    // is kept.
    static bool createFromTemplate(const QString& templatePath, const QString& target);
};

} // namespace jov
