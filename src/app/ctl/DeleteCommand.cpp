/*
 * Implements the console "delete" command. It parses the edit-session options and the repeated
 * --id values, opens only the named quotes of one file and checks that each ID is among them. It
 * then removes them through the grid's QuoteEditor inside the session's single write. An unknown
 * ID ends the command before anything is written. A shortfall during the write is reported as
 * nothing deleted.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/QuoteEditSession.h"
#include "base/Error.h"
#include "grid/QuoteEditor.h"

#include <QSet>

namespace jov {

namespace {

const char* const kHelp =
    "Deletes quotes of a quote file as the grid's \"Delete\" does, in one transaction, counting\n"
    "each deleted quote in the shared change counter. Every ID must exist, else nothing is deleted.";

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    QuoteEditSession session;
    QuoteEditSession::addOptions(parser);
    parser.addOption({QStringLiteral("id"), QStringLiteral("A quote's ID; may be given more than once."),
                      QStringLiteral("N")});
    CtlCommandLine line(QStringLiteral("delete"), QStringLiteral("[options] FILE --id N..."),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    QString error;
    if (!session.readOptions(parser, &error))
        return line.usageError(error, env);
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give exactly one quote file."), env);
    QList<qint64> ids;
    QVariantList params;
    QStringList marks;
    // Duplicate IDs are skipped, so "--id 5 --id 5" asks for one deletion and keeps ids, params
    // and marks the same length. Zero, negative or non-numeric IDs are a usage error.
    for (const QString& v : parser.values(QStringLiteral("id"))) {
        bool ok = false;
        const qint64 id = v.toLongLong(&ok);
        if (!ok || id <= 0)
            return line.usageError(QStringLiteral("\"%1\" is no quote ID.").arg(v), env);
        if (ids.contains(id))
            continue;
        ids << id;
        params << id;
        marks << QStringLiteral("?");
    }
    if (ids.isEmpty())
        return line.usageError(QStringLiteral("Give at least one quote: --id N."), env);
    const QString file = parser.positionalArguments().front();
    const auto fail = [&](const QString& message) {
        return QuoteEditSession::fail(env, QStringLiteral("delete"), message);
    };
    // The rights check comes before the file is opened, so a missing level never touches the
    // database.
    if (!session.mayAddOrDelete())
        return fail(QStringLiteral("Deleting quotes needs a level (--level) or --admin."));

    try {
        // The filter has one placeholder per ID: three IDs give "\"ID\" IN (?, ?, ?)", with params
        // bound in the same order.
        if (!session.open(file, QStringLiteral("\"ID\" IN (%1)").arg(marks.join(QStringLiteral(", "))),
                          params, env, QStringLiteral("delete")))
            return ExitFailure;
        // The IDs of the loaded rows are compared with the requested IDs, so any unknown ID fails
        // before the write starts.
        QSet<qint64> present;
        const int idField = session.quotes().keyField();
        for (int row = 0; row < session.quotes().recordCount(); ++row)
            present.insert(session.quotes().integer(row, idField));
        for (const qint64 id : ids)
            if (!present.contains(id))
                return fail(QStringLiteral("There is no quote with the ID %1 in %2.").arg(id).arg(file));
        QuoteEditor editor(session.quotes());
        QList<qint64> removed;
        // The lambda returns false when editor.remove deleted fewer quotes than asked, e.g.
        // because one vanished after the presence check, and writeAll then reports failure.
        if (!session.writeAll([&] {
                removed = editor.remove(ids);
                return removed.size() == ids.size();
            }))
            return fail(QStringLiteral("A quote is gone meanwhile; nothing was deleted."));
        env.out << "Deleted " << removed.size() << (removed.size() == 1 ? " quote." : " quotes.") << Qt::endl;
    } catch (const Error& e) {
        return fail(file + QStringLiteral(": ") + e.text());
    }
    return ExitOk;
}

const CtlRegistration registration{{"delete", "delete quotes as the grid does", &run}};

} // namespace

} // namespace jov
