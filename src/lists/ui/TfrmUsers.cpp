/*
 * Shows the Users rows of the given dataset in a grid, through a table model whose column list
 * sets the third flag on every column except ForceOff. The constructor requeries an open dataset
 * before building the grid; a failed requery is shown as a warning and the window is still built.
 * The popup menu's single action removes the grid's current row without confirmation. done posts a
 * pending edit before closing and cancels it if posting fails.
 */
#include "lists/ui/TfrmUsers.h"

#include "base/Error.h"
#include "base/Prompt.h"
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "lists/ui/ListGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace jov {

TfrmUsers::TfrmUsers(Dataset& users, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Users"), QStringLiteral("People actively using this database"),
                      Resizable),
      m_users(users)
{
    setObjectName(QStringLiteral("frmUsers"));
    // The close image ends the window as Accepted, the same result the list gives for any close.
    setCloseImageResult(QDialog::Accepted);
    // Requerying before the model is built lets the grid start from the current rows; a closed
    // dataset is left as it is.
    try {
        if (m_users.isOpen())
            m_users.requery();
    } catch (const Error& e) {
        prompt().note(e.text(), QStringLiteral("Users"), Buttons::Ok, Icon::Warning);
    }

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(8, 6, 8, 4);
    layout->setSpacing(6);
    lblInfo = new QLabel(
        QStringLiteral("Users that are probably using this database at this time (including yourself)"),
        body());
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    layout->addWidget(lblInfo);

    m_model = new DatasetTableModel(&users, this);
    m_model->setColumns({{QStringLiteral("UserName"), QStringLiteral("User Name"), true},
                         {QStringLiteral("Phone"), QStringLiteral("Phone"), true},
                         {QStringLiteral("Email"), QStringLiteral("Email"), true},
                         {QStringLiteral("Location"), QStringLiteral("Location"), true},
                         {QStringLiteral("LoggedIn"), QStringLiteral("Logged In"), true},
                         {QStringLiteral("Ident"), QStringLiteral("Version"), true},
                         {QStringLiteral("ForceOff"), QStringLiteral("Force Off")}});
    grdUsers = new ListGrid(body());
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    grdUsers->setModel(m_model);
    grdUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    // AllEditTriggers lets any usual gesture start an edit in the columns the model allows to
    // change.
    grdUsers->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdUsers->horizontalHeader()->setStretchLastSection(true);
    // Columns are sized after the model is set, so the widths fit the rows just read.
    grdUsers->resizeColumnsToContents();
    grdUsers->setMinimumSize(720, 220);
    layout->addWidget(grdUsers, 1);

    mnuPopUp = new QMenu(this);
    mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    mnuPopUpRemove =
        mnuPopUp->addAction(QStringLiteral("Remove erroneous user entry (not actually using program)"));
    mnuPopUpRemove->setObjectName(QStringLiteral("mnuPopUpRemove"));
    connect(mnuPopUpRemove, &QAction::triggered, this, &TfrmUsers::mnuPopUpRemoveClick);
    grdUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdUsers, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnuPopUp->popup(grdUsers->viewport()->mapToGlobal(pos)); });

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(new QSizeGrip(body()), 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(bottom);
    resize(780, 330);
}

void TfrmUsers::mnuPopUpRemoveClick()
{
    const int row = grdUsers->currentDataRow();
    // An out-of-range or missing row, or a closed dataset, leaves everything untouched.
    if (!m_users.isOpen() || row < 0 || row >= m_users.recordCount())
        return;
    try {
        // remove() takes no row, so the dataset's current row is set to the grid's row first.
        m_users.setCurrentRow(row);
        m_users.remove();
    } catch (const Error& e) {
        prompt().note(e.text(), QStringLiteral("Users"), Buttons::Ok, Icon::Warning);
    }
}

void TfrmUsers::done(int result)
{
    // A pending change, such as a ForceOff edit, is posted so closing does not drop it; a failed
    // post is cancelled and the window still closes.
    if (m_users.isEditing()) {
        try {
            m_users.post();
        } catch (const Error& e) {
            m_users.cancel();
            prompt().note(e.text(), QStringLiteral("Users"), Buttons::Ok, Icon::Warning);
        }
    }
    SecondaryWindow::done(result);
}

} // namespace jov
