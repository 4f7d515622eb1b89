#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace jov {

class Connection;

// The rows of the Auto Copy window (the locations list in sort order) and the edits the
// window makes to them, each written at once by the row's ID.
class AutoCopyRows
{
public:
    struct Row
    {
        qint64 id = 0;
        QString warehouse;
        QString name;
        QString folder;
        bool activeCopy = false;
        QString source;
        QString target;
        QString comment;
        bool failure = false;
        QDateTime lastLoggedIn;
        QString lastUserName;
        int lastActiveCount = 0;
        int lastDateToday = 0; // 1 today, 0 another day, 2 not checked
    };

    static QList<Row> read(Connection& locations);
    // "Copy": ticking it on a row without a source takes the location's Folder as source.
    static void setActiveCopy(Connection& locations, qint64 id, bool on);
    // The folder columns with their rules (AutoCopyRules::sourceValue, targetValue).
    static void setSource(Connection& locations, qint64 id, const QString& typed);
    static void setTarget(Connection& locations, qint64 id, const QString& typed);
};

} // namespace jov
