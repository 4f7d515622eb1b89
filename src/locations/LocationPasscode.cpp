/*
 * Decides whether a location load may go past the passcode that guards a SQL server location.
 * check returns true at once for file locations, for locations without a passcode and for a
 * SysAdmin. Otherwise it accepts a passcode Settings already remembers, or asks the user and
 * remembers a correct answer. Refusals tell the user and post the next step through refuse.
 */
#include "locations/LocationPasscode.h"

#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "locations/LocationRow.h"

#include <exception>

namespace jov {

namespace {
// Posts the close of the passcode progress display first, then the message of the step that
// follows the refusal.
void refuse(int next)
{
    postMessage(msg::CloseProgressPasscode);
    postMessage(next);
}
} // namespace

bool LocationPasscode::check(TModDB& db, const LocationRow& row)
{
    if (!row.sqlServer || row.passcode.isEmpty())
        return true;
    // This check comes before the SysAdmin shortcut, so incomplete SQL settings stop a SysAdmin
    // too; this path posts no progress close.
    if (row.server.isEmpty() || row.database.isEmpty() || row.user.isEmpty() || row.password.isEmpty()) {
        prompt().alert(QStringLiteral("Missing SQL parameters"),
                       QStringLiteral("Please complete parameters"));
        postMessage(msg::DatabaseSelection);
        return false;
    }
    if (db.isSysAdmin())
        return true;
    try {
        Settings& settings = db.settings();
        if (settings.passcodeMatches(row.code, row.passcode))
            return true;
        const std::optional<QString> answer =
            prompt().input(QStringLiteral("Warehouse Passcode"),
                           QStringLiteral("Enter passcode to access data for Warehouse ") + row.code);
        if (!answer || answer->isEmpty()) {
            refuse(msg::LocationButtons);
            return false;
        }
        // The comparison ignores case, so a stored "AB12" accepts "ab12"; the accepted answer is
        // then remembered, and the next check passes at passcodeMatches without a prompt.
        if (answer->compare(row.passcode, Qt::CaseInsensitive) != 0) {
            prompt().alert(QStringLiteral("Passcode of ") + *answer + QStringLiteral(" for warehouse ") +
                               row.code + QStringLiteral(" is incorrect.") + QStringLiteral("\r\n") +
                               QStringLiteral("Contact: ") + db.context().passcodeContact +
                               QStringLiteral(" for SQL passcode."),
                           QStringLiteral("INVALID"), Buttons::Ok, Icon::Error);
            refuse(msg::DatabaseSelection);
            return false;
        }
        settings.rememberPasscode(row.code, *answer);
        return true;
    } catch (const std::exception&) {
        prompt().alert(QStringLiteral("Tarnwell program update required"),
                       QStringLiteral("Can not use SQL database"), Buttons::Ok, Icon::Error);
        refuse(msg::DatabaseSelection);
        return false;
    }
}

} // namespace jov
