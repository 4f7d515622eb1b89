#pragma once

#include <QString>

#include <functional>

namespace jov {

// The maintenance marker "Force.Off" in a data folder (or the Locations folder): while it
// exists every other client keeps away from that folder's database. Its first line is the
// text other programs have always written; the second names the owner (computer, process,
// time) so that a marker left behind by a process that died can be told from a live one.
class ForceOffFile
{
public:
    static const QString kFileName; // "Force.Off"
    static const QString kLine;     // "Request to disconnect from JOV.mdb file"

    // How waiting passes time; tests give a clock that does not sleep.
    struct Waiting
    {
        std::function<void(int ms)> sleep; // default: a real sleep
        std::function<bool()> stop;        // ends a wait early (the program ends)
    };

    static QString path(const QString& folder);
    static bool exists(const QString& folder);
    // Writes the marker (through a temporary file and a rename). False when it cannot.
    static bool create(const QString& folder);
    static bool remove(const QString& folder);
    // The marker was written by this process.
    static bool ownedByThisProcess(const QString& folder);
    // The marker was written on this computer by a process that no longer runs.
    static bool isStale(const QString& folder);
    // Waits, looking once per second, while a marker of another live process exists. A
    // stale marker is removed (its owner died in the middle of its work). Returns false when
    // waiting.stop ended the wait.
    static bool waitWhileExists(const QString& folder, const Waiting& waiting = {});
};

// Creates the marker for a scope, pauses so that running clients notice it, and removes it
// at the end of the scope whatever happens.
class ForceOffScope
{
public:
    // pauseMs: the wait after creating it (12 seconds in the program).
    ForceOffScope(const QString& folder, int pauseMs, const ForceOffFile::Waiting& waiting = {});
    ~ForceOffScope();
    bool created() const { return m_created; }
    ForceOffScope(const ForceOffScope&) = delete;
    ForceOffScope& operator=(const ForceOffScope&) = delete;

    static constexpr int kPauseMs = 12000;

private:
    QString m_folder;
    bool m_created = false;
};

} // namespace jov
