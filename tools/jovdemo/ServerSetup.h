#pragma once

#include "DemoDb.h"

#include <QString>
#include <QStringList>

namespace jov::demo {

// The server side of the demo: the database and its tables.
class ServerSetup
{
public:
    // Creates the database when the server does not have it yet (connecting to "postgres").
    // Returns true when it was created.
    static bool ensureDatabase(const ServerLogin& login);
    // Runs a schema script (statements separated by ";") in one transaction.
    static void loadScript(DemoDb& db, const QString& scriptPath);
    // The statements of a script: split at ";" outside quotes, "--" comments left out.
    static QStringList splitScript(const QString& script);
    // Database names the demo accepts: letters, digits and "_", not starting with a digit.
    static bool isPlainName(const QString& name);
};

} // namespace jov::demo
