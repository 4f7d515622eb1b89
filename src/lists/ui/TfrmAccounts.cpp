/*
 * The accounts window in two modes over the context's accounts dataset and a DatasetTableModel.
 * Edit lets the user type into cells, add a row with "+" or the popup menu, delete one, and
 * replace the list by import. Selection shows the same columns with rows selected whole and closes
 * as accepted on Enter or a double click. done posts a pending edit before closing in either mode,
 * and in Selection falls back to the grid's current row when no row was chosen.
 */
#include "lists/ui/TfrmAccounts.h"

#include "base/Error.h"
#include "base/Prompt.h"
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "lists/AccountsImport.h"
#include "lists/ui/ListGrid.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace jov {

TfrmAccounts::TfrmAccounts(const Context& context, Mode mode, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Accounts Assignment"), QStringLiteral("Accounts"), Resizable),
      m_context(context), m_mode(mode)
{
    setObjectName(QStringLiteral("frmAccounts"));
    // This one flag drives the label, the column flags, selection, edit triggers, menu items and
    // the Import button.
    const bool editing = mode == Mode::Edit;
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(8, 6, 8, 4);
    layout->setSpacing(6);

    lblInfo =
        new QLabel(editing ? QStringLiteral("Assigned Accounts")
                           : QStringLiteral("Double click or press Enter to select replacement in Quote"),
                   body());
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    layout->addWidget(lblInfo);

    m_model = new DatasetTableModel(context.accounts, this);
    m_model->setColumns({{QStringLiteral("Warehouse"), QStringLiteral("Warehouse"), !editing},
                         {QStringLiteral("CustomerID"), QStringLiteral("Cust ID"), !editing},
                         {QStringLiteral("MainAcct"), QStringLiteral("Main Acct"), !editing},
                         {QStringLiteral("CompanyName"), QStringLiteral("Company Name"), !editing},
                         {QStringLiteral("SalesCode"), QStringLiteral("Salesman"), !editing}});
    // A typed warehouse is stored as the import stores it, so that the lookups find it.
    m_model->setWriteHook([](int, const QString& field, QVariant& value) {
        // For example, a typed "12" is stored as "0012", which is the form the import writes.
        if (field == QLatin1String("Warehouse"))
            value = AccountsImport::padWarehouse(value.toString());
        return true;
    });
    grdAccounts = new ListGrid(body());
    grdAccounts->setObjectName(QStringLiteral("grdAccounts"));
    grdAccounts->setModel(m_model);
    // Selection mode highlights whole rows; Edit mode selects single cells for typing.
    grdAccounts->setSelectionBehavior(editing ? QAbstractItemView::SelectItems
                                              : QAbstractItemView::SelectRows);
    grdAccounts->setSelectionMode(QAbstractItemView::SingleSelection);
    // In Edit mode these triggers take over double clicks, and ListGrid sends chosen only when
    // there are no triggers.
    grdAccounts->setEditTriggers(editing
                                     ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
    grdAccounts->horizontalHeader()->setStretchLastSection(true);
    // The fifth column (Salesman) is left without a width because it stretches to the window's
    // edge.
    grdAccounts->setColumnWidth(0, 70);
    grdAccounts->setColumnWidth(1, 65);
    grdAccounts->setColumnWidth(2, 75);
    grdAccounts->setColumnWidth(3, 200);
    grdAccounts->setMinimumHeight(360);
    layout->addWidget(grdAccounts, 1);

    mnuPopUp = new QMenu(this);
    mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    mnuPopUpAddAccount = mnuPopUp->addAction(QStringLiteral("Add Account"));
    mnuPopUpAddAccount->setObjectName(QStringLiteral("mnuPopUpAddAccount"));
    mnuPopUpDelete = mnuPopUp->addAction(QStringLiteral("Delete"));
    mnuPopUpDelete->setObjectName(QStringLiteral("mnuPopUpDelete"));
    connect(mnuPopUpAddAccount, &QAction::triggered, this, &TfrmAccounts::mnuPopUpAddAccountClick);
    connect(mnuPopUpDelete, &QAction::triggered, this, &TfrmAccounts::mnuPopUpDeleteClick);
    // Both actions exist in either mode, but the popup menu and the "+" key are connected only in
    // Edit.
    mnuPopUpAddAccount->setVisible(editing);
    mnuPopUpDelete->setVisible(editing);
    if (editing) {
        grdAccounts->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grdAccounts, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { mnuPopUp->popup(grdAccounts->viewport()->mapToGlobal(pos)); });
        connect(grdAccounts, &ListGrid::addKey, this, &TfrmAccounts::mnuPopUpAddAccountClick);
    } else {
        connect(grdAccounts, &ListGrid::chosen, this, [this](int row) {
            // Stored before done, so done keeps this row instead of reading the grid's current
            // one.
            m_selected = row;
            done(QDialog::Accepted);
        });
    }

    auto* bottom = new QHBoxLayout;
    btnImport = new QPushButton(QStringLiteral("Import"), body());
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setVisible(editing);
    connect(btnImport, &QPushButton::clicked, this, &TfrmAccounts::btnImportClick);
    bottom->addWidget(btnImport);
    bottom->addStretch(1);
    bottom->addWidget(new QSizeGrip(body()), 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(bottom);

    // The width is fixed; the height can still change through the size grip.
    setFixedWidth(kWidth);
    resize(kWidth, 520);
    // The grid opens on the dataset's current row, when it has one.
    if (context.accounts && context.accounts->currentRow() >= 0)
        grdAccounts->setCurrentDataRow(context.accounts->currentRow());
}

void TfrmAccounts::setCurrentRow(int row)
{
    grdAccounts->setCurrentDataRow(row);
}

void TfrmAccounts::done(int result)
{
    // A pending cell edit is posted before closing; if that fails the edit is cancelled and a
    // warning shown, and the window still closes.
    if (m_context.accounts && m_context.accounts->isEditing()) {
        try {
            m_context.accounts->post();
        } catch (const Error& e) {
            m_context.accounts->cancel();
            prompt().note(e.text(), QStringLiteral("Accounts"), Buttons::Ok, Icon::Warning);
        }
    }
    // Accepted without a chosen row falls back to the grid's current row, which is -1 when there
    // is none.
    if (result == QDialog::Accepted && m_mode == Mode::Selection && m_selected < 0)
        m_selected = grdAccounts->currentDataRow();
    SecondaryWindow::done(result);
}

void TfrmAccounts::mnuPopUpAddAccountClick()
{
    Dataset* ds = m_context.accounts;
    // Only in Edit mode and with an open dataset.
    if (m_mode != Mode::Edit || !ds || !ds->isOpen())
        return;
    try {
        // The empty row is posted at once; its ID is read before requery reorders the rows, then
        // located to select it in the grid.
        ds->append();
        ds->post();
        const qint64 id = ds->value(QStringLiteral("ID")).toLongLong();
        ds->requery();
        if (ds->locate(QStringLiteral("ID"), id))
            grdAccounts->setCurrentDataRow(ds->currentRow(), 0);
    } catch (const Error& e) {
        // Cancel applies only while the edit is still open, that is, when the post itself failed.
        if (ds->isEditing())
            ds->cancel();
        prompt().note(e.text(), QStringLiteral("Accounts"), Buttons::Ok, Icon::Warning);
    }
    // Focus goes back to the grid whether the add succeeded or not.
    grdAccounts->setFocus();
}

void TfrmAccounts::mnuPopUpDeleteClick()
{
    Dataset* ds = m_context.accounts;
    const int row = grdAccounts->currentDataRow();
    if (m_mode != Mode::Edit || !ds || !ds->isOpen() || row < 0)
        return;
    // The dataset's current row is moved to the grid's row before the question and the removal.
    ds->setCurrentRow(row);
    const QString text = QStringLiteral("Are you sure you want to remove Account: \"") +
                         ds->text(row, ds->fieldIndex(QStringLiteral("CustomerID"))) +
                         QStringLiteral("\" from the table?");
    // Anything other than Yes leaves the row in place.
    if (prompt().note(text, QStringLiteral("Confirmation"), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    try {
        ds->remove();
    } catch (const Error& e) {
        prompt().note(e.text(), QStringLiteral("Accounts"), Buttons::Ok, Icon::Warning);
    }
}

QString TfrmAccounts::chooseFile(const QString& startFolder, const QString& filter)
{
    return QFileDialog::getOpenFileName(this, QStringLiteral("Import"), startFolder, filter);
}

void TfrmAccounts::btnImportClick()
{
    // An import needs Edit mode, a connection and a way to open workbooks.
    if (m_mode != Mode::Edit || !m_context.connection || !m_context.openSheet)
        return;
    if (prompt().note(AccountsImport::confirmationText(), QStringLiteral("Confirmation"), Buttons::YesNo,
                      Icon::Question) != Answer::Yes)
        return;
    // A pending edit is posted, or silently dropped, before the import closes the dataset.
    if (m_context.accounts && m_context.accounts->isEditing()) {
        try {
            m_context.accounts->post();
        } catch (const Error&) {
            m_context.accounts->cancel();
        }
    }
    const QString path = chooseFile(m_context.programFolder, AccountsImport::fileFilter());
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    const AccountsImport::Result r =
        AccountsImport::run(path, m_context.openSheet, *m_context.connection, m_context.accounts, progress());
    // The import's own message is shown, with a warning icon for every outcome except Imported.
    prompt().note(r.text, r.caption, Buttons::Ok,
                  r.outcome == AccountsImport::Outcome::Imported ? Icon::Information : Icon::Warning);
    // The grid returns to the first row whatever the outcome; on an empty list the call is
    // ignored.
    grdAccounts->setCurrentDataRow(0);
}

} // namespace jov
