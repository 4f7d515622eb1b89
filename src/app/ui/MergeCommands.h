#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

class QAction;

namespace jov {

class TModDB;
class TfrmMain;
class TfrmMerge;

// The File menu's "Import records from another database" (SysAdmin): the review of the
// chosen file, the Merge Quotes window, and the import it asks for.
class MergeCommands : public QObject
{
    Q_OBJECT
public:
    MergeCommands(TModDB& db, TfrmMain& window);

    QAction* mnuFileImport;

    // Reviews the other file and opens the merge window on it.
    void review(const QString& otherPath);

private:
    void chooseFile();
    void runImport();
    QString warehouseFilter() const;

    TModDB& m_db;
    TfrmMain& m_window;
    QPointer<TfrmMerge> m_merge;
    QDateTime m_reviewed;
    QString m_reviewedCode; // the location the review compared with
};

} // namespace jov
