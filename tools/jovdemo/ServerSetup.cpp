/*
 * Prepares the PostgreSQL side of the demo. ensureDatabase connects to the postgres maintenance
 * database and creates the target database only when it is missing. loadScript splits a schema
 * script into statements and runs them all in one transaction, rolling back at the first failure.
 */
#include "ServerSetup.h"

#include "base/Error.h"
#include "db/Dialect.h"

#include <QFile>
#include <QRegularExpression>

namespace jov::demo {

bool ServerSetup::isPlainName(const QString& name)
{
    // A name starts with a letter or underscore and has at most 63 characters in all, which is
    // PostgreSQL's identifier length limit.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

bool ServerSetup::ensureDatabase(const ServerLogin& login)
{
    // The name goes into CREATE DATABASE, where it cannot be a bound value.
    if (!isPlainName(login.database))
        throw Error(ErrorKind::InvalidInput, QStringLiteral("Not a plain database name: ") + login.database);
    DemoDb admin = DemoDb::postgres(login, QStringLiteral("postgres"));
    // Any row means the database exists; an invalid result means no row came back.
    if (admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {login.database})
            .isValid())
        return false;
    admin.run(QStringLiteral("CREATE DATABASE ") + Dialect::quote(login.database));
    return true;
}

QStringList ServerSetup::splitScript(const QString& script)
{
    QStringList statements;
    QString current;
    QChar quote;
    // Makes one pass over the script. Inside quotes, every character, semicolons and dashes
    // included, is copied until the same quote character appears; a doubled '' closes the quote
    // and opens it again, so it still balances. Outside quotes, -- skips to the end of the line
    // but keeps a newline so the tokens on either side stay apart, and ; ends a statement.
    // Example: "a ';' b; c -- x" gives a ';' b and c.
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n')
                ++i;
            current += '\n';
            continue;
        }
        if (c == ';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void ServerSetup::loadScript(DemoDb& db, const QString& scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("Cannot read ") + scriptPath);
    const QStringList statements = splitScript(QString::fromUtf8(file.readAll()));
    // "already exists, skipping" on every rerun is no news.
    db.run(QStringLiteral("SET client_min_messages TO WARNING"));
    // This starts after the SET above, so that setting is not undone by a rollback.
    db.begin();
    try {
        for (const QString& s : statements)
            db.run(s);
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace jov::demo
