/*
 * Gives every location in a chosen LocationsInit.mdb a new random passcode and raises its
 * AdminVersion, then, if the user agrees, copies the passcodes into the open Branches list. run
 * drives the dialog: confirm, choose a folder, open the template, populate, then copyInto. Each
 * location whose passcode changed loses its remembered passcode, so its users must enter the new
 * one. Errors while opening or writing are reported and make run return false.
 */
#include "locations/PasscodeGenerator.h"

#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "data/ModDB.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace jov {

// Draws a value from 0 to 0xFFFF and formats it as four upper-case hex digits with leading zeros;
// 0x2F becomes "002F".
QString PasscodeGenerator::newPasscode()
{
    return QStringLiteral("%1")
        .arg(QRandomGenerator::system()->bounded(0x10000), 4, 16, QLatin1Char('0'))
        .toUpper();
}

// Every passcode and the version increment share one transaction, committed at the end; a null
// AdminVersion becomes 1.
int PasscodeGenerator::populate(Connection& installFile)
{
    Transaction t(installFile);
    Dataset rows(&installFile);
    rows.setStatement(QStringLiteral("SELECT \"ID\" FROM \"Branches\""));
    rows.open();
    // Each row gets its own newPasscode call, and rows are read by index from the dataset opened
    // before the updates.
    for (int r = 0; r < rows.recordCount(); ++r)
        installFile.execute(QStringLiteral("UPDATE \"Branches\" SET \"Passcode\" = ? WHERE \"ID\" = ?"),
                            {newPasscode(), rows.integer(r, 0)});
    installFile.execute(
        QStringLiteral("UPDATE \"System\" SET \"AdminVersion\" = COALESCE(\"AdminVersion\", 0) + 1"));
    const int version = installFile.scalar(QStringLiteral("SELECT \"AdminVersion\" FROM \"System\"")).toInt();
    t.commit();
    return version;
}

QStringList PasscodeGenerator::copyInto(Connection& installFile, Connection& locations, int version)
{
    Dataset rows(&installFile);
    rows.setStatement(QStringLiteral("SELECT \"Warehouse\", \"Passcode\" FROM \"Branches\""));
    rows.open();
    QStringList changed;
    Transaction t(locations);
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString code = rows.text(r, 0).trimmed();
        const QString passcode = rows.text(r, 1);
        // COALESCE makes an existing row's value non-null, so a null old is taken to mean no row
        // has that code; stored codes are trimmed before comparing.
        const QVariant old = locations.scalar(
            QStringLiteral(
                "SELECT COALESCE(\"Passcode\", '') FROM \"Branches\" WHERE TRIM(\"Warehouse\") = ?"),
            {code});
        // Template codes missing from the list, and blank codes, are skipped.
        if (old.isNull() || code.isEmpty())
            continue;
        locations.execute(
            QStringLiteral("UPDATE \"Branches\" SET \"Passcode\" = ? WHERE TRIM(\"Warehouse\") = ?"),
            {passcode, code});
        // Only codes whose passcode really changed, ignoring case, are returned.
        if (old.toString().compare(passcode, Qt::CaseInsensitive) != 0)
            changed << code;
    }
    // The list takes the template's version, the same value run gives db.adminVersion.
    locations.execute(QStringLiteral("UPDATE \"system\" SET \"AdminVersion\" = ?"), {version});
    t.commit();
    return changed;
}

bool PasscodeGenerator::run(TModDB& db,
                            const std::function<std::optional<QString>(const QString& start)>& chooseFolder)
{
    if (prompt().note(
            QStringLiteral("Are you sure you want to populate new Passcodes in the LocationsInit.mdb file?"),
            QStringLiteral("Confirmation"), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return false;
    // The chooser starts at the program folder; no answer cancels with no change.
    const std::optional<QString> chosen = chooseFolder(db.programFolder());
    if (!chosen)
        return false;
    const QString folder = files::withTrailingSeparator(*chosen);
    const QString file = folder + schema::kLocationsTemplate;
    Connection installFile(QStringLiteral("passcodesInit"));
    try {
        // A missing file becomes an Error so that it gets the same message as a failed open.
        if (!QFileInfo::exists(file))
            throw Error(ErrorKind::DiskOrNetwork, QStringLiteral("missing"));
        installFile.setInfo(ConnectionInfo::sqliteFile(file));
        installFile.open();
    } catch (const Error&) {
        prompt().note(
            QStringLiteral("The file ") + file + QStringLiteral(" could not be opened.") +
                QStringLiteral("\r\n\r\n") +
                QStringLiteral("Make sure that permissions on this file and folder are set that allow "
                               "you to access it."),
            QStringLiteral("Problem opening file"), Buttons::Ok, Icon::Error);
        return false;
    }
    try {
        const int version = populate(installFile);
        if (prompt().note(
                QStringLiteral("New Passcodes populated.\r\nA JOV update should be generated to distribute "
                               "this file via the update process.\r\n\r\nDo you wish to copy these values "
                               "into your current Branches table?"),
                QStringLiteral("Completed"), Buttons::YesNo, Icon::Question) == Answer::Yes) {
            // Forgetting the remembered passcodes makes LocationPasscode::check ask again for
            // those locations.
            const QStringList changed = copyInto(installFile, db.aconBranches, version);
            for (const QString& code : changed)
                db.settings().forgetPasscode(code);
            db.adminVersion = version;
            try {
                if (db.adsBranches.isOpen())
                    db.adsBranches.refresh();
            } catch (const Error&) {
            }
            // Posting DatabaseSelection brings up the list.
            if (prompt().note(QStringLiteral("Do you wish to see the Branches table?"),
                              QStringLiteral("Completed"), Buttons::YesNo, Icon::Question) == Answer::Yes)
                postMessage(msg::DatabaseSelection);
        }
    } catch (const Error&) {
        // When populate succeeded and copyInto failed, the template keeps its new passcodes; this
        // message covers both cases.
        prompt().note(
            QStringLiteral("Could not update all Passcodes in Branches table.\r\n\r\nMake sure that "
                           "permissions on this file and folder are set that allow you to access it."),
            QStringLiteral("Problem editing file"), Buttons::Ok, Icon::Error);
        return false;
    }
    return true;
}

} // namespace jov
