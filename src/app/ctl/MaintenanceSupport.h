#pragma once

#include "app/ctl/CtlCommand.h"
#include "base/Prompt.h"
#include "data/QuoteFileUpgrade.h"
#include "data/QuoteRulesContextDb.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QCommandLineParser>

#include <memory>

namespace jov {

// Progress lines of the maintenance commands, written to standard error.
class StderrProgress final : public Progress
{
public:
    explicit StderrProgress(QTextStream& err) : m_err(err) {}
    void show(const QString& caption) override;
    void setLine(int line, const QString& text) override;
    void showBar(bool) override {}
    void setBar(int, int) override {}
    void showAbort(bool) override {}
    bool aborted() const override { return false; }
    void hide() override { m_visible = false; }
    void close() override { m_visible = false; }
    bool isVisible() const override { return m_visible; }

private:
    QTextStream& m_err;
    bool m_visible = false;
};

// What the maintenance commands share: the installation files of the program folder for the
// posting rules and the account lookup, the installation values named in messages, the
// progress on standard error and the "--pause" option (the seconds waited after creating
// "Force.Off"; default 12).
class MaintenanceSupport
{
public:
    explicit MaintenanceSupport(CtlEnvironment& env);
    ~MaintenanceSupport();
    static void addPauseOption(QCommandLineParser& parser);
    // Opens the installation files; false after a message.
    bool open(const QString& command, const QCommandLineParser& parser);
    QuoteMaintenanceContext context(const QString& location = QString());

private:
    CtlEnvironment& m_env;
    StderrProgress m_progress;
    Connection m_holidaysFile{QStringLiteral("holidays")};
    Connection m_locationsFile{QStringLiteral("locations")};
    Connection m_accountsFile{QStringLiteral("accounts")};
    Dataset m_holidays{&m_holidaysFile};
    Dataset m_branches{&m_locationsFile};
    Dataset m_accounts{&m_accountsFile};
    std::unique_ptr<QuoteRulesContextDb> m_rules;
    QString m_supportAddress;
    int m_pauseMs = 12000;
};

} // namespace jov
