/*
 * Turns a typed file name into one that stays inside the transfer folder and ends in a
 * three-letter extension, and builds the suggested name from a project name and a date. checked
 * first strips characters through withoutUnsafeCharacters and then repairs the extension;
 * suggested passes its result through checked.
 */
#include "xls/TransferFileName.h"

namespace jov::TransferFileName {

namespace {

QString withoutUnsafeCharacters(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control || c == QLatin1Char('*') || c == QLatin1Char('?') ||
            c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|'))
            continue;
        out += c;
    }
    // A leading dot would hide the file or, as "..", name the folder above.
    out = out.trimmed();
    // Trimming after each dot also removes space between dots, so " . .Job" becomes "Job".
    while (out.startsWith(QLatin1Char('.')))
        out = out.mid(1).trimmed();
    return out;
}

} // namespace

QString checked(const QString& name)
{
    QString out = withoutUnsafeCharacters(name);
    if (out.isEmpty())
        return out;
    if (!out.right(4).endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive) || out.size() < 4)
        out = out.trimmed() + QStringLiteral(".XLS");
    // Only the first dot counts. "Job.xlsx" fails the test above and becomes "Job.xlsx.XLS"; eight
    // characters follow its first dot, not three, so the result is "Job.XLS".
    const qsizetype dot = out.indexOf(QLatin1Char('.'));
    if (dot >= 0 && out.size() - dot - 1 != 3)
        out = out.left(dot) + QStringLiteral(".XLS");
    return out;
}

bool isMaster(const QString& name)
{
    return name.trimmed().compare(kMasterName, Qt::CaseInsensitive) == 0;
}

QString suggested(const QString& projectName, const QDate& today)
{
    return checked(projectName + QLatin1Char(' ') + today.toString(QStringLiteral("M-d-yy")) +
                   QStringLiteral(".XLS"));
}

} // namespace jov::TransferFileName
