/*
 * Compares the branch lists of two databases and marks the rows missing from the other side; it
 * also holds the text helpers of the locations editor. compare resets the marks in both files
 * under two transactions, reads both tables into ID/value pairs, and builds lookup sets from the
 * right side's codes and names and the left side's codes. It then writes a mark row by row and
 * commits the left file before the right one.
 */
#include "locations/BranchCompare.h"

#include "base/Error.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QFileInfo>
#include <QSet>

namespace jov {

namespace {

struct Side
{
    QList<std::pair<qint64, QString>> codes; // ID, Warehouse (trimmed)
    QList<std::pair<qint64, QString>> names; // ID, Name
};

Side read(Connection& c)
{
    Dataset ds(&c);
    ds.setStatement(QStringLiteral("SELECT \"ID\", \"Warehouse\", \"Name\" FROM \"Branches\""));
    ds.open();
    Side s;
    for (int r = 0; r < ds.recordCount(); ++r) {
        // Codes are trimmed here but names are kept as read, so a name with extra spaces counts as
        // different.
        s.codes.append({ds.integer(r, 0), ds.text(r, 1).trimmed()});
        s.names.append({ds.integer(r, 0), ds.text(r, 2)});
    }
    return s;
}

} // namespace

bool BranchCompare::matlIsCurrent(Connection& matl)
{
    return matl.hasColumn(QStringLiteral("Branches"), QStringLiteral("MissingInOtherTable"));
}

bool BranchCompare::compare(Connection& left, Connection& right)
{
    // Both resets or neither: a failed one leaves the last comparison's marks in both files.
    Transaction leftMarks(left);
    Transaction rightMarks(right);
    try {
        left.execute(QStringLiteral(
            "UPDATE \"Branches\" SET \"MissingInOtherTable\" = 0, \"DifferentTessaronName\" = 0"));
        right.execute(QStringLiteral("UPDATE \"Branches\" SET \"MissingInOtherTable\" = 0"));
    } catch (const Error&) {
        return false;
    }
    // Statements from here on are not caught here: an error leaves the function without reaching
    // either commit.
    const Side l = read(left);
    const Side r = read(right);
    QSet<QString> rightCodes, rightNames, leftCodes;
    for (const auto& [id, code] : r.codes)
        rightCodes.insert(code);
    for (const auto& [id, name] : r.names)
        rightNames.insert(name);
    for (const auto& [id, code] : l.codes)
        leftCodes.insert(code);
    {
        for (const auto& [id, name] : l.names) {
            if (!rightNames.contains(name))
                left.execute(
                    QStringLiteral("UPDATE \"Branches\" SET \"DifferentTessaronName\" = 1 WHERE \"ID\" = ?"),
                    {id});
        }
        for (const auto& [id, code] : l.codes) {
            // Example: the left code "0012A" is found when the right list holds "0012".
            if (!rightCodes.contains(code.left(4)))
                left.execute(
                    QStringLiteral("UPDATE \"Branches\" SET \"MissingInOtherTable\" = 1 WHERE \"ID\" = ?"),
                    {id});
        }
    }
    for (const auto& [id, code] : r.codes) {
        // The right side is checked by its whole trimmed code, so "0012" on the right is marked
        // when the left list holds only "0012A".
        if (!leftCodes.contains(code))
            right.execute(
                QStringLiteral("UPDATE \"Branches\" SET \"MissingInOtherTable\" = 1 WHERE \"ID\" = ?"), {id});
    }
    leftMarks.commit();
    rightMarks.commit();
    return true;
}

QString BranchCompare::normalizedCode(const QString& typed)
{
    const QString v = typed.trimmed().toUpper();
    if (v.size() < 4) {
        bool ok = false;
        const int n = v.toInt(&ok);
        // Example: " 7 " gives "0007"; "-5" fails n > 0 and stays "-5", and "ab" becomes "AB".
        if (ok && n > 0)
            return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    }
    return v;
}

std::optional<QString> BranchCompare::versionQuestion(int remembered, int current)
{
    // Equal values count as not raised: with remembered 5 and current 5, the question offers to
    // change it to 6.
    if (remembered < current)
        return std::nullopt;
    return QStringLiteral(
               "LocattionsInit Version has not been udpated, although changes were made\r\nDo you want to "
               "change it to ") +
           QString::number(remembered + 1);
}

QString BranchCompare::webUpdateText(int version)
{
    return QStringLiteral("Be sure to update the Vesions.TXT file that is placed on the web with ") +
           QStringLiteral("JOV") + QStringLiteral("LocationsFile=") + QString::number(version);
}

QString BranchCompare::openProblem(Connection& c, const QString& path)
{
    // The legacy check runs first, so such a file is never handed to the SQLite connection; a
    // missing file skips it and reaches the error below.
    if (QFileInfo::exists(path) && Connection::isLegacyAccessFile(path))
        return Connection::legacyAccessText(path);
    try {
        if (!QFileInfo::exists(path))
            throw Error(ErrorKind::DiskOrNetwork,
                        QStringLiteral("Could not find file '") + path + QStringLiteral("'."));
        c.setInfo(ConnectionInfo::sqliteFile(path));
        c.open();
    } catch (const Error& e) {
        return e.text();
    }
    return QString();
}

} // namespace jov
