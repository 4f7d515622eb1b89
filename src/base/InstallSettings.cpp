/*
 * Builds the installation's settings: defaults() supplies the built-in values, load() reads
 * Installation.ini from the program folder over them one value at a time, and matches() and hash()
 * check and produce the stored password forms through PasswordHash. Any value the file lacks or
 * leaves blank keeps its default.
 */
#include "base/InstallSettings.h"

#include "base/IniFile.h"
#include "base/PasswordHash.h"

#include <QDir>
#include <QStringList>

namespace jov {

const QString InstallSettings::kFileName = QStringLiteral("Installation.ini");

InstallSettings InstallSettings::defaults()
{
    // Every field gets a built-in value except mailCaFile, which stays empty, and mailVerifyPeer,
    // which keeps its declared true.
    InstallSettings s;
    s.sqlServerHost = QStringLiteral("jovsql");
    s.serverSslMode = QStringLiteral("prefer");
    s.sqlLogin = QStringLiteral("JOVUser");
    s.sqlDatabase = QStringLiteral("JOV");
    s.sqlPassword = QStringLiteral("kqz");

    s.mailHost = QStringLiteral("mail.corvanth.com");
    s.supportAddress = QStringLiteral("jovsupport@corvanth.com");
    s.passcodeContactAddress = QStringLiteral("jovpasscodes@corvanth.com");
    s.sysAdminAddress = QStringLiteral("sysadmin@corvanth.com");

    s.updateServer = QStringLiteral("update.corvanth.com");
    s.alternateUpdateServer = QStringLiteral("www.corvanth.com/jovupdate");
    s.proxyExample = QStringLiteral("proxy.corvanth.com:8080");

    s.keepServerFragment1 = QStringLiteral("JOVSQL");
    s.keepServerFragment2 = QStringLiteral("CORVANTH");

    s.adminPasswordHash = QStringLiteral("sha256$10000$f72998442efa5e58da3fde18fb59e093$"
                                         "8b15ae95580d97aac74000cf2f73a96ce29fcd0ac3185caf8fd6d8dd6451293e");
    s.managerPasswordHash =
        QStringLiteral("sha256$10000$56526c1a0bc3b06c76b39dc06b3d0828$"
                       "fc4d6fca9d26730c09bcecb07ff0bbe91ae83814078b77034e6b719d2c359faa");
    s.sysAdminPasswordHash =
        QStringLiteral("sha256$10000$0ca985d9bf79f1c44d051cb172e68108$"
                       "68a33d0a164d475e476c61e0ec770ab6776c5ebd8769166f5ecb2fec73a0f2bc");
    s.autoCopyPasswordHash =
        QStringLiteral("sha256$10000$cf2a3317b2dfaa9727a9c456af4e955e$"
                       "4b53541bef3ac7c95a384aa437d17fbea9a054c285e2823eb7db529c57667f09");
    s.sqlImportPasswordHash =
        QStringLiteral("sha256$10000$a54f926910a1b52dbbf42cd0143f7b3d$"
                       "9fc4cd936db7feb1889199658afaf33bde4423c0379168bb3e053597836b9d92");

    s.accessCodeKey = QStringLiteral("Vantrel daily access 7f3c91d2");
    return s;
}

InstallSettings InstallSettings::load(const QString& programFolder)
{
    // Starting from the defaults means that a missing file, or one that names only a few values,
    // still yields a complete set.
    InstallSettings s = defaults();
    // QDir::filePath joins with a single separator, so "/opt/jov" and "/opt/jov/" give the same
    // path.
    IniFile ini(QDir(programFolder).filePath(kFileName));
    if (!ini.load())
        return s;

    // An empty value counts as missing, so a half-filled file never blanks a host name or
    // leaves a password that nothing can match.
    const auto read = [&ini](const char* section, const char* key, QString& target) {
        // Trimmed here because IniFile keeps the blanks around a value.
        const QString v = ini.value(QLatin1String(section), QLatin1String(key)).trimmed();
        if (!v.isEmpty())
            target = v;
    };
    read("Server", "Host", s.sqlServerHost);
    read("Server", "Login", s.sqlLogin);
    read("Server", "Database", s.sqlDatabase);
    read("Server", "Password", s.sqlPassword);
    read("Server", "SslMode", s.serverSslMode);
    read("Mail", "Host", s.mailHost);
    read("Mail", "CaFile", s.mailCaFile);
    // Read into a string that starts empty, so a missing value leaves verification on.
    QString verifyPeer;
    read("Mail", "VerifyPeer", verifyPeer);
    // Only "no", "false", "0" and "off", in any case, turn verification off: "OFF" gives false,
    // while "yes", "2" or a missing value give true.
    s.mailVerifyPeer = !QStringList{"no", "false", "0", "off"}.contains(verifyPeer.toLower());
    read("Mail", "SupportAddress", s.supportAddress);
    read("Mail", "PasscodeContactAddress", s.passcodeContactAddress);
    read("Mail", "SysAdminAddress", s.sysAdminAddress);
    read("Update", "Server", s.updateServer);
    read("Update", "AlternateServer", s.alternateUpdateServer);
    read("Update", "ProxyExample", s.proxyExample);
    read("Locations", "KeepServerFragment1", s.keepServerFragment1);
    read("Locations", "KeepServerFragment2", s.keepServerFragment2);
    read("Passwords", "Admin", s.adminPasswordHash);
    read("Passwords", "Manager", s.managerPasswordHash);
    read("Passwords", "SysAdmin", s.sysAdminPasswordHash);
    read("Passwords", "AutoCopy", s.autoCopyPasswordHash);
    read("Passwords", "SqlImport", s.sqlImportPasswordHash);
    read("AccessCode", "Key", s.accessCodeKey);
    return s;
}

bool InstallSettings::matches(const QString& entry, const QString& hash)
{
    // The entry is lower-cased before checking, so "Secret" and "SECRET" both match a hash that
    // hash() made from either.
    return PasswordHash::verify(entry.toLower(), hash);
}

QString InstallSettings::hash(const QString& password)
{
    // Lower-cased the same way as in matches(), so the result verifies for the word in any case;
    // two calls give different strings because each uses a new salt.
    return PasswordHash::make(password.toLower());
}

} // namespace jov
