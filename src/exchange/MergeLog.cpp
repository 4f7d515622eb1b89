/*
 * Builds the fixed-width lines of the merge log and the names of the files a merge writes, from
 * QDateTime formats and padded fields.
 */
#include "exchange/MergeLog.h"

#include "base/DayNumber.h"

#include <QDir>

namespace jov {

QString MergeLog::backupName(const QDateTime& when)
{
    // hh is 24-hour here, since the format has no AP marker.
    return QStringLiteral("JovBeforeImport_") + when.toString(QStringLiteral("yyyy-MM-dd@hhmm")) +
           QStringLiteral(".mdb");
}

QString MergeLog::fileName(const QDateTime& when)
{
    return QStringLiteral("Import") + when.toString(QStringLiteral("yyyyMMdd@hhmm")) + QStringLiteral(".LOG");
}

QStringList MergeLog::header(const QString& otherPath, const QString& currentPath, const QString& backupPath,
                             const QDateTime& when)
{
    return {QStringLiteral("Alterations that were made from file: ") + QDir::toNativeSeparators(otherPath) +
                QStringLiteral(" to file: ") + QDir::toNativeSeparators(currentPath) +
                QStringLiteral(" on ") + when.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" @ ") +
                when.toString(QStringLiteral("hh:mm")),
            QStringLiteral(" Original JOV.mdb saved as: ") + QDir::toNativeSeparators(backupPath), QString(),
            QStringLiteral(
                "    Cust ID#   Whse Project Name                   Fab Bid#             Loose Bid#    "
                "       Quote Recd List Recd  List Comp  Quote Comp")};
}

QString MergeLog::field(const QString& text, int width)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    // Only trailing blanks are trimmed; leading blanks count toward the width.
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    // With width 4, "abcdef" becomes "abcd" and "ab" becomes "ab  ".
    t.truncate(width);
    // When the cut leaves a lone high surrogate at the end, it is dropped and the padding below
    // restores the width.
    if (t.size() == width && t.back().isHighSurrogate()) // never half a character
        t.chop(1);
    return t.leftJustified(width, QLatin1Char(' '));
}

QString MergeLog::line(const Entry& e)
{
    QStringList parts{field(e.customerId, 10), field(e.warehouse, 4), field(e.projectName, 30),
                      field(e.bidNumber, 20), field(e.looseBidNumber, 20)};
    for (double d : e.milestones) {
        // M/d/yyyy has no leading zeros, so a date's length varies and padding to 10 keeps the
        // columns aligned; an empty date prints as blanks.
        const QString text =
            d == days::kEmptyDate ? QString() : days::toDate(d).toString(QStringLiteral("M/d/yyyy"));
        parts << field(text, 10);
    }
    // Each line starts with a four-character tag, "Add " or "Chg ", followed by the padded fields
    // separated by single spaces.
    return (e.added ? QStringLiteral("Add ") : QStringLiteral("Chg ")) + parts.join(QLatin1Char(' '));
}

QString MergeLog::totals(int adds, int changes)
{
    return QStringLiteral("Totals: Adds: %1, Changes: %2").arg(adds).arg(changes);
}

} // namespace jov
