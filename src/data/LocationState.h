#pragma once

#include <QString>
#include <QStringList>

namespace jov {

// The location in use and how the program got there. The current code itself is the
// setting "Warehouse"; everything else lives here for the run.
struct LocationState
{
    // Shown in the title and the window's colour (taken from the row at each load).
    QString name;
    QString region;
    int colour = kWhite; // 0x00BBGGRR

    static constexpr int kWhite = 16777215;

    // Where the quotes in use lie.
    QString dataFolder; // with trailing separator
    QString quoteFileName = QStringLiteral("JOV.mdb");
    bool sqlServerMode = false;
    QString sqlServer;
    QString sqlDatabase;
    QString sqlUser;
    QString sqlPassword;

    // The code whose quotes were last opened successfully.
    QString lastLoaded;
    // A disk or network error happened: loads are retried by the request poll and their
    // messages about missing folders stay quiet.
    bool retryMode = false;
    // The location's folder holds "NoEditing.xxx" (outside shared-program mode).
    bool viewOnly = false;
    // "Force.Off" was found in the data folder: the database stays closed until it is gone.
    bool suspended = false;
    // This client's copy of the shared change counter.
    qint64 localChangeCount = 0;
    // A load is running; a load asked for meanwhile runs after it.
    bool loading = false;
    bool loadAgain = false;
    // Captions of the four user-captioned percentage columns, from the system row.
    QStringList percentCaptions = defaultPercentCaptions();
    QString databaseVersion; // the quote database's "Version", empty when none is open

    static QStringList defaultPercentCaptions()
    {
        return {QStringLiteral("Grvd %"), QStringLiteral("Heads %"), QStringLiteral("Seismic %"),
                QStringLiteral("Pipe %")};
    }
};

} // namespace jov
