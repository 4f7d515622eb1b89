/*
 * Implements the state that the editing commands share. readOptions turns --level, --admin,
 * --user, --cost-from-sell-and-margin and the target options into rights and settings, so it must
 * come before open. open reads the holidays and locations files from the program folder, builds
 * the rules context from them, opens the quote file and begins a transaction, then selects the
 * quotes with the posting rules installed. Change messages posted to the session are counted in
 * event(). commit flushes them and bumps the shared change counter once per change before
 * committing, and anything uncommitted is rolled back by rollback, writeAll or the destructor.
 */
#include "app/ctl/QuoteEditSession.h"

#include "app/ctl/CsvWriter.h"
#include "app/ctl/QuoteRowCsv.h"
#include "base/Messages.h"
#include "data/ChangeCounter.h"
#include "data/QuoteRules.h"
#include "data/QuoteRulesContextDb.h"
#include "data/Schema.h"
#include "grid/QuoteValueText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace jov {

void QuoteEditSession::addOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The quote file."));
    parser.addOption({QStringLiteral("user"), QStringLiteral("The user's name (default: the login name)."),
                      QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("level"),
                      QStringLiteral("An administrator level of the user: admin, manager or sysadmin; may be "
                                     "given more than once. Without a level no field can be changed."),
                      QStringLiteral("LEVEL")});
    parser.addOption({QStringLiteral("admin"), QStringLiteral("Accept every field, whatever the levels.")});
    parser.addOption(
        {QStringLiteral("cost-from-sell-and-margin"),
         QStringLiteral("Derive costs from sell and margin (default: margins from cost and sell).")});
    CtlDatabaseTarget::addOptions(parser);
}

bool QuoteEditSession::readOptions(const QCommandLineParser& parser, QString* error)
{
    // Levels match case-insensitively, and a repeated level has no extra effect. The first unknown
    // one stops reading and leaves the members unchanged.
    bool admin = false, manager = false, sysAdmin = false;
    for (const QString& level : parser.values(QStringLiteral("level"))) {
        const QString l = level.toLower();
        if (l == QLatin1String("admin"))
            admin = true;
        else if (l == QLatin1String("manager"))
            manager = true;
        else if (l == QLatin1String("sysadmin"))
            sysAdmin = true;
        else {
            *error = QStringLiteral("Unknown level \"%1\" (admin, manager or sysadmin).").arg(level);
            return false;
        }
    }
    m_target.read(parser);
    m_costFromSell = parser.isSet(QStringLiteral("cost-from-sell-and-margin"));
    m_unrestricted = parser.isSet(QStringLiteral("admin"));
    // With --admin any --level values are still checked but then ignored in favour of unrestricted
    // rights.
    m_rights = m_unrestricted ? QuoteEditRights::unrestricted(m_costFromSell)
                              : QuoteEditRights(admin, manager, sysAdmin, false, m_costFromSell);
    m_user = parser.value(QStringLiteral("user"));
    if (m_user.isEmpty())
        m_user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return true;
}

QuoteEditSession::QuoteEditSession()
{
    // Makes this object the receiver of messages, so the CountChange messages reach event() and
    // are counted.
    setMessageTarget(this);
}

QuoteEditSession::~QuoteEditSession()
{
    // A destructor must not throw, so a failing rollback is swallowed here.
    try {
        rollback();
    } catch (...) {
    }
    // Clears the target only if it still points here, so a session that registered later stays
    // attached.
    if (messageTarget() == this)
        setMessageTarget(nullptr);
}

bool QuoteEditSession::open(const QString& file, const QString& where, const QVariantList& params,
                            CtlEnvironment& env, const QString& command)
{
    // Ties each installation connection to its dataset, file name and statement. An empty
    // statement stands for the branches query, which depends on the connection's dialect and so
    // can only be built after open().
    const struct
    {
        Connection& connection;
        Dataset& rows;
        QString name;
        QString sql;
    } installation[] = {
        {m_holidaysFile, m_holidays, schema::kHolidaysFile, QuoteRulesContextDb::holidaysStatement()},
        {m_locationsFile, m_branches, schema::kLocationsFile, QString()},
    };
    for (const auto& i : installation) {
        const QString path = QDir(env.programFolder).filePath(i.name);
        if (!QFileInfo::exists(path)) {
            env.err << "jovctl " << command << ": " << path << " is missing." << Qt::endl;
            return false;
        }
        // The true flag is the one QuoteSelection passes for its read-only file.
        i.connection.setInfo(ConnectionInfo::sqliteFile(path, true));
        i.connection.open();
        i.rows.setStatement(i.sql.isEmpty() ? QuoteRulesContextDb::branchesStatement(i.connection.dialect())
                                            : i.sql);
        i.rows.open();
    }
    m_context = std::make_unique<QuoteRulesContextDb>(m_holidays, m_branches);
    m_context->setCostFromSellAndMargin(m_costFromSell);

    // Only a file target is checked on disk; a server target goes straight to the connection.
    if (!m_target.isServer() && !QFileInfo::exists(file)) {
        env.err << "jovctl " << command << ": " << file << " does not exist." << Qt::endl;
        return false;
    }
    m_quoteFile.setInfo(m_target.info(file));
    m_quoteFile.open();
    // The quotes are read inside the transaction that writes them: another process changing
    // the same quote waits, and the rules derive from what is stored when this one writes.
    m_quoteFile.begin();
    m_quotes = std::make_unique<Dataset>(&m_quoteFile);
    m_quotes->setObjectName(QStringLiteral("adsJob"));
    m_quotes->setStatement(QStringLiteral("SELECT ") + schema::sqlColumnList(schema::quoteColumns()) +
                               QStringLiteral(" FROM \"JobHeader\" WHERE ") + where +
                               QStringLiteral(" ORDER BY \"ID\""),
                           params);
    m_quotes->open();
    // The rules attach to the already open dataset, so every later edit of these quotes passes
    // through them.
    QuoteRules::install(*m_quotes, *m_context);
    return true;
}

void QuoteEditSession::commit()
{
    // Delivers any CountChange messages still queued for this object before counting. For example,
    // 3 pending changes bump the counter 3 times and leave m_changes at 0.
    QCoreApplication::sendPostedEvents(this);
    for (; m_changes > 0; --m_changes)
        ChangeCounter::increment(m_quoteFile);
    m_quoteFile.commit();
}

bool QuoteEditSession::fieldValues(const QStringList& assignments, QuoteEditor::FieldValues* values,
                                   QString* error) const
{
    for (const QString& a : assignments) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString name = a.left(eq).trimmed();
        // indexOf gives -1 when there is no '=', and 0 for "=5". The test rejects both, so the
        // name is only used once eq is at least 1.
        if (eq <= 0) {
            *error = QStringLiteral("\"%1\" is no FIELD=VALUE.").arg(a);
            return false;
        }
        const int field = m_quotes->fieldIndex(name);
        if (field < 0) {
            *error = QStringLiteral("There is no field \"%1\".").arg(name);
            return false;
        }
        const QString fieldName = m_quotes->fieldName(field);
        // ID is refused even with --admin, and other fields need --admin or a level that may edit
        // them.
        if (fieldName == QLatin1String("ID") || !(m_unrestricted || m_rights.canEditField(fieldName))) {
            *error = QStringLiteral("The field \"%1\" cannot be changed %2.")
                         .arg(fieldName, m_unrestricted ? QStringLiteral("by anyone")
                                                        : QStringLiteral("with the given levels"));
            return false;
        }
        QVariant value;
        QString why;
        // Everything after the first '=' is the value, so "Note=a=b" gives "a=b", and "Note="
        // gives empty text for the parser to judge.
        if (!QuoteValueText::parse(m_quotes->fieldKind(field), a.mid(eq + 1), &value, &why)) {
            *error = fieldName + QStringLiteral(": ") + why;
            return false;
        }
        // Assignments are appended in order. On a later failure the ones already appended stay in
        // values.
        values->emplace_back(fieldName, value);
    }
    return true;
}

void QuoteEditSession::rollback()
{
    // Flushes queued messages first so they are discarded now rather than counted by a later
    // commit.
    QCoreApplication::sendPostedEvents(this);
    m_changes = 0;
    // Without an open transaction this only resets the count, which is why the destructor may call
    // it after commit.
    if (m_quoteFile.inTransaction())
        m_quoteFile.rollback();
}

bool QuoteEditSession::writeAll(const std::function<bool()>& work)
{
    try {
        // commit sits inside the try, so a commit that throws is also rolled back.
        if (!work()) {
            rollback();
            return false;
        }
        commit();
    } catch (...) {
        rollback();
        // Rethrows after the rollback so the caller still sees the original error.
        throw;
    }
    return true;
}

int QuoteEditSession::fail(CtlEnvironment& env, const QString& command, const QString& message)
{
    env.err << "jovctl " << command << ": " << message << Qt::endl;
    return ExitFailure;
}

bool QuoteEditSession::event(QEvent* e)
{
    if (MessageEvent::isMessage(e)) {
        // Every message is consumed here, but only CountChange adds to the count.
        if (static_cast<MessageEvent*>(e)->number() == msg::CountChange)
            ++m_changes;
        return true;
    }
    return QObject::event(e);
}

void QuoteEditSession::printCurrent(QTextStream& out)
{
    CsvWriter csv(out);
    csv.writeRecord(m_quotes->fieldNames());
    QStringList record;
    const int row = m_quotes->currentRow();
    for (int field = 0; field < m_quotes->fieldCount(); ++field)
        record << (row >= 0 ? quoteCsvValue(*m_quotes, row, field) : QString());
    csv.writeRecord(record);
}

} // namespace jov
