/*
 * Lists the locations of the locations file in a BranchesGrid over a DatasetTableModel. The model
 * reads the rows dataset owned by BranchesList. Grid edits pass through the model's write hook,
 * which normalizes Warehouse and Folder. After a row is posted with Selected ticked, queued
 * messages make it the only selected row, then check its data file or open a file browser. The
 * messages are MessageEvents, held once each in m_pending and handled in event(). The Details box,
 * the user's levels and a dated access code decide which columns show and which cells can be
 * edited. A grip at the panel corner resizes the grid within fixed window widths.
 */
#include "locations/ui/TfrmBranches.h"

#include "bandgrid/GridStyle.h"
#include "base/AccessCode.h"
#include "base/Clock.h"
#include "base/FileHelpers.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/UncaughtErrors.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "locations/BranchesColumns.h"
#include "locations/BranchesList.h"
#include "locations/LocationRow.h"
#include "locations/ui/BranchesGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace jov {

namespace {

// resizePanel applies the width limits after subtracting the layout margins. The grip is a 4-pixel
// square placed 8 pixels in from the panel's bottom-right corner.
constexpr int kMinWidth = 300;
constexpr int kMaxWidth = 1076;
constexpr int kGripSize = 4;
constexpr int kGripInset = 8;

// Field names are compared without regard to case.
bool is(const QString& field, const char* name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Caption and pattern pairs separated by "|". They pass through BranchesList::fileDialogFilter
// before reaching the dialog.
const QString kFileFilter =
    QStringLiteral("JOV database|JOV.mdb|JOV MDB Files|*JOV*.MDB|MDB Files|*.MDB|All Files|*.*");

} // namespace

// buildHeader and buildGrid add to the body's vertical layout, so that layout must exist first.
// setColumns must come before applyVisibility, which hides columns by field. fitWidth comes last
// because it sums only the visible widths.
TfrmBranches::TfrmBranches(const Context& context, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Branches"), QStringLiteral("Corvanth Locations")),
      m_context(context), m_list(std::make_unique<BranchesList>(*context.locations))
{
    setObjectName(QStringLiteral("frmBranches"));
    setCloseImageResult(QDialog::Accepted);
    QWidget* b = body();
    auto* layout = new QVBoxLayout(b);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    buildHeader(b);
    buildGrid(b);
    buildMenu();
    setColumns();
    applyVisibility();
    fitWidth();
}

TfrmBranches::~TfrmBranches()
{
    // The model follows the rows' dataset, which the list owns: let go of it first.
    delete m_grid;
    // The grid goes before the model it shows.
    m_grid = nullptr;
    delete m_model;
    m_model = nullptr;
}

void TfrmBranches::buildHeader(QWidget* parent)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    m_chkDetails = new QCheckBox(QStringLiteral("Details"), parent);
    m_chkDetails->setObjectName(QStringLiteral("chkDetails"));
    m_chkIncludeSatellites = new QCheckBox(QStringLiteral("Include Satellites"), parent);
    m_chkIncludeSatellites->setObjectName(QStringLiteral("chkIncludeSatellites"));
    // Ticked at start, so the first open includes satellite locations.
    m_chkIncludeSatellites->setChecked(true);
    m_btnViewAllSql = new QPushButton(QStringLiteral("View All SQL parameters"), parent);
    m_btnViewAllSql->setObjectName(QStringLiteral("btnViewAllSQL"));
    // Not an auto-default button, so Enter in the grid does not press it.
    m_btnViewAllSql->setAutoDefault(false);
    row->addWidget(m_chkDetails);
    row->addWidget(m_chkIncludeSatellites);
    row->addStretch(1);
    row->addWidget(m_btnViewAllSql);
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(row);

    connect(m_chkDetails, &QCheckBox::clicked, this, &TfrmBranches::chkDetailsClick);
    connect(m_chkIncludeSatellites, &QCheckBox::clicked, this, &TfrmBranches::chkIncludeSatellitesClick);
    connect(m_btnViewAllSql, &QPushButton::clicked, this, &TfrmBranches::btnViewAllSqlClick);
}

void TfrmBranches::buildGrid(QWidget* parent)
{
    m_panel = new QFrame(parent);
    m_panel->setObjectName(QStringLiteral("drgPnlBranches"));
    auto* panelLayout = new QVBoxLayout(m_panel);
    // The strip below the grid holds the hint and the square that resizes the panel.
    panelLayout->setContentsMargins(0, 0, 0, kGripInset + kGripSize + 2);
    m_model = new DatasetTableModel(&m_list->rows());
    m_grid = new BranchesGrid(m_panel);
    m_grid->setObjectName(QStringLiteral("grdBranches"));
    m_grid->setModel(m_model);
    // The delegate greys cells through isGreyed, which checks editability and server rows.
    m_grid->setItemDelegate(new BranchesDelegate(
        m_model, [this](const QModelIndex& i) { return isGreyed(i.row(), i.column()); }, m_grid));
    panelLayout->addWidget(m_grid);
    m_lblHint = new QLabel(QStringLiteral("Right click on Folders to Browse"), m_panel);
    m_lblHint->setObjectName(QStringLiteral("lblHint"));
    QFont small = m_lblHint->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_lblHint->setFont(small);
    m_grip = new QWidget(m_panel);
    m_grip->setObjectName(QStringLiteral("imgGrip"));
    m_grip->setFixedSize(kGripSize, kGripSize);
    m_grip->setAutoFillBackground(true);
    QPalette gp = m_grip->palette();
    gp.setColor(QPalette::Window, palette().color(QPalette::Mid));
    m_grip->setPalette(gp);
    m_grip->setCursor(Qt::SizeFDiagCursor);
    m_grip->installEventFilter(this);
    m_panel->installEventFilter(this);
    // Placeholder size; fitWidth resets it at the end of the constructor.
    m_panel->setFixedSize(640, 260);
    static_cast<QVBoxLayout*>(parent->layout())->addWidget(m_panel);

    m_model->setEditableHook([this](int row, int column) { return isEditable(row, column); });
    // Warehouse codes are uppercased before normalizing. The hook always returns true, so no write
    // is refused here.
    m_model->setWriteHook([this](int, const QString& field, QVariant& value) {
        if (is(field, "Warehouse"))
            value = BranchesList::normalizedWarehouse(value.toString().toUpper());
        else if (is(field, "Folder"))
            value = BranchesList::normalizedFolder(value.toString());
        return true;
    });
    connect(m_model, &DatasetTableModel::valueWritten, this, &TfrmBranches::valueWritten);
    connect(&m_list->rows(), &Dataset::rowChanged, this, &TfrmBranches::adsBranchesAfterPost);
    connect(&m_list->rows(), &Dataset::currentRowChanged, this, [this] { syncGridToRows(); });
    // m_syncing marks moves made by syncGridToRows, so a grid move caused by the dataset does not
    // set the dataset's row again.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (m_syncing || !current.isValid() || !m_list->rows().isOpen())
                    return;
                if (current.row() != m_list->rows().currentRow())
                    m_list->rows().setCurrentRow(current.row());
            });
    connect(m_grid, &QAbstractItemView::pressed, this, &TfrmBranches::grdBranchesPressed);
    connect(m_grid, &QAbstractItemView::clicked, this, &TfrmBranches::grdBranchesClicked);
    connect(m_grid, &BranchesGrid::rowDropped, this, &TfrmBranches::grdBranchesRowDropped);
    connect(m_grid, &BranchesGrid::insertAfterKey, this, &TfrmBranches::mnuPopUpInsertAfterClick);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &TfrmBranches::grdBranchesContextMenu);
}

void TfrmBranches::buildMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuPopUp"));
    auto add = [this](const char* name, const QString& caption, void (TfrmBranches::*slot)()) {
        QAction* a = m_popup->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Edit Code has no handler, and it and Insert Before start hidden. Insert Before stays
    // connected.
    m_mnuEditCode = add("mnuPopUpEditCode", QStringLiteral("Edit Code"), nullptr);
    m_mnuInsertBefore = add("mnuPopUpInsertBefore", QStringLiteral("Insert Before"),
                            &TfrmBranches::mnuPopUpInsertBeforeClick);
    m_mnuInsertAfter =
        add("mnuPopUpInsertAfter", QStringLiteral("Insert After"), &TfrmBranches::mnuPopUpInsertAfterClick);
    m_mnuAddToEnd =
        add("mnuPopUpAddToEnd", QStringLiteral("Add to End"), &TfrmBranches::mnuPopUpAddToEndClick);
    m_mnuDelete = add("mnuPopUpDelete", QStringLiteral("Delete"), &TfrmBranches::mnuPopUpDeleteClick);
    m_mnuEditCode->setVisible(false);
    m_mnuInsertBefore->setVisible(false);
}

void TfrmBranches::setColumns()
{
    QList<DatasetTableModel::Column> columns;
    for (const BranchesColumn& c : BranchesColumns::all())
        columns.append({c.field, c.caption, BranchesColumns::readOnly(c.field)});
    m_model->setColumns(columns);
    // Widths are taken by position, so model column i must match entry i of
    // BranchesColumns::all().
    for (int i = 0; i < columns.size(); ++i)
        m_grid->setColumnWidth(i, BranchesColumns::all()[i].width);
}

// ---- opening and closing -------------------------------------------------------------------

bool TfrmBranches::openRows()
{
    // The connection is reopened only when it is closed or points at another file, compared as
    // native paths. A failed open reports the file, adds a sharing hint for network folders and
    // returns false.
    const QString folder = files::withTrailingSeparator(m_context.locationsFolder);
    Connection& c = *m_context.locations;
    const QString path = files::nativePath(folder + schema::kLocationsFile);
    try {
        if (!c.isOpen() || files::nativePath(c.info().filePath) != path) {
            c.setInfo(ConnectionInfo::sqliteFile(path));
            c.open();
        }
    } catch (const Error&) {
        QString text = QStringLiteral("The file ") + folder + schema::kLocationsFile +
                       QStringLiteral(" can not be accessed.");
        if (files::isNetworkFolder(folder))
            text += QStringLiteral(
                "\r\n\r\nPlease make sure that the file is not locked and the folder is shared.");
        say(text, QStringLiteral("FILE UNAVAILABLE"), Icon::Error);
        return false;
    }
    refreshModuleRows();
    try {
        // The list opens with or without satellites according to the check box, then moves to the
        // selected row.
        m_list->open(m_chkIncludeSatellites->isChecked());
        m_list->locateSelected();
    } catch (const Error& e) {
        UncaughtErrors::report(e);
        return false;
    }
    return true;
}

// Returns an empty string when the rows cannot be opened. Otherwise it returns the warehouse that
// done recorded.
QString TfrmBranches::choose(const Context& context, QWidget* parent)
{
    TfrmBranches window(context, parent);
    if (!window.openRows())
        return QString();
    window.showModal();
    return window.selectedWarehouse();
}

void TfrmBranches::showEvent(QShowEvent* event)
{
    // Posting FocusGrid sets the focus after the show has completed.
    m_changed = false;
    applyVisibility();
    SecondaryWindow::showEvent(event);
    post(FocusGrid);
}

void TfrmBranches::done(int result)
{
    try {
        // The open editor is committed and posted before the refresh, so the warehouse read
        // afterwards includes it. The base done runs even when this fails.
        postPending();
        if (m_list->rows().isOpen())
            m_list->rows().refresh();
        m_selectedWarehouse = m_list->selectedWarehouse();
    } catch (const Error& e) {
        if (!forcedShutdown())
            UncaughtErrors::report(e);
    }
    SecondaryWindow::done(result);
}

bool TfrmBranches::event(QEvent* event)
{
    if (MessageEvent::isMessage(event)) {
        const auto* m = static_cast<MessageEvent*>(event);
        // The entry is removed before handling, so the handler can post the same message again.
        m_pending.remove({m->number(), m->wParam()});
        try {
            handleMessage(m->number(), m->wParam());
        } catch (const std::exception& e) {
            UncaughtErrors::report(e);
        }
        return true;
    }
    // Activation reopens the rows after this window changed the list, or when they are closed.
    // Deactivation posts any pending edit.
    if (event->type() == QEvent::WindowActivate && (m_changed || !m_list->rows().isOpen())) {
        m_changed = false;
        try {
            reopenRows();
        } catch (const Error& e) {
            UncaughtErrors::report(e);
        }
    } else if (event->type() == QEvent::WindowDeactivate) {
        try {
            postPending();
        } catch (const Error& e) {
            UncaughtErrors::report(e);
        }
    }
    return SecondaryWindow::event(event);
}

// ---- messages ------------------------------------------------------------------------------

void TfrmBranches::post(int message, qintptr wParam)
{
    // One of each is enough: a second file check or browser for the same row would only ask
    // the same question twice.
    if (m_pending.contains({message, wParam}))
        return;
    // The key is the pair, so SelectOnly for ID 7 and for ID 9 are both queued.
    m_pending.insert({message, wParam});
    QCoreApplication::postEvent(this, new MessageEvent(message, wParam));
}

void TfrmBranches::handleMessage(int message, qintptr wParam)
{
    // Unknown message numbers are ignored.
    switch (message) {
    case FocusGrid:
        focusGrid();
        break;
    case FileBrowser:
        runFileBrowser();
        break;
    case SelectOnly:
        selectOnly(static_cast<qint64>(wParam));
        break;
    case FileCheck:
        checkFile();
        break;
    case PostRow:
        postPending();
        break;
    case PostAndEdit:
        postAndEdit();
        break;
    default:
        break;
    }
}

void TfrmBranches::focusGrid()
{
    if (isVisible())
        m_grid->setFocus();
}

void TfrmBranches::postPending()
{
    // The open editor's value must reach the dataset before post, or that edit is lost.
    m_grid->commitOpenEditor();
    if (m_list->rows().isEditing())
        m_list->rows().post();
}

void TfrmBranches::postAndEdit()
{
    postPending();
    const QModelIndex current = m_grid->currentIndex();
    // Edits the current cell again after posting, but only if it is editable.
    if (current.isValid() && (m_model->flags(current) & Qt::ItemIsEditable))
        m_grid->edit(current);
}

void TfrmBranches::selectOnly(qint64 id)
{
    m_list->makeOnlySelected(id); // a failure leaves the other ticks; the next selection retries
    // Reopening at the ID shows the cleared ticks and keeps that row current.
    m_list->reopen(id);
    focusGrid();
}

void TfrmBranches::adsBranchesAfterPost(int row)
{
    Dataset& rows = m_list->rows();
    // Only rows whose Selected is ticked act here. SelectOnly is queued first, so it runs before
    // the file check or the browser.
    if (forcedShutdown() || row < 0 || row >= rows.recordCount())
        return;
    const int selected = rows.fieldIndex(QStringLiteral("Selected"));
    if (selected < 0 || !rows.boolean(row, selected))
        return;
    post(SelectOnly, static_cast<qintptr>(rows.integer(row, rows.keyField())));
    if (!rows.text(row, rows.fieldIndex(QStringLiteral("Folder"))).isEmpty()) {
        post(FileCheck);
    } else {
        // With no folder, the browser first unticks the row and tells the user why.
        m_locationEmpty = true;
        post(FileBrowser);
    }
}

void TfrmBranches::valueWritten(int, const QString& field)
{
    // Only folder edits trigger the check, and only when the folder is not empty. Focus returns to
    // the grid either way.
    if (is(field, "Folder")) {
        if (!rowText("Folder").isEmpty())
            post(FileCheck);
        post(FocusGrid);
    }
}

void TfrmBranches::checkFile()
{
    const QString folder = rowText("Folder");
    // Empty folders and SqlSvr rows have no file to check.
    if (folder.isEmpty() || rowFlag("SqlSvr"))
        return;
    const QuoteFileLocation where = LocationRow::quoteFileOf(folder);
    if (files::exists(where.path()))
        return;
    // A missing file leads to the browser so the user can pick another.
    say(QStringLiteral("Could not find file for JOV data:\r\n") + where.folder + where.fileName,
        QStringLiteral("File not found"), Icon::Warning);
    post(FileBrowser);
}

void TfrmBranches::runFileBrowser()
{
    Dataset& rows = m_list->rows();
    // Needs an open dataset with a current row.
    if (!rows.isOpen() || rows.currentRow() < 0)
        return;
    if (rowFlag("SqlSvr")) {
        // A server location has no file; an empty folder is what it should have.
        m_locationEmpty = false;
        return;
    }
    // Set by adsBranchesAfterPost for a selected row with no folder.
    if (m_locationEmpty) {
        writeRow({{QStringLiteral("Selected"), false}});
        say(QStringLiteral(
                "The Location can not be empty for the selected location.\r\n\"Select\" value has been "
                "un-checked."),
            QStringLiteral("Location is empty"));
        m_locationEmpty = false;
    }
    const QString programFolder = files::withTrailingSeparator(m_context.programFolder);
    QString start = BranchesList::browserStartFolder(rowText("Folder"), programFolder);
    // A start folder that does not exist is reported, with a network hint when relevant, and the
    // program folder is used instead.
    if (!files::exists(start)) {
        QString text = QStringLiteral("The folder ") + start + QStringLiteral(" could not be found.");
        if (files::isNetworkFolder(start))
            text += QStringLiteral(
                "\r\n\r\nPlease make sure that the computer on the network is on and available.");
        say(text + QStringLiteral("\r\n") + QStringLiteral("Please re-assign."),
            QStringLiteral("UNABLE TO LOCATE FOLDER"), Icon::Warning);
        start = programFolder;
    }
    const QString picked =
        chooseFile(start, BranchesList::fileDialogFilter(kFileFilter), QStringLiteral("*JOV.MDB"));
    // Cancelling offers to store a blank folder. A Yes also unticks the row; a No leaves the row
    // as it is.
    if (picked.isEmpty()) {
        if (forcedShutdown())
            return;
        const Answer a =
            prompt().note(QStringLiteral("Do you wish to enter a blank value for this location?"),
                          QStringLiteral("Omit Location?"), Buttons::YesNo, Icon::Question);
        if (a == Answer::Yes)
            writeRow({{QStringLiteral("Folder"), QString(QLatin1String(""))},
                      {QStringLiteral("Selected"), false}});
        return;
    }
    if (!files::exists(picked)) {
        say(QStringLiteral("Selection not saved"), QStringLiteral("File does not exist"), Icon::Warning);
        return;
    }
    if (Connection::isLegacyAccessFile(picked)) {
        say(Connection::legacyAccessText(picked) + QStringLiteral("\r\nFolder setting not accepted."),
            QStringLiteral("Security Problem"), Icon::Warning);
        return;
    }
    // The warning about data under "Program Files" concerns Windows folders only.
    if (!BranchesList::opensForWriting(picked)) {
        say(QStringLiteral(
                "Please check the security settings for this file as this computer can not open the file "
                "for writing.\r\nFolder setting not accepted."),
            QStringLiteral("Security Problem"), Icon::Warning);
        return;
    }
    // Every check passed. The folder value derived from the picked file is stored and the row
    // ticked.
    writeRow({{QStringLiteral("Folder"), BranchesList::folderValueForPickedFile(picked)},
              {QStringLiteral("Selected"), true}});
}

// ---- commands ------------------------------------------------------------------------------

void TfrmBranches::chkDetailsClick()
{
    // Columns change first, because fitWidth sums the visible ones.
    applyVisibility();
    fitWidth();
}

void TfrmBranches::chkIncludeSatellitesClick()
{
    try {
        // Reopens the list with or without satellites and keeps the selected row.
        m_list->open(m_chkIncludeSatellites->isChecked());
        m_list->locateSelected();
    } catch (const Error& e) {
        UncaughtErrors::report(e);
    }
    m_grid->setFocus();
}

void TfrmBranches::btnViewAllSqlClick()
{
    const QString address = m_context.install.sysAdminAddress;
    const std::optional<QString> entry =
        prompt().input(QStringLiteral("Enter Database Access code"),
                       QStringLiteral("Contact a JOV System Admin:") + QStringLiteral("\r\n") + address +
                           QStringLiteral("\r\n") + QStringLiteral("for a Database Access code"));
    // The code is checked with the install's key against today's date. A valid code sets the
    // shared flag in the context, when one is given, so access lasts beyond this window.
    // applyVisibility then hides this button.
    if (entry && AccessCode(m_context.install.accessCodeKey).isValid(*entry, Clock::today())) {
        if (m_context.databaseAccess)
            *m_context.databaseAccess = true;
        applyVisibility();
        fitWidth();
        return;
    }
    // A cancelled entry also ends here. The window is raised again after the message.
    say(QStringLiteral("Invalid code, contact a System Admin:") + QStringLiteral("\r\n") + address +
            QStringLiteral("\r\n\r\nAlso check your computer's Date setting"),
        QStringLiteral("Incorrect Answer"), Icon::Warning);
    raise();
    activateWindow();
}

void TfrmBranches::mnuPopUpInsertAfterClick()
{
    const std::optional<qint64> id = m_list->currentId();
    try {
        // With no current row, a row is added at the end instead.
        if (id)
            m_list->insertAfter(*id);
        else
            m_list->addToEnd();
    } catch (const Error& e) {
        UncaughtErrors::report(e);
    }
    afterListChange();
}

void TfrmBranches::mnuPopUpInsertBeforeClick()
{
    const std::optional<qint64> id = m_list->currentId();
    try {
        if (id)
            m_list->insertBefore(*id);
        else
            m_list->addToEnd();
    } catch (const Error& e) {
        UncaughtErrors::report(e);
    }
    afterListChange();
}

void TfrmBranches::mnuPopUpAddToEndClick()
{
    try {
        m_list->addToEnd();
    } catch (const Error& e) {
        UncaughtErrors::report(e);
    }
    afterListChange();
}

void TfrmBranches::mnuPopUpDeleteClick()
{
    const std::optional<qint64> id = m_list->currentId();
    if (!id)
        return;
    const QString text = QStringLiteral("Are you sure you want to remove: ") + QLatin1Char('"') +
                         rowText("Warehouse") + QStringLiteral(": ") + rowText("Name") + QLatin1Char('"') +
                         QStringLiteral(" from the table?");
    // Only a Yes removes the row. The module's rows are refreshed after a removal attempt, even
    // one that failed.
    if (prompt().note(text, QStringLiteral("Confirmation"), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    try {
        m_list->remove(*id);
    } catch (const Error& e) {
        UncaughtErrors::report(e);
    }
    refreshModuleRows();
    afterListChange();
}

void TfrmBranches::afterListChange()
{
    // m_changed makes the next activation reopen the rows. The grid follows the dataset's current
    // row.
    m_changed = true;
    syncGridToRows();
    post(FocusGrid);
}

void TfrmBranches::grdBranchesRowDropped(int draggedRow, int targetRow)
{
    Dataset& rows = m_list->rows();
    // Drops onto the same row, or a dataset without a key field, do nothing. Rows are moved by
    // their key values, after any pending edit is posted.
    if (!rows.isOpen() || draggedRow == targetRow || rows.keyField() < 0)
        return;
    try {
        postPending();
        m_list->moveRow(rows.integer(draggedRow, rows.keyField()), rows.integer(targetRow, rows.keyField()));
    } catch (const Error& e) {
        UncaughtErrors::report(e);
    }
    afterListChange();
}

void TfrmBranches::grdBranchesPressed(const QModelIndex& index)
{
    // Without Details, pressing a Folder cell opens the browser instead of an editor.
    if (index.isValid() && is(m_model->fieldOf(index.column()), "Folder") && !m_chkDetails->isChecked())
        post(FileBrowser);
}

void TfrmBranches::grdBranchesClicked(const QModelIndex& index)
{
    if (!index.isValid() || !is(m_model->fieldOf(index.column()), "MainColor") || m_chkDetails->isChecked())
        return;
    // An empty cell starts the dialog at BranchesList::kNewRowColour. The stored number is split
    // into parts with gridRed, gridGreen and gridBlue and rebuilt with gridRgb.
    const int c =
        index.data(Qt::EditRole).isValid() ? index.data(Qt::EditRole).toInt() : BranchesList::kNewRowColour;
    const std::optional<QColor> chosen = chooseColor(QColor(gridRed(c), gridGreen(c), gridBlue(c)));
    if (!chosen || !chosen->isValid())
        return;
    writeRow({{QStringLiteral("MainColor"), gridRgb(chosen->red(), chosen->green(), chosen->blue())}});
}

void TfrmBranches::grdBranchesContextMenu(const QPoint& pos)
{
    // A press on a folder cell runs the file browser instead.
    const QModelIndex index = m_grid->indexAt(pos);
    if (index.isValid() && is(m_model->fieldOf(index.column()), "Folder") && !m_chkDetails->isChecked())
        return;
    m_popup->popup(m_grid->viewport()->mapToGlobal(pos));
}

// ---- columns -------------------------------------------------------------------------------

bool TfrmBranches::accessGranted() const
{
    // Either a system administrator, or an access code entered in this or an earlier window
    // through the shared flag.
    return m_context.levels.sysAdmin() || (m_context.databaseAccess && *m_context.databaseAccess);
}

bool TfrmBranches::isEditable(int row, int column) const
{
    const Dataset& rows = m_list->rows();
    // A row counts as a server row when its SQLServer text is not empty. That, the user's level
    // and access decide editing per field.
    const int server = rows.isOpen() ? rows.fieldIndex(QStringLiteral("SQLServer")) : -1;
    const bool rowHasServer =
        server >= 0 && row >= 0 && row < rows.recordCount() && !rows.text(row, server).isEmpty();
    return BranchesColumns::editable(m_model->fieldOf(column),
                                     m_context.levels.manager() || m_context.levels.sysAdmin(),
                                     accessGranted(), rowHasServer);
}

bool TfrmBranches::isGreyed(int row, int column) const
{
    if (!isEditable(row, column))
        return true;
    // A server location keeps its data elsewhere: its folder is of no use.
    const Dataset& rows = m_list->rows();
    const int server = rows.isOpen() ? rows.fieldIndex(QStringLiteral("SqlSvr")) : -1;
    // Folder cells of rows whose SqlSvr flag is set are greyed even when editable.
    return is(m_model->fieldOf(column), "Folder") && server >= 0 && row < rows.recordCount() &&
           rows.boolean(row, server);
}

void TfrmBranches::applyVisibility()
{
    const bool details = m_chkDetails->isChecked();
    const bool access = accessGranted();
    for (int i = 0; i < m_model->columnCount(); ++i)
        m_grid->setColumnHidden(i, !BranchesColumns::visible(m_model->fieldOf(i), details, access));
    // The button is only needed until access is granted.
    m_btnViewAllSql->setVisible(!access);
}

void TfrmBranches::fitWidth()
{
    // The panel width is both frames, the scroll bar, and every visible column. It subtracts 9
    // because resizePanel adds 9 back to the grip position. For example, columns of 500, frames of
    // 1 and a scroll bar of 17 give a panel 519 wide; the height passes through unchanged.
    int width = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < m_model->columnCount(); ++i) {
        if (!m_grid->isColumnHidden(i))
            width += m_grid->columnWidth(i);
    }
    resizePanel(QPoint(width - 9, m_panel->height() - 9));
}

void TfrmBranches::resizePanel(const QPoint& pointer)
{
    // The window stays between its narrowest and widest sizes whatever the panel is given.
    const QMargins outer = layout()->contentsMargins();
    const QMargins inner = body()->layout()->contentsMargins();
    const int around = outer.left() + outer.right() + inner.left() + inner.right();
    // For example, with 12 pixels of margins around the panel, its width is kept between 288 and
    // 1064. The height is never below 120.
    const int w = qBound(kMinWidth - around, pointer.x() + 9, kMaxWidth - around);
    const int h = qMax(120, pointer.y() + 9);
    m_panel->setFixedSize(w, h);
}

void TfrmBranches::placeGrip()
{
    // The grip sits in the bottom-right corner and the hint at the bottom left. raise keeps the
    // grip above the hint.
    m_grip->move(m_panel->width() - kGripInset - kGripSize, m_panel->height() - kGripInset - kGripSize);
    m_lblHint->adjustSize();
    m_lblHint->move(2, m_panel->height() - m_lblHint->height());
    m_grip->raise();
}

bool TfrmBranches::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::Resize) {
        placeGrip();
    } else if (watched == m_grip && event->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The grip drags only while the left button is held. Its mouse moves are always consumed.
        if (me->buttons() & Qt::LeftButton)
            resizePanel(m_panel->mapFromGlobal(me->globalPosition().toPoint()));
        return true;
    }
    return SecondaryWindow::eventFilter(watched, event);
}

// ---- rows ----------------------------------------------------------------------------------

void TfrmBranches::syncGridToRows()
{
    const Dataset& rows = m_list->rows();
    const int row = rows.isOpen() ? rows.currentRow() : -1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = m_grid->currentIndex();
    // Does nothing when the grid is already on that row. It keeps the column unless that column is
    // hidden.
    if (current.isValid() && current.row() == row)
        return;
    int column = current.isValid() ? current.column() : 0;
    if (m_grid->isColumnHidden(column))
        column = 0;
    m_syncing = true;
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_grid->scrollTo(m_model->index(row, column));
    m_syncing = false;
}

void TfrmBranches::reopenRows()
{
    // Reopens at the current ID so the same row stays current.
    m_list->reopen(m_list->currentId());
}

void TfrmBranches::refreshModuleRows()
{
    // Keeps the dataset passed in the context in step with the locations file; without one,
    // nothing is done.
    Dataset* ds = m_context.moduleBranches;
    if (!ds)
        return;
    try {
        if (ds->isOpen())
            ds->refresh();
        else
            ds->open();
    } catch (const Error& e) {
        UncaughtErrors::report(e);
    }
}

void TfrmBranches::writeRow(const QList<std::pair<QString, QVariant>>& values)
{
    Dataset& rows = m_list->rows();
    try {
        // Pending grid edits are posted first. On failure the edit is cancelled so the dataset is
        // not left in edit mode.
        postPending();
        rows.edit();
        for (const auto& [field, value] : values)
            rows.setValue(field, value);
        rows.post();
    } catch (const Error& e) {
        if (rows.isEditing())
            rows.cancel();
        UncaughtErrors::report(e);
    }
}

bool TfrmBranches::rowFlag(const char* field) const
{
    const Dataset& rows = m_list->rows();
    // Both helpers read the current row. They give false or an empty string when no row is
    // current.
    return rows.isOpen() && rows.currentRow() >= 0 && rows.value(QLatin1String(field)).toBool();
}

QString TfrmBranches::rowText(const char* field) const
{
    const Dataset& rows = m_list->rows();
    if (!rows.isOpen() || rows.currentRow() < 0)
        return QString();
    return rows.value(QLatin1String(field)).toString();
}

void TfrmBranches::say(const QString& text, const QString& caption, Icon icon)
{
    // Messages are skipped during a forced shutdown.
    if (forcedShutdown())
        return;
    prompt().note(text, caption, Buttons::Ok, icon);
}

// ---- system dialogs ------------------------------------------------------------------------

QString TfrmBranches::chooseFile(const QString& startFolder, const QString& filter, const QString& fileName)
{
    QFileDialog dialog(this, QString(), files::nativePath(startFolder), filter);
    // Only an existing file can be picked. Cancelling or selecting nothing gives an empty string.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

std::optional<QColor> TfrmBranches::chooseColor(const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, this);
    // A cancelled colour dialog gives an invalid colour, which becomes nullopt.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

} // namespace jov
