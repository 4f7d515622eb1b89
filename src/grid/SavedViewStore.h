#pragma once

#include <QString>

#include <optional>

namespace jov {

class GridColumns;

// A message a view operation wants shown: the window shows it, tests read it.
struct ViewMessage
{
    QString text;
    QString caption;
};

struct ViewResult
{
    enum class Outcome {
        Done,
        NoFolder,     // the program folder is not known yet: nothing happened
        Missing,      // the file does not exist
        Obsolete,     // stored by a version below the minimum
        Incompatible, // no band collection
        Failed,       // the store could not be read or written
    };
    Outcome outcome = Outcome::Done;
    std::optional<ViewMessage> message;
    QString path; // the file's full path (file views)

    bool ok() const { return outcome == Outcome::Done; }
};

// Where saved views live and how they are written and read: a named view is a grid layout
// (written by the grid's layout store under "Layouts") plus "Settings"/"Version". Settings
// views are groups named after the view in the user's settings file; file views are
// "View" + name + ".ini" in the shared folder beside the program, except the personal
// "Custom" file, which lives in the user's data folder. Restoring never creates or deletes
// columns. Every message is returned, never shown.
class SavedViewStore
{
public:
    static constexpr int kMinimumVersion = 500;
    static const QString kLayoutsPrefix;  // "Layouts"
    static const QString kCustomFileView; // "Custom"

    struct Folders
    {
        QString program;      // shared view files (with trailing separator); empty: not yet known
        QString userData;     // the Custom file (created when missing)
        QString settingsFile; // the user's settings file (INI)
    };

    SavedViewStore(Folders folders, int version);

    // "1.2.3.4" -> 1020304: every dot-separated part as two decimal digits.
    static int versionNumber(const QString& versionText);

    QString filePath(const QString& name) const;
    bool fileExists(const QString& name) const;
    int version() const { return m_version; }

    ViewResult saveToSettings(const GridColumns& columns, const QString& name) const;
    ViewResult saveToFile(const GridColumns& columns, const QString& name) const;
    // An obsolete "Last" is refused without a message.
    ViewResult restoreFromSettings(GridColumns& columns, const QString& name) const;
    ViewResult restoreFromFile(GridColumns& columns, const QString& name) const;

    // The messages.
    static ViewMessage obsoleteMessage();
    static ViewMessage incompatibleMessage();
    static ViewMessage readProblemMessage();

private:
    Folders m_folders;
    int m_version;
};

} // namespace jov
