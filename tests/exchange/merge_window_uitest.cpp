// The merge list: the review's marks as boxes, their rules, written back to the other file.
#include "data/QuotePrimaryDate.h"
#include "db/Connection.h"
#include "db/DatasetTableModel.h"
#include "exchange/MergeReview.h"
#include "exchange/ui/TfrmMerge.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

using namespace jov;

namespace {

// Rows carry only JobID, a project name equal to it, and QuoteBranchRecd on the given day at 9:00.
void insert(Connection& c, const char* jobId, int day)
{
    c.execute(
        QStringLiteral(
            "INSERT INTO \"JobHeader\" (\"JobID\", \"Project Name\", \"QuoteBranchRecd\") VALUES (?, ?, ?)"),
        {QString::fromLatin1(jobId), QString::fromLatin1(jobId),
         QDateTime(QDate(2024, 3, day), QTime(9, 0))});
}

} // namespace

TEST(MergeWindow, BoxesFollowTheirRulesAndReachTheOtherFile)
{
    QTemporaryDir dir;
    const QString current = QDir(dir.path()).filePath(QStringLiteral("JOV.mdb"));
    const QString other = QDir(dir.path()).filePath(QStringLiteral("JOVother.mdb"));
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), current);
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), other);
    Connection c(QStringLiteral("c")), o(QStringLiteral("o"));
    c.setInfo(ConnectionInfo::sqliteFile(current));
    o.setInfo(ConnectionInfo::sqliteFile(other));
    c.open();
    o.open();
    // CHANGED is later in the other file, NEW exists only there, and SAME is identical in both.
    // The window is expected to list two rows, with CHANGED first and SAME left out.
    insert(c, "CHANGED", 1);
    insert(o, "CHANGED", 2); // row 0: Replace
    insert(o, "NEW", 3);     // row 1: Add
    insert(o, "SAME", 4);
    insert(c, "SAME", 4);
    MergeReview::run(c, QString(), o);

    // The window opens the other file from its path. An empty problem() means that opening
    // succeeded.
    TfrmMerge w(nullptr, other, QString(), QuotePrimaryDate::at(0));
    ASSERT_TRUE(w.problem().isEmpty()) << w.problem().toStdString();
    ASSERT_EQ(w.rowCount(), 2);
    EXPECT_TRUE(w.btnImport->isEnabled());
    DatasetTableModel* m = w.model();
    const int add = m->columnOf(QStringLiteral("Marked"));
    const int replace = m->columnOf(QStringLiteral("Flagged"));
    // The date column shows the other file's QuoteBranchRecd, day 2, not the current file's day 1.
    EXPECT_EQ(m->data(m->index(0, m->columnOf(QStringLiteral("QuoteBranchRecd")))).toDateTime().date(),
              QDate(2024, 3, 2));

    // "Replace" on the new quote is undone at once.
    m->setData(m->index(1, replace), Qt::Checked, Qt::CheckStateRole);
    // Delivers the events the window posted in reply to setData, so the box rules have run before
    // the boxes are read.
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_EQ(m->data(m->index(1, replace), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m->data(m->index(1, add), Qt::CheckStateRole).toInt(), Qt::Checked);
    // "Add" on the changed quote clears "Replace".
    m->setData(m->index(0, add), Qt::Checked, Qt::CheckStateRole);
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_EQ(m->data(m->index(0, replace), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // After release the other file holds the boxes. CHANGED reads "101": Add on, Replace off, and
    // the review's Done still set.
    w.release();
    EXPECT_EQ(o.scalar(QStringLiteral("SELECT \"Marked\" || \"Flagged\" || \"Done\" FROM \"JobHeader\" WHERE "
                                      "\"JobID\" = 'CHANGED'"))
                  .toString(),
              QStringLiteral("101"));
    EXPECT_EQ(o.scalar(QStringLiteral(
                           "SELECT \"Marked\" || \"Flagged\" FROM \"JobHeader\" WHERE \"JobID\" = 'NEW'"))
                  .toString(),
              QStringLiteral("10"));
}

// The other file has no quotes and no review has run on it, so the list is empty and Import stays
// disabled.
TEST(MergeWindow, AnEmptyListDisablesTheImport)
{
    QTemporaryDir dir;
    const QString other = QDir(dir.path()).filePath(QStringLiteral("JOVother.mdb"));
    test::copyInstallationFile(QStringLiteral("JovInit.mdb"), other);
    TfrmMerge w(nullptr, other, QString(), QuotePrimaryDate::at(0));
    EXPECT_EQ(w.rowCount(), 0);
    EXPECT_FALSE(w.btnImport->isEnabled());
}
