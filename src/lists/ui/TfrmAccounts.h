#pragma once

#include "base/ui/SecondaryWindow.h"
#include "lists/AccountSheet.h"

class QLabel;
class QMenu;
class QPushButton;

namespace jov {

class Connection;
class Dataset;
class DatasetTableModel;
class ListGrid;

// The accounts list ("Accounts Assignment"): maintained by the SysAdmin (adding, deleting,
// editing, the workbook import) or looked through to pick the account of a quote.
class TfrmAccounts : public SecondaryWindow
{
    Q_OBJECT
public:
    enum class Mode { Edit, Selection };
    struct Context
    {
        Connection* connection = nullptr; // the data module's accounts connection
        Dataset* accounts = nullptr;      // and its open rows
        QString programFolder;
        AccountSheetOpener openSheet; // the workbook layer, for "Import"
    };

    static constexpr int kWidth = 538;

    TfrmAccounts(const Context& context, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The row picked (selection mode): the grid's row when the window closed with OK.
    int selectedRow() const { return m_selected; }
    void setCurrentRow(int row);

    void mnuPopUpAddAccountClick();
    void mnuPopUpDeleteClick();
    void btnImportClick();

    QLabel* lblInfo;
    ListGrid* grdAccounts;
    QMenu* mnuPopUp;
    QAction* mnuPopUpAddAccount;
    QAction* mnuPopUpDelete;
    QPushButton* btnImport;
    DatasetTableModel* model() const { return m_model; }

    void done(int result) override;

protected:
    // The open-file dialog; tests answer it instead. Empty: cancelled.
    virtual QString chooseFile(const QString& startFolder, const QString& filter);

private:
    Context m_context;
    Mode m_mode;
    DatasetTableModel* m_model;
    int m_selected = -1;
};

} // namespace jov
