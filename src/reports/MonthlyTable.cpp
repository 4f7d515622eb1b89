/*
 * Opens the optional months database beside the program through a named connection and a dataset
 * of its MonthShips rows ordered by ShippedFrom, left on the last row. open() and close() pair up,
 * and a failed open leaves nothing open.
 */
#include "reports/MonthlyTable.h"

#include "base/Error.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

const QString MonthlyTable::kFileName = QStringLiteral("MonthlyReports.mdb");

QString MonthlyTable::unavailableText(const QString& path, bool networkProgram)
{
    // The hint about locking and sharing is added only for the network program.
    QString text = QStringLiteral("The file ") + path + QStringLiteral(" can not be accessed.");
    if (networkProgram)
        text +=
            QStringLiteral("\r\n\r\nPlease make sure that the file is not locked and the folder is shared.");
    return text;
}

bool MonthlyTable::open(const QString& programFolder, bool networkProgram, QString* message)
{
    // Reopening first drops any earlier connection and dataset.
    close();
    const QString path = QDir(programFolder).filePath(kFileName);
    // A missing file is not an error: true with nothing open, so isOpen() stays false.
    if (!QFileInfo::exists(path))
        return true;
    try {
        m_connection = std::make_unique<Connection>(QStringLiteral("aconMonth"));
        m_connection->setInfo(ConnectionInfo::sqliteFile(path));
        m_connection->open();
        m_months = std::make_unique<Dataset>(m_connection.get());
        m_months->setObjectName(QStringLiteral("adsMonth"));
        m_months->setStatement(QStringLiteral("SELECT * FROM \"MonthShips\" ORDER BY \"ShippedFrom\""));
        m_months->open();
        m_months->last();
    } catch (const Error&) {
        // Closing releases whatever part was opened before the failure; the message, when asked
        // for, names the path with native separators.
        close();
        if (message)
            *message = unavailableText(QDir::toNativeSeparators(path), networkProgram);
        return false;
    }
    return true;
}

void MonthlyTable::close()
{
    if (m_months)
        m_months->close();
    m_months.reset();
    if (m_connection)
        m_connection->close();
    m_connection.reset();
}

} // namespace jov
