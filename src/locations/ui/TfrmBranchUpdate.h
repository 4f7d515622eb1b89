#pragma once

#include "base/ui/SecondaryWindow.h"
#include "db/Connection.h"

#include <QString>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace jov {

// The Branch Update window: the installation locations file ("LocationsInit.mdb") edited
// beside the material program's warehouse list ("Matl.mdb"), with the warehouses the other
// list lacks and the names that differ marked in both.
class TfrmBranchUpdate : public SecondaryWindow
{
    Q_OBJECT
public:
    struct Context
    {
        QString programFolder;
        QString dataFolder;   // the user's data folder (default place of "Matl.mdb")
        QString settingsPath; // section "Update": LocationsInitDirectory, MatlDirectory
    };
    enum LeftColumn { lWhse, lName, lAddr1, lAddr2, lPhone, lFax, lSat, LeftCount };
    enum RightColumn { rWhse, rName, rSat, rVeltrane, rRegion, RightCount };

    explicit TfrmBranchUpdate(const Context& context, QWidget* parent = nullptr);
    static void run(const Context& context, QWidget* parent);

    // Opening the two files; false after telling the user (and, for the left file, after
    // the user declined to search for it).
    bool openLeft();
    bool openRight();
    void compare();
    void add();
    void removeRow(int row);
    void editLeft(int row, int column, const QString& value);
    bool changed() const { return m_changed; }
    QTableWidget* leftGrid() const { return m_left; }
    QTableWidget* rightGrid() const { return m_right; }
    QString leftFolder() const { return m_leftFolder; }
    QString matlFolder() const { return m_matlFolder; }
    void done(int result) override;

protected:
    // The open-file dialog; "" when cancelled.
    virtual QString chooseFile(const QString& startFolder, const QString& fileName, const QString& filter);

private:
    void loadLeft();
    void loadRight();
    void cellChanged(int row, int column);

    Context m_context;
    QString m_leftFolder;
    QString m_matlFolder;
    Connection m_init{QStringLiteral("branchUpdateInit")};
    Connection m_matl{QStringLiteral("branchUpdateMatl")};
    QPushButton* m_leftPath = nullptr;
    QPushButton* m_rightPath = nullptr;
    QSpinBox* m_version = nullptr;
    QLabel* m_rightVersion = nullptr;
    QTableWidget* m_left = nullptr;
    QTableWidget* m_right = nullptr;
    QList<qint64> m_leftIds;
    int m_rememberedVersion = -1;
    bool m_changed = false;
    bool m_loading = false;
    bool m_closed = false;
};

} // namespace jov
