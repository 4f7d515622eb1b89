#pragma once

#include "base/AdminLevels.h"
#include "base/InstallSettings.h"
#include "base/Prompt.h"
#include "base/ui/SecondaryWindow.h"

#include <QColor>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace jov {
class Connection;
class Dataset;
class DatasetTableModel;
class BranchesList;

class BranchesGrid;

// The locations window: the list of locations (table Branches of "Locations.mdb") for
// choosing the location to work with ("Database Selection") and for maintaining the list
// ("Location Adjustment"). Rows are shown in their sort order and can be reordered by
// dragging one row onto another.
class TfrmBranches : public SecondaryWindow
{
    Q_OBJECT
public:
    // Everything the window needs from its caller.
    struct Context
    {
        Connection* locations = nullptr;   // the data module's connection to the list
        Dataset* moduleBranches = nullptr; // the data module's own rows; refreshed (optional)
        QString locationsFolder;           // folder of "Locations.mdb"
        QString programFolder;
        AdminLevels levels;
        bool* databaseAccess = nullptr; // program-wide; set once the day's code was entered
        InstallSettings install;        // administrator's address, access code key
    };

    // Messages the window posts to itself.
    enum Message {
        FocusGrid = 0x411,
        FileBrowser = 0x412,
        SelectOnly = 0x413, // wParam: the row's ID
        FileCheck = 0x416,
        PostRow = 0x427,
        PostAndEdit = 0x472,
    };

    explicit TfrmBranches(const Context& context, QWidget* parent = nullptr);
    ~TfrmBranches() override;

    // Connects to the list and opens the rows; false (after telling the user) when the
    // file cannot be opened, and the window is not to be shown.
    bool openRows();
    // The Warehouse of the selected row, known once the window has closed.
    QString selectedWarehouse() const { return m_selectedWarehouse; }

    // Opens, shows modally and returns the selected warehouse code ("" for none).
    static QString choose(const Context& context, QWidget* parent);

    bool accessGranted() const;
    BranchesList& list() const { return *m_list; }
    DatasetTableModel* model() const { return m_model; }
    BranchesGrid* grid() const { return m_grid; }
    QMenu* popupMenu() const { return m_popup; }

    // Posts a pending edit and remembers the selected warehouse code before closing.
    void done(int result) override;

protected:
    // The system dialogs; tests answer them instead. An empty file name means cancelled.
    virtual QString chooseFile(const QString& startFolder, const QString& filter, const QString& fileName);
    virtual std::optional<QColor> chooseColor(const QColor& initial);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(QWidget* parent);
    void buildGrid(QWidget* parent);
    void buildMenu();
    void setColumns();

    void chkDetailsClick();
    void chkIncludeSatellitesClick();
    void btnViewAllSqlClick();
    void mnuPopUpInsertAfterClick();
    void mnuPopUpInsertBeforeClick();
    void mnuPopUpAddToEndClick();
    void mnuPopUpDeleteClick();
    void grdBranchesPressed(const QModelIndex& index);
    void grdBranchesClicked(const QModelIndex& index);
    void grdBranchesRowDropped(int draggedRow, int targetRow);
    void grdBranchesContextMenu(const QPoint& pos);
    void adsBranchesAfterPost(int row);
    void valueWritten(int row, const QString& field);

    void applyVisibility();
    void fitWidth();
    void resizePanel(const QPoint& pointer);
    void placeGrip();

    void post(int message, qintptr wParam = 0);
    void handleMessage(int message, qintptr wParam);
    void focusGrid();
    void runFileBrowser();
    void selectOnly(qint64 id);
    void checkFile();
    void postPending();
    void postAndEdit();

    bool isEditable(int row, int column) const;
    bool isGreyed(int row, int column) const;
    void writeRow(const QList<std::pair<QString, QVariant>>& values);
    void syncGridToRows();
    void reopenRows();
    void refreshModuleRows();
    void afterListChange();
    void say(const QString& text, const QString& caption, Icon icon = Icon::Information);
    bool rowFlag(const char* field) const;
    QString rowText(const char* field) const;

    Context m_context;
    std::unique_ptr<BranchesList> m_list;
    DatasetTableModel* m_model = nullptr;
    BranchesGrid* m_grid = nullptr;
    QFrame* m_panel = nullptr;
    QWidget* m_grip = nullptr;
    QLabel* m_lblHint = nullptr;
    QCheckBox* m_chkDetails = nullptr;
    QCheckBox* m_chkIncludeSatellites = nullptr;
    QPushButton* m_btnViewAllSql = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_mnuInsertAfter = nullptr;
    QAction* m_mnuInsertBefore = nullptr;
    QAction* m_mnuAddToEnd = nullptr;
    QAction* m_mnuDelete = nullptr;
    QAction* m_mnuEditCode = nullptr;

    QSet<std::pair<int, qintptr>> m_pending; // posted messages not handled yet
    bool m_changed = false;
    bool m_locationEmpty = false;
    bool m_syncing = false;
    QString m_selectedWarehouse;
};

} // namespace jov
