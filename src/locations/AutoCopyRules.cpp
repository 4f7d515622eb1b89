/*
 * Pure functions for the copy time, the timer interval, the folder column values and the names of
 * the files a copy writes. Only destinationPath looks at paths on disk through QDir and QFileInfo,
 * and it does so to keep the copy inside the target folder.
 */
#include "locations/AutoCopyRules.h"

#include "base/FileHelpers.h"
#include "locations/FolderTest.h"

#include <QDir>
#include <QFileInfo>

namespace jov {

const QString AutoCopyRules::kDefaultTime = QStringLiteral("3:00 AM");

// For example, "" or "3 AM" gives "3:00 AM".
QString AutoCopyRules::effectiveTime(const QString& stored)
{
    return stored.size() < 7 ? kDefaultTime : stored;
}

// At most two digits after the colon are read, and a single digit is padded. For example, "3:5 PM"
// gives hour 15 and minutes 05, so (900 + 5) × 60000 = 54,300,000. "12:30 PM" stays at hour 12 and
// gives 45,000,000. "13:00 PM" would reach hour 25 and is rejected.
std::optional<qint64> AutoCopyRules::timeOfDayMs(const QString& time)
{
    const QString text = time.trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    const int hours = text.left(colon).trimmed().toInt(&ok);
    if (!ok || hours < 0 || hours > 23)
        return std::nullopt;
    QString minutesText;
    for (qsizetype i = colon + 1; i < text.size() && minutesText.size() < 2 && text[i].isDigit(); ++i)
        minutesText += text[i];
    if (minutesText.isEmpty())
        return std::nullopt;
    if (minutesText.size() == 1)
        minutesText.prepend(QLatin1Char('0'));
    const int minutes = minutesText.toInt();
    if (minutes > 59)
        return std::nullopt;
    const QString upper = text.toUpper();
    int hour = hours;
    if (upper.contains(QLatin1String("PM")) && hours != 12)
        hour += 12;
    else if (upper.contains(QLatin1String("AM")) && hours == 12)
        hour = 0;
    if (hour > 23)
        return std::nullopt;
    return (qint64(hour) * 60 + minutes) * 60000;
}

// A target equal to now waits a full day. For example, target 10,800,000 (3:00 AM) at now
// 14,400,000 (4:00 AM) gives 82,800,000, which is 23 hours.
qint64 AutoCopyRules::intervalMs(qint64 targetMs, qint64 nowMs)
{
    return nowMs < targetMs ? targetMs - nowMs : targetMs - nowMs + kDayMs;
}

QString AutoCopyRules::labelText(const QString& time)
{
    QString t = time.trimmed();
    // Leading zeros are stripped until a zero stands right before the colon. For example, "03:00
    // AM" becomes "3:00 AM" and "00:30 AM" becomes "0:30 AM".
    while (t.size() > 1 && t[0] == QLatin1Char('0') && t[1] != QLatin1Char(':'))
        t.remove(0, 1);
    return QStringLiteral("Auto Copy @ ") + t;
}

QString AutoCopyRules::storedTime(const QString& editorText)
{
    QString t = editorText;
    // The length guard keeps "3:00 AM" and "12:00 AM" from losing their ":00"; only the longer
    // texts that include seconds, such as "3:00:00 AM", are shortened.
    if (t.size() > 8) {
        t.replace(QLatin1String(":00 A"), QLatin1String(" A"));
        t.replace(QLatin1String(":00 P"), QLatin1String(" P"));
    }
    return t;
}

QString AutoCopyRules::sourceValue(const QString& typed)
{
    const QString v = typed.trimmed();
    if (v.isEmpty() || v.toLower().contains(QLatin1String(".mdb")))
        return v;
    return files::withTrailingSeparator(v);
}

QString AutoCopyRules::targetValue(const QString& typed)
{
    const QString v = typed.trimmed();
    if (v.isEmpty())
        return v;
    if (v.toLower().contains(QLatin1String(".mdb"))) {
        // Either separator counts. For example, "D:\Copies\X.mdb" is cut to "D:\Copies\", and
        // "X.mdb" with no separator at all gives "".
        const qsizetype cut = std::max(v.lastIndexOf(QLatin1Char('\\')), v.lastIndexOf(QLatin1Char('/')));
        return cut < 0 ? QString() : files::withTrailingSeparator(v.left(cut + 1));
    }
    return files::withTrailingSeparator(v);
}

QString AutoCopyRules::safeCode(const QString& warehouse)
{
    QString code;
    for (const QChar c : warehouse.trimmed()) {
        // Letters and digits outside ASCII are dropped along with spaces and dots. For example, "A
        // B/1" gives "AB1".
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_'))
            code += c;
    }
    return code;
}

std::optional<QString> AutoCopyRules::destinationPath(const QString& targetFolder, const QString& warehouse)
{
    const QString code = safeCode(warehouse);
    if (code.isEmpty() || targetFolder.trimmed().isEmpty())
        return std::nullopt;
    const QString folder = QDir::cleanPath(FolderTest::normalized(targetFolder));
    const QString path = QDir(folder).filePath(code + QStringLiteral("JOV.mdb"));
    // The path is checked in normalized form. The returned path keeps the target as stored, with a
    // trailing separator.
    if (QDir::cleanPath(QFileInfo(path).path()) != folder)
        return std::nullopt;
    return files::withTrailingSeparator(targetFolder) + code + QStringLiteral("JOV.mdb");
}

QString AutoCopyRules::datedCopyName(const QDate& fileDate, const QString& warehouse)
{
    return fileDate.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char('_') + safeCode(warehouse) +
           QStringLiteral("JOV.mdb");
}

QString AutoCopyRules::probeFileName(const QDateTime& start)
{
    // The name has minute precision, so every probe of one closeOwnConnections pass has the same
    // name.
    return QStringLiteral("JOV_Check_") + start.toString(QStringLiteral("yyyyMMddHHmm")) +
           QStringLiteral(".txt");
}

QString AutoCopyRules::suspensionsRemovedText(int count)
{
    return QString::number(count) + QStringLiteral(" Force off flag") +
           (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" removed");
}

QString AutoCopyRules::nowText(const QDateTime& now)
{
    return now.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

} // namespace jov
