#pragma once

#include "db/Connection.h"

#include <QCommandLineParser>
#include <QString>

namespace jov {

// Where a console command finds its quotes: a quote file (the FILE argument), or, with
// --server HOST[:PORT], the server database FILE names. The server login is --db-user; its
// password comes from the environment variable JOV_DB_PASSWORD, never from the command line.
class CtlDatabaseTarget
{
public:
    static void addOptions(QCommandLineParser& parser);
    void read(const QCommandLineParser& parser);

    bool isServer() const { return !m_server.isEmpty(); }
    // The connection to name; readOnly applies to a file.
    ConnectionInfo info(const QString& fileOrDatabase, bool readOnly = false) const;

private:
    QString m_server;
    QString m_user;
};

} // namespace jov
