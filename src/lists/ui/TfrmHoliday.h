#pragma once

#include "base/ui/SecondaryWindow.h"

class QLabel;
class QMenu;

namespace jov {

class Dataset;
class DatasetTableModel;
class ListGrid;

// The holidays list ("Holiday Assignment"), maintained by the SysAdmin. A changed date moves
// its row to its place in date order.
class TfrmHoliday : public SecondaryWindow
{
    Q_OBJECT
public:
    // Posted to the window with the row's ID: requery and focus that row again.
    static constexpr int kRequeryAtMessage = 0x425;

    explicit TfrmHoliday(Dataset& holidays, QWidget* parent = nullptr);

    // The list was changed while the window was open.
    bool changed() const { return m_changed; }

    void mnuPopUpAddDayClick();
    void mnuPopUpDeleteClick();

    QLabel* lblInfo;
    ListGrid* grdHolidays;
    QMenu* mnuPopUp;
    QAction* mnuPopUpAddDay;
    QAction* mnuPopUpDelete;
    DatasetTableModel* model() const { return m_model; }

    void done(int result) override;

protected:
    bool event(QEvent* event) override;

private:
    Dataset& m_holidays;
    DatasetTableModel* m_model;
    bool m_changed = false;
};

} // namespace jov
