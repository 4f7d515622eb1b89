#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

namespace jov {

// The text of a merge's log file and the names of the files a merge writes beside the
// current quote file.
class MergeLog
{
public:
    // "JovBeforeImport_2024-03-15@0930.mdb"
    static QString backupName(const QDateTime& when);
    // "Import20240315@0930.LOG"
    static QString fileName(const QDateTime& when);

    // One quote written by the merge.
    struct Entry
    {
        bool added = true; // else replaced
        QString customerId, warehouse, projectName, bidNumber, looseBidNumber;
        std::array<double, 4> milestones{}; // day numbers; days::kEmptyDate when empty
    };

    // The four lines before the quotes: what was merged into what, the backup, an empty line
    // and the column heads.
    static QStringList header(const QString& otherPath, const QString& currentPath, const QString& backupPath,
                              const QDateTime& when);
    static QString line(const Entry& entry);
    static QString totals(int adds, int changes);
    // A field as the log shows it: line breaks removed, trailing blanks trimmed, then padded
    // with blanks or cut to width.
    static QString field(const QString& text, int width);
};

} // namespace jov
