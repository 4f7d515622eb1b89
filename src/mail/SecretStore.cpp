/*
 * Keeps secrets either in the system keyring through QtKeychain or in a private JSON file.
 * openSecretStore() probes the keyring and uses it when it answers; otherwise it uses a
 * FileSecretStore in the user data folder. Keychain jobs report asynchronously, so runJob() blocks
 * in a local event loop until each job finishes.
 */
#include "mail/SecretStore.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <qt6keychain/keychain.h>

#include <filesystem>
#include <system_error>

namespace jov {

namespace {

const QString kService = QStringLiteral("JOV");

// Runs a keychain job to its end; the jobs report through the event loop.
void runJob(QKeychain::Job& job)
{
    // The job lives on the caller's stack, so auto-delete is turned off. The finished signal is
    // connected before start() so it cannot be missed.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

const QString SecretStore::kSmtpPasswordKey = QStringLiteral("EmailSMTPAuthPassword");
const QString FileSecretStore::kFileName = QStringLiteral("secrets.json");

FileSecretStore::FileSecretStore(const QString& path) : m_path(path)
{
}

QString FileSecretStore::read(const QString& key, bool* ok)
{
    QFile file(m_path);
    // A missing file counts as a readable, empty store, not as an error.
    if (!file.exists()) {
        if (ok)
            *ok = true;
        return QString();
    }
    const bool opened = file.open(QIODevice::ReadOnly);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(opened ? file.readAll() : QByteArray(), &error);
    // A file that cannot be opened or parsed sets ok to false; the object of an invalid document
    // is empty, so the value read is empty too.
    if (ok)
        *ok = opened && error.error == QJsonParseError::NoError;
    return doc.object().value(key).toString();
}

bool FileSecretStore::write(const QString& key, const QString& value)
{
    bool ok = false;
    // read() is called only for its ok flag, which decides whether the other keys in the current
    // file are loaded and kept.
    read(key, &ok);
    QJsonObject all;
    if (ok && QFile::exists(m_path)) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            all = QJsonDocument::fromJson(file.readAll()).object();
    }
    if (value.isEmpty())
        all.remove(key);
    else
        all.insert(key, value);

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Created private from the start, so the secret is never readable by others, not even
    // for a moment.
    const QString temporary = m_path + QStringLiteral(".tmp");
    // NewOnly refuses an existing file, so a temporary file left over from an earlier attempt is
    // removed first.
    QFile::remove(temporary);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const QByteArray bytes = QJsonDocument(all).toJson(QJsonDocument::Compact);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return false;
    }
    file.close();
    std::error_code error;
    // std::filesystem::rename replaces an existing secrets.json in one step, whereas QFile::rename
    // refuses a target that already exists.
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                            QFile::encodeName(m_path).toStdString(), error);
    if (error) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

QString FileSecretStore::warning() const
{
    return QStringLiteral("No system keyring is available: the password is kept in the file \"%1\", "
                          "which only you can read.")
        .arg(QDir::toNativeSeparators(m_path));
}

QString KeychainSecretStore::read(const QString& key, bool* ok)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    runJob(job);
    if (ok)
        *ok = job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

bool KeychainSecretStore::write(const QString& key, const QString& value)
{
    if (value.isEmpty()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(key);
        runJob(job);
        // Deleting an entry that is not there still counts as success.
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    }
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(value);
    runJob(job);
    return job.error() == QKeychain::NoError;
}

bool KeychainSecretStore::available()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The keyring services of the free desktops answer on the session bus; without one,
    // asking would only wait for a time-out.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
#endif
    // Reading a key that need not exist is enough: EntryNotFound proves the service answered, and
    // any other error counts as no keyring.
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(QStringLiteral("availability-check"));
    runJob(job);
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

std::unique_ptr<SecretStore> openSecretStore(const QString& userDataFolder)
{
    if (KeychainSecretStore::available())
        return std::make_unique<KeychainSecretStore>();
    return std::make_unique<FileSecretStore>(QDir(userDataFolder).filePath(FileSecretStore::kFileName));
}

} // namespace jov
