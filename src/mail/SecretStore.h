#pragma once

#include <QString>

#include <memory>

namespace jov {

// Where secrets such as the SMTP password are kept, outside the settings file.
class SecretStore
{
public:
    static const QString kSmtpPasswordKey; // "EmailSMTPAuthPassword"

    virtual ~SecretStore() = default;
    // The stored value; empty when there is none. ok (when given) says whether the store
    // could be read at all.
    virtual QString read(const QString& key, bool* ok = nullptr) = 0;
    // Stores the value; an empty value removes the entry.
    virtual bool write(const QString& key, const QString& value) = 0;
    // A text to show wherever the user enters such a secret, when it is not in a keyring.
    virtual QString warning() const { return QString(); }
};

// The secrets in one file that only its owner may read or write (0600), written through a
// private temporary file and a rename. Used where no system keyring runs.
class FileSecretStore : public SecretStore
{
public:
    static const QString kFileName; // "secrets.json"

    explicit FileSecretStore(const QString& path);
    QString read(const QString& key, bool* ok = nullptr) override;
    bool write(const QString& key, const QString& value) override;
    QString warning() const override;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The system keyring (QtKeychain), service "JOV".
class KeychainSecretStore : public SecretStore
{
public:
    QString read(const QString& key, bool* ok = nullptr) override;
    bool write(const QString& key, const QString& value) override;
    // Whether a keyring service answers at all.
    static bool available();
};

// The keyring when one runs; otherwise the private file in the user's data folder, whose
// warning() says so.
std::unique_ptr<SecretStore> openSecretStore(const QString& userDataFolder);

} // namespace jov
