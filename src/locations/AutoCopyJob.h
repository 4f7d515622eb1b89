#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace jov {

class Connection;

// The copy procedure of the scheduled database copies for one location: "Force.Off" in the
// source and target folders, the checks of the folders, the copy of the quote file to
// target + code + "JOV.mdb" (the previous copy kept under its date while the copy runs),
// the result in the location's row of "Branches" (CopyFailure, CopyComment) and in
// "LastCopy.txt" beside the source. The timer run, "Copy highlighted Now" and
// `jovctl autocopy` all run this class. Every failure is recorded, never raised.
class AutoCopyJob
{
public:
    struct Hooks
    {
        // A wait that lets users disconnect; the window keeps itself responsive meanwhile.
        // Default: a plain sleep.
        std::function<void(int ms)> wait;
        // The data folders of the location connections this program keeps open, and closing
        // the one of a folder (the window's data module); empty: none.
        std::function<QStringList()> openFolders;
        std::function<void(const QString& folder)> closeFolder;
        int pauseMs = 12000; // after each "Force.Off" written
    };

    enum class Outcome {
        NotFound,
        SuspendActive,
        NotDefined,
        TargetNotFound,
        SourceNotFound,
        Copied,
        Failed
    };
    struct Result
    {
        Outcome outcome = Outcome::NotFound;
        QString comment; // as written to CopyComment ("" for NotFound)
        QString detail;  // why a copy failed
    };

    // locations: the open connection to the locations list (borrowed).
    explicit AutoCopyJob(Connection& locations);
    AutoCopyJob(Connection& locations, Hooks hooks);

    Result run(const QString& warehouse);

    // The codes of the rows with "ActiveCopy", in the order of the Auto Copy window.
    static QStringList activeWarehouses(Connection& locations);
    // The quote file a source value names: the file itself when the value names an existing
    // ".mdb" file, else "JOV.mdb" in its folder (in the platform's separators).
    static QString sourceFileOf(const QString& sourceValue);

private:
    void step(const QString& text);
    void record(qint64 id, bool failure, const QString& comment);
    void closeOwnConnections(const QString& sourceFolder);
    bool suspend(const QString& folder);

    Connection& m_locations;
    Hooks m_hooks;
};

} // namespace jov
