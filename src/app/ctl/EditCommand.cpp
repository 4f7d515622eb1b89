/*
 * Implements the console "edit" command, which changes one quote by ID through the same
 * QuoteEditor calls the grid uses. Every option value and most field rights are checked before the
 * file is opened. The session then opens only that quote, turns the --set pairs into typed field
 * values and runs all changes inside one writeAll call. Afterwards the quote is located and
 * printed the way the list command prints quotes.
 */
#include "app/ctl/CtlCommandLine.h"
#include "app/ctl/CtlRegistry.h"
#include "app/ctl/QuoteEditSession.h"
#include "base/Error.h"
#include "data/Schema.h"
#include "grid/QuoteEditor.h"
#include "grid/QuoteValueText.h"

namespace jov {

namespace {

const char* const kHelp =
    "Changes one quote of a quote file the way the grid does: --set posts typed values through the\n"
    "posting rules, --daywork ticks or unticks the Daywork box, --win-status chooses a status from\n"
    "the grid's menu (-1 Other, 0 UnDetermined, 1 Won - Bid, 2 Won - Go, 3 Lost - Price, 4 Lost - POJ,\n"
    "5 Cancelled, 6 Declined, 7 Won Fab/Lost Loose, 8 Won Loose/Lost Fab, 9 Daywork), --win-differential\n"
    "and --win-percent type the winning bid's differential or percent, --notes writes the notes.\n"
    "Changes apply in that order, in one transaction, and count in the shared change counter.\n"
    "Values are given as the grid reads them (dates YYYY-MM-DD HH:MM:SS or M/D/YYYY h:mm AM).\n"
    "Only fields the given levels may change are accepted unless --admin is given.\n"
    "Prints the changed quote as 'jovctl list' prints quotes.";

// Refuses text the grid's reader rejects and also text it accepts without producing a value;
// *number is written only on success.
bool readNumber(const QString& text, double* number)
{
    QVariant v;
    QString error;
    if (!QuoteValueText::parse(FieldKind::Real, text, &v, &error) || !v.isValid())
        return false;
    *number = v.toDouble();
    return true;
}

int run(const QStringList& args, CtlEnvironment& env)
{
    QCommandLineParser parser;
    QuoteEditSession session;
    QuoteEditSession::addOptions(parser);
    parser.addOption({QStringLiteral("id"), QStringLiteral("The quote's ID."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("set"),
                      QStringLiteral("Type VALUE into FIELD; may be given more than once."),
                      QStringLiteral("FIELD=VALUE")});
    parser.addOption(
        {QStringLiteral("win-status"), QStringLiteral("Choose a win status."), QStringLiteral("CODE")});
    parser.addOption({QStringLiteral("daywork"), QStringLiteral("Tick (1) or untick (0) Daywork."),
                      QStringLiteral("0|1")});
    parser.addOption({QStringLiteral("win-differential"),
                      QStringLiteral("Type the winning bid's differential."), QStringLiteral("D")});
    parser.addOption({QStringLiteral("win-percent"), QStringLiteral("Type the winning bid's percent."),
                      QStringLiteral("P")});
    parser.addOption({QStringLiteral("notes"), QStringLiteral("Write the notes."), QStringLiteral("TEXT")});
    CtlCommandLine line(QStringLiteral("edit"), QStringLiteral("[options] FILE --id N"),
                        QString::fromLatin1(kHelp), parser);
    if (const std::optional<int> exit = line.parse(args, env))
        return *exit;
    QString error;
    if (!session.readOptions(parser, &error))
        return line.usageError(error, env);
    if (parser.positionalArguments().size() != 1)
        return line.usageError(QStringLiteral("Give exactly one quote file."), env);
    bool ok = false;
    const qint64 id = parser.value(QStringLiteral("id")).toLongLong(&ok);
    // value() yields the last --id, so the count check catches repeated IDs, while ok and id > 0
    // refuse text and zero.
    if (parser.values(QStringLiteral("id")).size() != 1 || !ok || id <= 0)
        return line.usageError(QStringLiteral("Give the quote's ID once: --id N."), env);
    // anyChange records whether --set was given; changes also counts the other change options, so
    // at least one of them must be present.
    const bool anyChange = !parser.values(QStringLiteral("set")).isEmpty();
    bool changes = anyChange;
    for (const char* o : {"win-status", "daywork", "win-differential", "win-percent", "notes"})
        changes = changes || parser.isSet(QLatin1String(o));
    if (!changes)
        return line.usageError(QStringLiteral("Nothing to change."), env);
    const QString file = parser.positionalArguments().front();

    // Every value is read before anything is written.
    const auto fail = [&](const QString& message) {
        return QuoteEditSession::fail(env, QStringLiteral("edit"), message);
    };
    const QuoteEditRights& rights = session.rights();
    const auto mayChange = [&](const char* field) {
        return session.unrestricted() || rights.canEditField(QLatin1String(field));
    };
    std::optional<int> status;
    if (parser.isSet(QStringLiteral("win-status"))) {
        // ok is part of each comparison, so a non-numeric code, which toInt turns into 0, cannot
        // match a status whose code is 0. Only codes listed in schema::kWinStatuses pass.
        const int code = parser.value(QStringLiteral("win-status")).toInt(&ok);
        bool known = false;
        for (const schema::WinStatusInfo& s : schema::kWinStatuses)
            known = known || (ok && s.code == code);
        if (!known)
            return fail(QStringLiteral("\"%1\" is no win status code.")
                            .arg(parser.value(QStringLiteral("win-status"))));
        status = code;
    }
    std::optional<bool> daywork;
    if (parser.isSet(QStringLiteral("daywork"))) {
        const QString v = parser.value(QStringLiteral("daywork"));
        // Only the exact texts "0" and "1" are accepted; words such as "yes" are refused.
        if (v != QLatin1String("0") && v != QLatin1String("1"))
            return fail(QStringLiteral("--daywork takes 0 or 1, not \"%1\".").arg(v));
        if (!mayChange("Daywork"))
            return fail(QStringLiteral("The field \"Daywork\" cannot be changed with the given levels."));
        daywork = v == QLatin1String("1");
    }
    std::optional<double> differential, percent;
    // Both winning-bid options take one path: each tuple names the option, the field whose right
    // applies and the optional that receives the number.
    for (const auto& [option, field, target] : {std::tuple{"win-differential", "WinDifDollar", &differential},
                                                std::tuple{"win-percent", "WinDifPercent", &percent}}) {
        if (!parser.isSet(QLatin1String(option)))
            continue;
        double number = 0;
        if (!readNumber(parser.value(QLatin1String(option)), &number))
            return fail(QStringLiteral("\"%1\" is no number.").arg(parser.value(QLatin1String(option))));
        if (!mayChange(field))
            return fail(QStringLiteral("The field \"%1\" cannot be changed with the given levels.")
                            .arg(QLatin1String(field)));
        *target = number;
    }
    // The notes are checked against their own right rather than a field right.
    if (parser.isSet(QStringLiteral("notes")) && !session.unrestricted() && !rights.canChangeNotes())
        return fail(QStringLiteral("The notes cannot be changed with the given levels."));

    try {
        if (!session.open(file, QStringLiteral("\"ID\" = ?"), {id}, env, QStringLiteral("edit")))
            return ExitFailure;
        QuoteEditor::FieldValues values;
        // A bad FIELD=VALUE pair fails here, after the file is opened but still before writeAll
        // changes anything.
        if (!session.fieldValues(parser.values(QStringLiteral("set")), &values, &error))
            return fail(error);
        if (session.quotes().recordCount() == 0)
            return fail(QStringLiteral("There is no quote with the ID %1 in %2.").arg(id).arg(file));

        QuoteEditor editor(session.quotes());
        // The changes run in the order the help lists. found stops the chain at the first call
        // that reports the quote missing, and a false result makes writeAll fail with the "gone"
        // message. Ticking Daywork also sets the Daywork win status, so a --win-status given with
        // it is applied afterwards and wins.
        const bool written = session.writeAll([&] {
            bool found = true;
            if (anyChange)
                found = editor.setValues(id, values);
            if (found && daywork) {
                found = editor.setValues(id, {{QStringLiteral("Daywork"), *daywork}}) &&
                        editor.setWinStatus(id, schema::Daywork);
            }
            if (found && status)
                found = editor.chooseWinStatus(id, *status);
            if (found && differential)
                found = editor.setWinDifferential(id, *differential);
            if (found && percent)
                found = editor.setWinPercent(id, *percent);
            // setNotes returns nothing that is checked here, so writing the notes never turns
            // found false.
            if (found && parser.isSet(QStringLiteral("notes")))
                editor.setNotes(id, parser.value(QStringLiteral("notes")));
            return found;
        });
        if (!written)
            return fail(QStringLiteral("The quote with the ID %1 is gone.").arg(id));
        // Locating the quote makes it the current record that printCurrent prints.
        editor.locate(id);
        session.printCurrent(env.out);
    } catch (const Error& e) {
        return fail(file + QStringLiteral(": ") + e.text());
    }
    return ExitOk;
}

const CtlRegistration registration{{"edit", "change one quote as the grid does", &run}};

} // namespace

} // namespace jov
