#pragma once

#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlDatabaseTarget.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "grid/QuoteEditRights.h"
#include "grid/QuoteEditor.h"

#include <QCommandLineParser>
#include <QObject>

#include <functional>
#include <memory>

namespace jov {
class QuoteRulesContextDb;
}

namespace jov {

// What the editing commands share: the quote file opened for writing with the posting rules
// on its quotes (holidays and regions read from the program folder), the user's rights from
// --level/--admin, one transaction around the changes and the change counter counted once per
// change the rules and the editor report, as the window does after an interactive post.
class QuoteEditSession : public QObject
{
public:
    // The options every editing command takes.
    static void addOptions(QCommandLineParser& parser);
    // Reads --level, --admin, --user and --cost-from-sell-and-margin; false with a message.
    bool readOptions(const QCommandLineParser& parser, QString* error);

    QuoteEditSession();
    ~QuoteEditSession() override;

    // Opens the files and, in a new transaction, the quotes the statement selects (over every
    // quote column).
    // Throws jov::Error; false with a message on env.err when an installation file is missing.
    bool open(const QString& file, const QString& where, const QVariantList& params, CtlEnvironment& env,
              const QString& command);

    Dataset& quotes() { return *m_quotes; }
    const QuoteEditRights& rights() const { return m_rights; }
    const QString& user() const { return m_user; }
    // --admin: every field but ID is accepted.
    bool unrestricted() const { return m_unrestricted; }
    // Reads --set FIELD=VALUE assignments against the open quotes: the field must exist and be
    // one the user may change, the value must read as the field's kind.
    bool fieldValues(const QStringList& assignments, QuoteEditor::FieldValues* values, QString* error) const;

    // One transaction, begun by open(), holds the reading and the changes; commit() also
    // counts the changes; the session rolls back what was not committed.
    void commit();
    void rollback();
    // Runs work in that transaction: commits when it returns true, rolls back when it returns
    // false or throws (and lets the error through).
    bool writeAll(const std::function<bool()>& work);
    // Whether the levels given (or --admin) allow adding and deleting quotes.
    bool mayAddOrDelete() const { return m_unrestricted || m_rights.showsEditCommands(); }
    // "jovctl COMMAND: message" on standard error; returns the failure exit code.
    static int fail(CtlEnvironment& env, const QString& command, const QString& message);

    // Prints the header and the current quote as "jovctl list" prints them.
    void printCurrent(QTextStream& out);

protected:
    bool event(QEvent* e) override;

private:
    QuoteEditRights m_rights;
    QString m_user;
    bool m_costFromSell = false;
    bool m_unrestricted = false;
    CtlDatabaseTarget m_target;
    int m_changes = 0;
    Connection m_holidaysFile{QStringLiteral("holidays")};
    Connection m_locationsFile{QStringLiteral("locations")};
    Connection m_quoteFile{QStringLiteral("quotes")};
    Dataset m_holidays{&m_holidaysFile};
    Dataset m_branches{&m_locationsFile};
    std::unique_ptr<QuoteRulesContextDb> m_context;
    std::unique_ptr<Dataset> m_quotes;
};

} // namespace jov
