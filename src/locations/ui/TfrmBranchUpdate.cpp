/*
 * Edits the Branches table of LocationsInit.mdb in the left grid, beside a read-only view of the
 * Branches table of Matl.mdb in the right grid. Opening either file goes through compare, which
 * runs BranchCompare::compare once both files are open and then rebuilds each open grid. The
 * rebuild reads the MissingInOtherTable and DifferentTessaronName flags and paints those cells
 * with the highlight colour. Left-grid edits go straight to the file by the row IDs kept in
 * m_leftIds, and m_loading keeps the rebuild's own setItem calls from being written back. done
 * runs its closing work once: it stores the admin version, closes both connections and saves both
 * folders.
 */
#include "locations/ui/TfrmBranchUpdate.h"

#include "base/Error.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "db/Dataset.h"
#include "locations/BranchCompare.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace jov {

namespace {

// Folders are stored with a trailing separator, so each path is built as folder + file name.
const QString kLeftKey = QStringLiteral("Update/LocationsInitDirectory");
const QString kMatlKey = QStringLiteral("Update/MatlDirectory");
const QColor kHighlight(255, 255, 128);

// One column per caption, no row numbers, and selection by whole single rows.
QTableWidget* makeGrid(const QStringList& captions)
{
    auto* g = new QTableWidget(0, int(captions.size()));
    g->setHorizontalHeaderLabels(captions);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Read-only cells lose only the editable flag, so they can still be selected.
QTableWidgetItem* item(const QString& text, bool editable, bool highlight = false)
{
    auto* i = new QTableWidgetItem(text);
    if (!editable)
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (highlight)
        i->setBackground(kHighlight);
    return i;
}

} // namespace

TfrmBranchUpdate::TfrmBranchUpdate(const Context& context, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Branch Update"), QStringLiteral("Warehouse update"), Resizable),
      m_context(context)
{
    setObjectName(QStringLiteral("TfrmBranchUpdate"));
    setMaximumWidth(1345);
    resize(1200, 500);
    // The left folder defaults to the program's Install folder and falls back to the program
    // folder when it is not a directory. The Matl folder is not checked here; openRight reports a
    // missing file.
    QSettings s(m_context.settingsPath, QSettings::IniFormat);
    m_leftFolder =
        s.value(kLeftKey, files::withTrailingSeparator(m_context.programFolder + QStringLiteral("Install")))
            .toString();
    if (!QFileInfo(m_leftFolder).isDir())
        m_leftFolder = m_context.programFolder;
    m_matlFolder =
        s.value(kMatlKey,
                files::withTrailingSeparator(QDir(m_context.dataFolder).filePath(QStringLiteral("Tessaron"))))
            .toString();

    auto* columns = new QHBoxLayout(body());
    auto* leftSide = new QVBoxLayout;
    auto* leftHead = new QHBoxLayout;
    // The flat path buttons open the file dialog when clicked. Their text becomes the full path
    // once the file has opened.
    m_leftPath = new QPushButton(QStringLiteral("LocationsInit.mdb location not defined"));
    m_leftPath->setFlat(true);
    leftHead->addWidget(m_leftPath, 1);
    leftHead->addWidget(new QLabel(QStringLiteral("Vers:")));
    // The version box stays disabled until a left file has been opened and its AdminVersion read.
    m_version = new QSpinBox;
    m_version->setRange(0, 999999);
    m_version->setEnabled(false);
    leftHead->addWidget(m_version);
    leftSide->addLayout(leftHead);
    m_left = makeGrid({QStringLiteral("Whse"), QStringLiteral("Name"), QStringLiteral("Address1"),
                       QStringLiteral("Address2"), QStringLiteral("Phone"), QStringLiteral("Fax"),
                       QStringLiteral("Sat")});
    m_left->setObjectName(QStringLiteral("grdLocationsInit"));
    m_left->setContextMenuPolicy(Qt::CustomContextMenu);
    leftSide->addWidget(m_left, 1);
    leftSide->addWidget(new QLabel(QStringLiteral("Right click left file to Add or Delete")));
    columns->addLayout(leftSide, 2);

    auto* rightSide = new QVBoxLayout;
    auto* rightHead = new QHBoxLayout;
    m_rightPath = new QPushButton(QStringLiteral("Matl.mdb location not defined"));
    m_rightPath->setFlat(true);
    rightHead->addWidget(m_rightPath, 1);
    m_rightVersion = new QLabel;
    rightHead->addWidget(m_rightVersion);
    rightSide->addLayout(rightHead);
    m_right = makeGrid({QStringLiteral("Whse"), QStringLiteral("Name"), QStringLiteral("Sat"),
                        QStringLiteral("Veltrane"), QStringLiteral("Region")});
    m_right->setObjectName(QStringLiteral("grdMatl"));
    m_right->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rightSide->addWidget(m_right, 1);
    columns->addLayout(rightSide, 1);

    connect(m_left, &QTableWidget::cellChanged, this, &TfrmBranchUpdate::cellChanged);
    // The menu blocks until it closes. Delete acts only when the grid has a current row.
    connect(m_left, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu;
        QAction* addItem = menu.addAction(QStringLiteral("Add"));
        QAction* deleteItem = menu.addAction(QStringLiteral("Delete"));
        QAction* chosen = menu.exec(m_left->viewport()->mapToGlobal(pos));
        if (chosen == addItem)
            add();
        else if (chosen == deleteItem && m_left->currentRow() >= 0)
            removeRow(m_left->currentRow());
    });
    // Only the folder of the chosen file is kept; openLeft always appends "LocationsInit.mdb" to
    // it.
    connect(m_leftPath, &QPushButton::clicked, this, [this] {
        const QString f = chooseFile(m_leftFolder, QStringLiteral("LocationsInit.mdb"),
                                     QStringLiteral("Locations Files (LocationsInit.mdb)"));
        if (!f.isEmpty()) {
            m_leftFolder = files::withTrailingSeparator(QFileInfo(f).path());
            openLeft();
        }
    });
    connect(m_rightPath, &QPushButton::clicked, this, [this] {
        const QString f =
            chooseFile(m_matlFolder, QStringLiteral("Matl.mdb"), QStringLiteral("Material Files (Matl.mdb)"));
        if (!f.isEmpty()) {
            m_matlFolder = files::withTrailingSeparator(QFileInfo(f).path());
            openRight();
        }
    });
}

// The window is shown only when the left file opens. A failure on the right file still shows the
// window with an empty right grid.
void TfrmBranchUpdate::run(const Context& context, QWidget* parent)
{
    TfrmBranchUpdate window(context, parent);
    if (!window.openLeft())
        return;
    window.openRight();
    window.showModal();
}

QString TfrmBranchUpdate::chooseFile(const QString& startFolder, const QString& fileName,
                                     const QString& filter)
{
    return QFileDialog::getOpenFileName(this, QString(), QDir(startFolder).filePath(fileName), filter);
}

bool TfrmBranchUpdate::openLeft()
{
    // Each failed open asks whether to search, then offers the file dialog. Declining or
    // cancelling either one returns false. Otherwise the loop retries with the chosen file's
    // folder.
    for (;;) {
        const QString path = m_leftFolder + QStringLiteral("LocationsInit.mdb");
        const QString problem = BranchCompare::openProblem(m_init, path);
        if (problem.isEmpty())
            break;
        if (prompt().note(
                problem + QStringLiteral("\r\n\r\n") + QStringLiteral("Do you want to search for the file?"),
                QStringLiteral("Problem opening file"), Buttons::YesNo, Icon::Question) != Answer::Yes)
            return false;
        const QString f = chooseFile(m_leftFolder, QStringLiteral("LocationsInit.mdb"),
                                     QStringLiteral("Locations Files (LocationsInit.mdb)"));
        if (f.isEmpty())
            return false;
        m_leftFolder = files::withTrailingSeparator(QFileInfo(f).path());
    }
    m_leftPath->setText(m_leftFolder + QStringLiteral("LocationsInit.mdb"));
    // m_rememberedVersion keeps the version of the first left file opened, even if another one is
    // opened later. done compares against it. For example, opening a file at version 41 remembers
    // 41.
    const int version = m_init.scalar(QStringLiteral("SELECT \"AdminVersion\" FROM \"system\"")).toInt();
    if (m_rememberedVersion < 0)
        m_rememberedVersion = version;
    m_version->setValue(version);
    m_version->setEnabled(true);
    compare();
    return true;
}

bool TfrmBranchUpdate::openRight()
{
    m_rightVersion->clear();
    const QString path = m_matlFolder + QStringLiteral("Matl.mdb");
    const QString problem = BranchCompare::openProblem(m_matl, path);
    if (!problem.isEmpty()) {
        // Yes clicks the path button, whose handler may call openRight again with a new folder.
        // The result is whether the Matl connection ended up open.
        if (prompt().note(
                problem + QStringLiteral("\r\n\r\n") + QStringLiteral("Do you want to search for the file?"),
                QStringLiteral("Problem opening file"), Buttons::YesNo, Icon::Question) == Answer::Yes)
            m_rightPath->click();
        return m_matl.isOpen();
    }
    // A file that is too old is closed and the button text reset, with no comparison run.
    if (!BranchCompare::matlIsCurrent(m_matl)) {
        prompt().note(QStringLiteral("Matl.mdb file version is too old"),
                      QStringLiteral("Select more current version"));
        m_matl.close();
        m_rightPath->setText(QStringLiteral("Matl.mdb location not defined"));
        return false;
    }
    m_rightPath->setText(path);
    m_rightVersion->setText(
        QStringLiteral("Vers: ") +
        m_matl.scalar(QStringLiteral("SELECT \"AdminVersion\" FROM \"System\"")).toString());
    compare();
    return true;
}

void TfrmBranchUpdate::compare()
{
    // compare runs only when both files are open. Each grid is still reloaded whenever its own
    // file is open.
    if (m_init.isOpen() && m_matl.isOpen())
        BranchCompare::compare(m_init, m_matl);
    loadLeft();
    loadRight();
}

void TfrmBranchUpdate::loadLeft()
{
    if (!m_init.isOpen())
        return;
    // The current row is restored by position, not by ID, so it may land on another branch after
    // the rows change.
    const int current = m_left->currentRow();
    // Set while setItem fires cellChanged, so the reload is not written back as edits.
    m_loading = true;
    Dataset ds(&m_init);
    ds.setStatement(
        QStringLiteral("SELECT \"ID\", \"Warehouse\", \"Name\", \"Addr1\", \"Addr2\", \"Phone\", \"Fax\", "
                       "\"Satellite\", \"MissingInOtherTable\", \"DifferentTessaronName\" FROM \"Branches\" "
                       "ORDER BY \"Warehouse\""));
    ds.open();
    m_left->setRowCount(ds.recordCount());
    m_leftIds.clear();
    for (int r = 0; r < ds.recordCount(); ++r) {
        // m_leftIds runs parallel to the grid rows; removeRow and editLeft find the database row
        // through it.
        m_leftIds << ds.integer(r, 0);
        auto* whse = item(ds.text(r, 1).trimmed(), true, ds.boolean(r, 8));
        whse->setTextAlignment(Qt::AlignCenter);
        m_left->setItem(r, lWhse, whse);
        m_left->setItem(r, lName, item(ds.text(r, 2), true, ds.boolean(r, 9)));
        // Grid column c reads dataset column c + 1. lAddr1 (2) reads column 3 "Addr1", and lFax
        // (5) reads column 6 "Fax".
        for (int c = lAddr1; c <= lFax; ++c)
            m_left->setItem(r, c, item(ds.text(r, c + 1), true));
        m_left->setItem(r, lSat, item(ds.boolean(r, 7) ? QStringLiteral("Yes") : QString(), false));
    }
    if (current >= 0 && current < m_left->rowCount())
        m_left->setCurrentCell(current, lWhse);
    m_loading = false;
}

void TfrmBranchUpdate::loadRight()
{
    if (!m_matl.isOpen())
        return;
    Dataset ds(&m_matl);
    ds.setStatement(
        QStringLiteral("SELECT \"Warehouse\", \"Name\", \"Satellite\", \"VeltraneAccountName\", \"Region\", "
                       "\"MissingInOtherTable\" FROM \"Branches\" ORDER BY \"Warehouse\""));
    ds.open();
    m_right->setRowCount(ds.recordCount());
    for (int r = 0; r < ds.recordCount(); ++r) {
        m_right->setItem(r, rWhse, item(ds.text(r, 0).trimmed(), false, ds.boolean(r, 5)));
        m_right->setItem(r, rName, item(ds.text(r, 1), false));
        m_right->setItem(r, rSat, item(ds.boolean(r, 2) ? QStringLiteral("Yes") : QString(), false));
        m_right->setItem(r, rVeltrane, item(ds.text(r, 3), false));
        m_right->setItem(r, rRegion, item(ds.text(r, 4), false));
    }
}

void TfrmBranchUpdate::add()
{
    if (!m_init.isOpen())
        return;
    // The placeholder code is written as ?\?\? so the literal is not read as a trigraph. The new
    // row gets a fixed MainColor.
    m_init.execute(
        QStringLiteral("INSERT INTO \"Branches\" (\"Warehouse\", \"MainColor\") VALUES ('?\?\?\?', 16695744)"));
    m_changed = true;
    compare();
    for (int r = 0; r < m_left->rowCount(); ++r) {
        if (m_left->item(r, lWhse)->text() == QLatin1String("????"))
            m_left->setCurrentCell(r, lWhse);
    }
}

void TfrmBranchUpdate::removeRow(int row)
{
    if (row < 0 || row >= m_leftIds.size())
        return;
    // Only the left grid is reloaded; the comparison is not rerun here.
    m_init.execute(QStringLiteral("DELETE FROM \"Branches\" WHERE \"ID\" = ?"), {m_leftIds[row]});
    m_changed = true;
    loadLeft();
}

void TfrmBranchUpdate::editLeft(int row, int column, const QString& value)
{
    // Indexed by the column enum: lWhse (0) through lFax (5) map in order to these field names.
    // The range check below keeps lSat out.
    static const char* const fields[] = {"Warehouse", "Name", "Addr1", "Addr2", "Phone", "Fax"};
    if (row < 0 || row >= m_leftIds.size() || column < lWhse || column > lFax)
        return;
    const QString v = column == lWhse ? BranchCompare::normalizedCode(value) : value;
    m_init.execute(QStringLiteral("UPDATE \"Branches\" SET \"%1\" = ? WHERE \"ID\" = ?")
                       .arg(QLatin1String(fields[column])),
                   {v, m_leftIds[row]});
    m_changed = true;
    // Only the code and the name take part in the comparison. compare is deferred until the
    // cellChanged signal has returned, because it rebuilds every item of the grid that emitted it.
    if (column == lWhse || column == lName)
        QMetaObject::invokeMethod(this, &TfrmBranchUpdate::compare, Qt::QueuedConnection);
}

void TfrmBranchUpdate::cellChanged(int row, int column)
{
    if (m_loading)
        return;
    editLeft(row, column, m_left->item(row, column)->text());
}

void TfrmBranchUpdate::done(int result)
{
    // m_closed makes the closing work run once, even if done is called again.
    if (!m_closed) {
        m_closed = true;
        if (m_init.isOpen()) {
            int version = m_version->value();
            // After changes, a Yes to the version question sets the version one above the
            // remembered one. For example, remembered 41 gives 42, whatever the spin box holds.
            if (m_changed) {
                if (const std::optional<QString> q =
                        BranchCompare::versionQuestion(m_rememberedVersion, version)) {
                    if (prompt().note(*q, QStringLiteral("Warning"), Buttons::YesNo, Icon::Warning) ==
                        Answer::Yes)
                        version = m_rememberedVersion + 1;
                }
                prompt().note(BranchCompare::webUpdateText(version), QStringLiteral("Web Update"));
            }
            // The version is written even when nothing changed. A failing update is ignored so the
            // window still closes and the settings are saved.
            try {
                m_init.execute(QStringLiteral("UPDATE \"system\" SET \"AdminVersion\" = ?"), {version});
            } catch (const Error&) {
            }
            m_init.close();
        }
        m_matl.close();
        QSettings s(m_context.settingsPath, QSettings::IniFormat);
        s.setValue(kLeftKey, m_leftFolder);
        s.setValue(kMatlKey, m_matlFolder);
    }
    SecondaryWindow::done(result);
}

} // namespace jov
