/*
 * Opens a list file from the program folder for editing on a given connection and dataset, and
 * builds the message shown when that fails. open does nothing when the rows are already open on a
 * writable connection. Otherwise it closes the rows, points the connection at the file when
 * needed, opens it and opens the rows with the statement, reporting any Error to the user.
 */
#include "lists/ReferenceListFile.h"

#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QDir>

namespace jov {

const QString ReferenceListFile::kUnavailableCaption = QStringLiteral("FILE UNAVAILABLE");

QString ReferenceListFile::unavailableText(const QString& folder, const QString& fileName)
{
    QString text = QStringLiteral("The file ") + folder + fileName + QStringLiteral(" can not be accessed.");
    // The hint about locks and sharing is added only for a network folder.
    if (files::isNetworkFolder(folder))
        text +=
            QStringLiteral("\r\n\r\nPlease make sure that the file is not locked and the folder is shared.");
    return text;
}

bool ReferenceListFile::open(Connection& connection, Dataset& rows, const QString& folder,
                             const QString& fileName, const QString& statement)
{
    // Only the open state and the writability are checked here, not which file the connection
    // points at.
    if (rows.isOpen() && connection.isOpen() && !connection.info().readOnly)
        return true;
    const QString path = QDir(folder).filePath(fileName);
    try {
        rows.close();
        // The connection info is replaced when the connection is closed, read only or aimed at
        // another target; otherwise the existing info is kept.
        if (!connection.isOpen() || connection.info().readOnly ||
            !connection.info().sameTarget(ConnectionInfo::sqliteFile(path)))
            connection.setInfo(ConnectionInfo::sqliteFile(path));
        connection.open();
        rows.setConnection(&connection);
        rows.setStatement(statement);
        rows.open();
    } catch (const Error&) {
        // Every Error in the sequence ends here with one warning; the rows have already been
        // closed at that point and stay closed.
        prompt().note(unavailableText(folder, fileName), kUnavailableCaption, Buttons::Ok, Icon::Warning);
        return false;
    }
    return true;
}

} // namespace jov
