#pragma once

#include "base/ui/SecondaryWindow.h"

class QLabel;
class QMenu;

namespace jov {

class Dataset;
class DatasetTableModel;
class ListGrid;

// "People actively using this database": the Users rows of the open quote database. Only
// "Force Off" can be changed; an entry left behind by a program that no longer runs can be
// removed at once.
class TfrmUsers : public SecondaryWindow
{
    Q_OBJECT
public:
    // The rows are read again when the window is made.
    explicit TfrmUsers(Dataset& users, QWidget* parent = nullptr);

    // Removes the focused row without asking.
    void mnuPopUpRemoveClick();

    QLabel* lblInfo;
    ListGrid* grdUsers;
    QMenu* mnuPopUp;
    QAction* mnuPopUpRemove;
    DatasetTableModel* model() const { return m_model; }

    void done(int result) override;

private:
    Dataset& m_users;
    DatasetTableModel* m_model;
};

} // namespace jov
