/*
 * Adds the Options "SQL Import" command and opens the SQL import window from it. open() asks for a
 * password once per run and checks it against the installation's stored hash. It then builds the
 * window's context from the settings file, the secret store and the installation defaults, and
 * runs the window modally. Afterwards it writes the fields and password back and posts a Requery
 * message.
 */
#include "app/ui/SqlImportCommands.h"

#include "app/ui/MainMenus.h"
#include "app/ui/TfrmMain.h"
#include "base/InstallSettings.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/StartupInfo.h"
#include "exchange/SqlImportSettings.h"
#include "exchange/SqlServerSetup.h"
#include "exchange/ui/TfrmSQLimport.h"
#include "mail/SecretStore.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>

namespace jov {

SqlImportCommands::SqlImportCommands(TfrmMain& window) : QObject(&window), m_window(window)
{
    mnuOptionsSQLimport = window.menus().mnuOptions->addAction(QStringLiteral("SQL Import"));
    mnuOptionsSQLimport->setObjectName(QStringLiteral("mnuOptionsSQLimport"));
    connect(mnuOptionsSQLimport, &QAction::triggered, this, [this] { open(); });
}

// Looks the window up by object name among all descendants of the main window, so only a child
// named "frmSQLimport" counts as open.
bool SqlImportCommands::isOpen(const QWidget& mainWindow)
{
    return mainWindow.findChild<QWidget*>(QStringLiteral("frmSQLimport")) != nullptr;
}

void SqlImportCommands::open()
{
    // m_accepted stays set for the life of this object, so only the first successful entry is
    // asked for. A cancelled prompt (no value) or a wrong password returns without opening, and
    // the next call asks again.
    if (!m_accepted) {
        const std::optional<QString> entry =
            prompt().input(QStringLiteral("SQL Import Password"),
                           QStringLiteral("Enter password to open SQL import"), QString(), true);
        if (!entry || !InstallSettings::matches(*entry, m_window.install().sqlImportPasswordHash))
            return;
        m_accepted = true;
    }
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString ini = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/JOV/") + SqlImportSettings::kFileName;
    std::unique_ptr<SecretStore> secrets = openSecretStore(userData);

    TfrmSQLimport::Context c;
    c.programFolder = m_window.startup().programFolder;
    c.versionText = m_window.startup().versionText;
    c.fields = SqlImportSettings::load(ini, SqlImportSettings::defaults(m_window.install(), userData));
    // A password kept in the secret store wins; an empty one falls back to the installation's SQL
    // password.
    c.password = secrets->read(SqlImportSettings::kPasswordKey);
    if (c.password.isEmpty())
        c.password = m_window.install().sqlPassword;
    c.scriptPath = QDir(c.programFolder).filePath(SqlServerSetup::kScriptFile);
    TfrmSQLimport window(&m_window, std::move(c));
    window.showModal();
    // Fields and password are written back however the modal window was closed, since showModal's
    // outcome is not looked at.
    window.fields().save(ini);
    secrets->write(SqlImportSettings::kPasswordKey, window.password());
    postMessage(msg::Requery);
}

} // namespace jov
