#pragma once

#include <QString>

namespace jov {

// Values of one installation, kept in "Installation.ini" in the program folder so that an
// administrator can change them for every user at once. A missing file or value means the
// built-in default. Passwords that are only compared are held as salted hashes (see
// PasswordHash).
struct InstallSettings
{
    static const QString kFileName; // "Installation.ini"

    // Server login offered for new server databases. The password has to reach the server
    // as it is, so it is a value the administrator sets here, not a hash.
    QString sqlServerHost;
    QString sqlLogin;
    QString sqlDatabase;
    QString sqlPassword;
    // How server connections use TLS, libpq's sslmode: "prefer" (the default), or "require",
    // "verify-ca", "verify-full" so that only a (verified) server is spoken to.
    QString serverSslMode;

    // Mail and the addresses named in messages.
    QString mailHost;
    // TLS peers of the mail server are verified unless VerifyPeer is "no" (a relay with a
    // self-signed certificate); CaFile names extra trusted certificates (PEM) instead.
    bool mailVerifyPeer = true;
    QString mailCaFile;
    QString supportAddress;
    QString passcodeContactAddress;
    QString sysAdminAddress;

    // Program update servers: a host name, and a host name followed by a path.
    QString updateServer;
    QString alternateUpdateServer;
    QString proxyExample;

    // A location whose server name, in upper case, contains one of these keeps its server
    // values when the locations list is upgraded.
    QString keepServerFragment1;
    QString keepServerFragment2;

    // Passwords of the administrator levels and of the guarded commands.
    QString adminPasswordHash;
    QString managerPasswordHash;
    QString sysAdminPasswordHash;
    QString autoCopyPasswordHash;
    QString sqlImportPasswordHash;

    // Secret of the daily database access code; every copy of the program that must agree
    // on the code has to share it.
    QString accessCodeKey;

    static InstallSettings defaults();
    // programFolder may end with a separator or not.
    static InstallSettings load(const QString& programFolder);

    // Entries are compared without regard to letter case.
    static bool matches(const QString& entry, const QString& hash);
    // The stored form of a password that matches() accepts, with a new salt each time.
    static QString hash(const QString& password);
};

} // namespace jov
