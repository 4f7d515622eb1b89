/*
 * Shows the locations' auto copy data in a grid and writes edits back. reload reads AutoCopyRows
 * from the locations connection and rebuilds every cell with m_loading set, so cellChanged ignores
 * the grid's own changes. A user edit to the Copy, source or target cell goes through AutoCopyRows
 * and then queues a reload. The check buttons run AutoCopyChecks and switch between the copy
 * columns and the user columns. The first close saves the time and the Copy Active box and posts a
 * message to the main window.
 */
#include "locations/ui/TfrmAutoCopyLocations.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "locations/AutoCopyChecks.h"
#include "locations/AutoCopyRules.h"
#include "locations/AutoCopySettings.h"
#include "locations/FolderTest.h"
#include "locations/LocationRow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace jov {

namespace {

// setHorizontalHeaderLabels assigns these by position, so they must stay in the order of the
// column constants.
const char* const kCaptions[] = {"Whse",
                                 "Name",
                                 "Folder (and file) for Location selection",
                                 "Copy",
                                 "Source Location (and file name) to Copy",
                                 "Target Location for copied file",
                                 "Last Copy",
                                 "Oldest Login of Active users",
                                 "User Name",
                                 "Users"};

QTableWidgetItem* readOnly(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Only editing is removed; the cell can still be selected.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TfrmAutoCopyLocations::TfrmAutoCopyLocations(const Context& context, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Auto Copy"),
                      QStringLiteral("Auto Copy of JOV databases (JOV.mdb files)"), Resizable),
      m_context(context)
{
    setObjectName(QStringLiteral("TfrmAutoCopyLocations"));
    setMinimumSize(820, 200);
    setMaximumWidth(1345);
    resize(1200, 420);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(QStringLiteral(
        "Click on the Folders column to set the folders of the JOV.mdb files you want copied")));
    m_grid = new QTableWidget(0, ColumnCount);
    m_grid->setObjectName(QStringLiteral("grdAutoCopy"));
    QStringList headers;
    for (const char* c : kCaptions)
        headers << QString::fromLatin1(c);
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QTableWidget::cellChanged, this, &TfrmAutoCopyLocations::cellChanged);
    // A right-click on a cell opens the browser for that cell's column.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_grid->indexAt(pos);
        if (index.isValid())
            browse(index.row(), index.column());
    });

    auto* bottom = new QHBoxLayout;
    m_chkCopyActive = new QCheckBox(QStringLiteral("Copy Active"));
    m_chkCopyActive->setObjectName(QStringLiteral("chkCopyActive"));
    bottom->addWidget(m_chkCopyActive);
    bottom->addWidget(new QLabel(QStringLiteral("Time to perform copy:")));
    m_timeEdit = new QTimeEdit;
    m_timeEdit->setObjectName(QStringLiteral("tmeAutoCopy"));
    m_timeEdit->setDisplayFormat(QStringLiteral("h:mm AP"));
    m_timeEdit->setWrapping(true);
    bottom->addWidget(m_timeEdit);
    const auto button = [&](const char* text, const char* name, void (TfrmAutoCopyLocations::*slot)()) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        bottom->addWidget(b);
        return b;
    };
    button("Remove all Suspensions", "btnRemoveSuspensions", &TfrmAutoCopyLocations::removeAllSuspensions);
    button("Copy highlighted Now", "btnCopyNow", &TfrmAutoCopyLocations::copyHighlightedNow);
    button("Check copied status", "btnCheckCopied", &TfrmAutoCopyLocations::checkCopiedStatus);
    button("User status", "btnUserStatus", &TfrmAutoCopyLocations::userStatus);
    auto* exit = new QPushButton(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("btnExit"));
    connect(exit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    auto* note = new QLabel(QStringLiteral("This allows saving copies of the files to another location on a "
                                           "daily basis.  This JOV program must be open "
                                           "during the specified time for the Copy to occur.  Other "
                                           "locations only need to have the computer running "
                                           "(JOV does not need to be active)"));
    note->setWordWrap(true);
    layout->addWidget(note);

    // Each row's user status is reset before the first read.
    AutoCopyChecks::resetUserStatus(*m_context.locations);
    const AutoCopySettings s = AutoCopySettings::load(m_context.settingsPath, m_context.titleSettingsPath);
    // Without a usable stored time, the copy time is 3 * 3600000 ms, which is 3:00 AM.
    const qint64 ms = AutoCopyRules::timeOfDayMs(AutoCopyRules::effectiveTime(s.time)).value_or(3 * 3600000);
    m_timeEdit->setTime(QTime::fromMSecsSinceStartOfDay(int(ms)));
    m_chkCopyActive->setChecked(s.active);
    // The window opens on the copy columns.
    showCopyColumns(true);
    reload();
}

void TfrmAutoCopyLocations::run(const Context& context, QWidget* parent)
{
    // Shown modally; the window lives on the stack until it is closed.
    TfrmAutoCopyLocations window(context, parent);
    window.showModal();
}

void TfrmAutoCopyLocations::showCopyColumns(bool copy)
{
    for (int c : {colCopy, colSource, colTarget, colLastCopy})
        m_grid->setColumnHidden(c, !copy);
    for (int c : {colLoggedIn, colUserName, colUsers})
        m_grid->setColumnHidden(c, copy);
    m_grid->setColumnHidden(colFolder, false);
}

void TfrmAutoCopyLocations::reload()
{
    // The current row is kept across reloads. With row 7 current and 5 rows read, row 4 becomes
    // current; with no current row, row 0 does.
    const int current = std::max(0, m_grid->currentRow());
    m_loading = true;
    try {
        // A read that throws leaves the grid empty.
        m_rows = AutoCopyRows::read(*m_context.locations);
    } catch (const Error&) {
        m_rows.clear();
    }
    m_grid->setRowCount(int(m_rows.size()));
    const QColor red(255, 0, 0), lightGreen(0xc0, 0xff, 0xc0);
    for (int r = 0; r < m_rows.size(); ++r) {
        const AutoCopyRows::Row& row = m_rows[r];
        auto* whse = readOnly(row.warehouse);
        whse->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, colWhse, whse);
        m_grid->setItem(r, colName, readOnly(row.name));
        m_grid->setItem(r, colFolder, readOnly(row.folder));
        auto* copy = new QTableWidgetItem;
        // There is no ItemIsEditable flag, so the cell changes only through its check box.
        copy->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        copy->setCheckState(row.activeCopy ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, colCopy, copy);
        m_grid->setItem(r, colSource, new QTableWidgetItem(row.source));
        m_grid->setItem(r, colTarget, new QTableWidgetItem(row.target));
        auto* last = readOnly(row.comment);
        if (row.failure) {
            last->setBackground(red);
            last->setForeground(Qt::white);
        }
        m_grid->setItem(r, colLastCopy, last);
        auto* login = readOnly(row.lastLoggedIn.isValid()
                                   ? row.lastLoggedIn.toString(QStringLiteral("M/d/yyyy h:mm AP"))
                                   : QString());
        // Login times are coloured only after User status has run, and only for rows with a
        // target: 1 is green, 0 is red, and any other value stays uncoloured.
        if (m_userStatusShown && !row.target.trimmed().isEmpty()) {
            if (row.lastDateToday == 1)
                login->setBackground(lightGreen);
            else if (row.lastDateToday == 0)
                login->setBackground(red);
        }
        m_grid->setItem(r, colLoggedIn, login);
        m_grid->setItem(r, colUserName, readOnly(row.lastUserName));
        m_grid->setItem(
            r, colUsers,
            readOnly(row.lastActiveCount == 0 ? QString() : QString::number(row.lastActiveCount)));
    }
    m_grid->resizeColumnsToContents();
    // Long paths are cut so that the results stay in view; the tooltips hold them whole.
    for (int c : {int(colFolder), int(colSource), int(colTarget)}) {
        // These widths are capped at 240 pixels. Every cell of these columns was set above, so
        // item() returns a cell here.
        m_grid->setColumnWidth(c, std::min(m_grid->columnWidth(c), 240));
        for (int r = 0; r < m_grid->rowCount(); ++r)
            m_grid->item(r, c)->setToolTip(m_grid->item(r, c)->text());
    }
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(std::min(current, int(m_rows.size()) - 1), colWhse);
    m_loading = false;
}

void TfrmAutoCopyLocations::cellChanged(int row, int column)
{
    // Changes made by reload itself, and rows outside m_rows, are ignored.
    if (m_loading || row < 0 || row >= m_rows.size())
        return;
    const QTableWidgetItem* item = m_grid->item(row, column);
    if (column == colCopy)
        setCopy(row, item->checkState() == Qt::Checked);
    else if (column == colSource)
        setSource(row, item->text());
    else if (column == colTarget)
        setTarget(row, item->text());
}

void TfrmAutoCopyLocations::setCopy(int row, bool on)
{
    AutoCopyRows::setActiveCopy(*m_context.locations, m_rows[row].id, on);
    // Queued because reload replaces the grid's items, including the one whose cellChanged is
    // still being handled.
    QMetaObject::invokeMethod(this, &TfrmAutoCopyLocations::reload, Qt::QueuedConnection);
}

void TfrmAutoCopyLocations::setSource(int row, const QString& typed)
{
    AutoCopyRows::setSource(*m_context.locations, m_rows[row].id, typed);
    QMetaObject::invokeMethod(this, &TfrmAutoCopyLocations::reload, Qt::QueuedConnection);
}

void TfrmAutoCopyLocations::setTarget(int row, const QString& typed)
{
    AutoCopyRows::setTarget(*m_context.locations, m_rows[row].id, typed);
    QMetaObject::invokeMethod(this, &TfrmAutoCopyLocations::reload, Qt::QueuedConnection);
}

QString TfrmAutoCopyLocations::startFolder(const QString& value, const QString& fallback) const
{
    // The start is the value's folder, else the folder of the row's location path, else the
    // program folder. A folder that does not exist also falls back to the program folder.
    QString folder = !value.trimmed().isEmpty()      ? LocationRow::folderOf(value)
                     : !fallback.trimmed().isEmpty() ? LocationRow::folderOf(fallback)
                                                     : m_context.programFolder;
    if (!FolderTest::exists(folder))
        folder = m_context.programFolder;
    return folder;
}

// The source column opens the file browser and the target column the folder browser,
// whichever columns the checks have shown.
void TfrmAutoCopyLocations::browse(int row, int column)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const AutoCopyRows::Row& r = m_rows[row];
    if (column == colSource) {
        const QString start = startFolder(r.source, r.folder);
        const QString chosen = chooseFile(start);
        // A cancelled dialog returns an empty string, and then the start folder is stored as the
        // value.
        setSource(row, chosen.isEmpty() ? start : chosen);
    } else if (column == colTarget) {
        const QString start = startFolder(r.target, r.folder);
        const QString chosen = chooseFolder(start);
        setTarget(row, chosen.isEmpty() ? start : chosen);
    }
}

QString TfrmAutoCopyLocations::chooseFile(const QString& startFolder)
{
    // The dialog opens in the start folder with "*JOV.mdb" as the file name.
    return QFileDialog::getOpenFileName(
        this, QString(), QDir(FolderTest::normalized(startFolder)).filePath(QStringLiteral("*JOV.mdb")),
        QStringLiteral("Quote Files (jov.mdb JOV.mdb *JOV.mdb)"));
}

QString TfrmAutoCopyLocations::chooseFolder(const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(this, QStringLiteral("Target Folder"),
                                             FolderTest::normalized(startFolder));
}

void TfrmAutoCopyLocations::copyHighlightedNow()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    // The copy for the highlighted row's warehouse finishes before this returns, and then the grid
    // is read again.
    AutoCopyJob(*m_context.locations, m_context.hooks).run(m_rows[row].warehouse);
    reload();
}

void TfrmAutoCopyLocations::checkCopiedStatus()
{
    showCopyColumns(true);
    // Switches to the copy columns, updates the copy status and selects the first row.
    AutoCopyChecks::copiedStatus(*m_context.locations);
    reload();
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, colWhse);
}

void TfrmAutoCopyLocations::userStatus()
{
    // The flag stays set for the rest of the window's life.
    m_userStatusShown = true;
    showCopyColumns(false);
    AutoCopyChecks::userStatus(*m_context.locations);
    reload();
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, colWhse);
}

void TfrmAutoCopyLocations::removeAllSuspensions()
{
    const int count = AutoCopyChecks::removeSuspensions(*m_context.locations);
    // Only the count is reported; the grid is not read again.
    prompt().note(AutoCopyRules::suspensionsRemovedText(count), QStringLiteral("COMPLETED"));
}

void TfrmAutoCopyLocations::done(int result)
{
    // Settings are saved and the message posted only on the first call; later calls only close.
    if (m_closed)
        return SecondaryWindow::done(result);
    m_closed = true;
    AutoCopySettings s;
    // The time is stored from its "h:mm AP" text.
    s.time = AutoCopyRules::storedTime(m_timeEdit->time().toString(QStringLiteral("h:mm AP")));
    s.active = m_chkCopyActive->isChecked();
    s.save(m_context.settingsPath);
    SecondaryWindow::done(result);
    // After a forced shutdown the main window is asked to close the database; otherwise it is
    // asked for an auto copy check.
    postMessage(forcedShutdown() ? msg::CloseDatabase : msg::AutoCopyCheck);
}

} // namespace jov
