#pragma once

#include "base/ui/SecondaryWindow.h"
#include "db/Connection.h"
#include "db/Dataset.h"

#include <QString>

class QPushButton;
class QTableView;

namespace jov {

class DatasetTableModel;
struct QuotePrimaryDate;

// "Merge Quotes": the quotes the review marked in the other file, with their "Add" and
// "Replace" boxes (written back to the other file at once), and "Import/Replace Quotes".
// Shown without blocking the main window; whoever opened it runs the import on
// importRequested() and closes it.
class TfrmMerge : public SecondaryWindow
{
    Q_OBJECT
public:
    // Message the window posts to itself after a box changed: wParam 1 "Add", 0 "Replace".
    static constexpr int kTickMessage = 0x434;

    TfrmMerge(QWidget* parent, const QString& otherPath, const QString& warehouse,
              const QuotePrimaryDate& order);
    ~TfrmMerge() override;

    const QString& otherPath() const { return m_otherPath; }
    // Empty when the list opened; else why it did not (caption "File Error").
    const QString& problem() const { return m_problem; }
    int rowCount() const;
    // Posts a pending edit and lets go of the other file, so the import can read it.
    void release();

    QTableView* grdImport;
    QPushButton* btnImport;
    DatasetTableModel* model() const { return m_model; }

Q_SIGNALS:
    void importRequested();

protected:
    bool event(QEvent* e) override;

private:
    void applyTicks(int row, bool addChanged);

    QString m_otherPath;
    QString m_problem;
    Connection aconImport{QStringLiteral("aconImport")};
    Dataset adsImport{&aconImport};
    DatasetTableModel* m_model = nullptr;
};

} // namespace jov
