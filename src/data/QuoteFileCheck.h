#pragma once

#include "data/QuoteFileUpgrade.h"

#include <QString>

#include <functional>

namespace jov {

class Connection;

// The check of a quote file after every connect: waits while another client maintains the
// file, compares the file's version and re-synchronisation level with the template
// "JovInit.mdb", and upgrades or re-synchronises the file when it is behind.
class QuoteFileCheck
{
public:
    enum class Outcome {
        AlreadyChecked, // checked earlier in this run
        UpToDate,
        Upgraded,
        Resynced,
        Failed,     // the user was told; the connection is closed
        EndProgram, // the template is missing or out of date: the program ends
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        int fileVersion = 0;
        int templateVersion = 0;
        int resyncLevel = 0;
        int rows = 0; // quotes upgraded or re-synchronised
        QString message;
        QString caption;
        bool ok() const { return outcome != Outcome::Failed && outcome != Outcome::EndProgram; }
    };

    struct Context
    {
        QuoteMaintenanceContext maintenance;
        QString dataFolder; // with or without trailing separator
        QString fileName;
        std::function<void()> clearExitIndicators; // may be empty
        bool force = false;                        // rebuild from the template even at the same version
    };

    // quoteFile is the open connection to dataFolder + fileName; it is open again afterwards
    // unless the check failed.
    static Result run(Connection& quoteFile, const Context& context);

    // The files checked in this run (full paths); forget() starts over.
    static bool wasChecked(const QString& path);
    static void forget();
};

} // namespace jov
