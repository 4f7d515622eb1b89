#pragma once

#include "base/ui/SecondaryWindow.h"

#include <memory>

class QMenu;

namespace jov {

class Connection;
class Dataset;
class DatasetTableModel;
class MailListGrid;

// "Salesperson Emails": the salespeople a follow-up reminder can go to, with their addresses.
// After it closes, the caller counts a change when anything changed and tells other computers
// when names changed.
class TfrmSalespeople : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmSalespeople(Connection* connection, QWidget* parent = nullptr);
    ~TfrmSalespeople() override;

    // Rows added, deleted or edited (names or addresses).
    bool changed() const { return m_changed; }
    // Rows added or deleted, or names edited.
    bool namesChanged() const { return m_namesChanged; }

    void add();
    void removeCurrent();
    void done(int result) override;

    MailListGrid* grdSalespeople;
    QMenu* popup;
    Dataset& rows() { return *m_rows; }

private:
    void reopen(qint64 selectId);
    void commitEditor();

    Connection* m_connection;
    std::unique_ptr<Dataset> m_rows;
    DatasetTableModel* m_model;
    bool m_changed = false;
    bool m_namesChanged = false;
};

} // namespace jov
