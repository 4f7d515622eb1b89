/*
 * Builds and runs the window that transfers one or more quotes into a new spreadsheet file. start
 * must be called before use: it restores the output folder and address line from settings, opens
 * the form's cell-assignment datasets, loads the header for the selected quotes, and fills the
 * labels and the suggested file name. Transfer commits pending list edits, checks the file name,
 * gathers the window's choices into TransferOptions and hands them, with the form and header, to
 * QuoteTransfer; a success reveals Open XLS. System administrators also see three editable
 * cell-assignment lists. canClose saves the folder and address line and closes the form even if a
 * step on the way throws.
 */
#include "xls/ui/TfrmXLSTransfer.h"

#include "base/Clock.h"
#include "base/FileHelpers.h"
#include "base/Prompt.h"
#include "base/Settings.h"
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "xls/QuoteTransfer.h"
#include "xls/ShipToLines.h"
#include "xls/TransferFileName.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace jov {

namespace {

// Framed label for each value the window shows but does not let the user edit.
QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(150);
    return l;
}

} // namespace

// m_form is built from fields of m_c, which relies on m_c being declared before m_form, since
// members initialize in declaration order.
TfrmXLSTransfer::TfrmXLSTransfer(XlsTransferContext context, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("XLS Transfer"), QStringLiteral("XLS Quote Form")),
      m_c(std::move(context)), m_form(m_c.programFolder, m_c.appTitle)
{
    setObjectName(QStringLiteral("frmXLSTransfer"));
    build();
}

TfrmXLSTransfer::~TfrmXLSTransfer()
{
    // The edits lose their focus while the window goes: no check runs on a window half gone.
    m_edtFileName->disconnect(this);
    m_edtAddressLine->disconnect(this);
}

void TfrmXLSTransfer::build()
{
    auto* outer = new QVBoxLayout(body());
    auto* grid = new QGridLayout;
    outer->addLayout(grid);

    auto* folderCaption = new QLabel(QStringLiteral("XLS Spreadsheet Folder (click to change)"), body());
    m_lblFolder = valueLabel(body(), "lblFolder");
    m_lblFolder->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so clicks on the folder label are caught in eventFilter.
    m_lblFolder->installEventFilter(this);
    grid->addWidget(folderCaption, 0, 0);
    grid->addWidget(m_lblFolder, 0, 1, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("New file name (.XLS)"), body()), 1, 0);
    m_edtFileName = new QLineEdit(body());
    m_edtFileName->setObjectName(QStringLiteral("edtFileName"));
    // setFileName may raise this limit later so that a longer suggested name fits whole.
    m_edtFileName->setMaxLength(TransferFileName::kMaxLength);
    m_edtFileName->setToolTip(
        QStringLiteral("Be sure to adjust the Serving Size after Increasing or Decreasing the values"));
    // editingFinished fires on Return and on loss of focus, so leaving the field runs the name
    // check.
    connect(m_edtFileName, &QLineEdit::editingFinished, this, &TfrmXLSTransfer::edtFileNameExit);
    grid->addWidget(m_edtFileName, 1, 1, 1, 3);

    m_lblJobNumber = valueLabel(body(), "lblJobNumber");
    m_lblCompany = valueLabel(body(), "lblCompany");
    m_lblProject = valueLabel(body(), "lblProject");
    m_lblWarehouse = valueLabel(body(), "lblWarehouse");
    grid->addWidget(new QLabel(QStringLiteral("Job Number"), body()), 2, 0);
    grid->addWidget(m_lblJobNumber, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Warehouse"), body()), 2, 2);
    grid->addWidget(m_lblWarehouse, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Company Name"), body()), 3, 0);
    grid->addWidget(m_lblCompany, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Project Name"), body()), 3, 2);
    grid->addWidget(m_lblProject, 3, 3);

    grid->addWidget(new QLabel(QStringLiteral("Date"), body()), 4, 0);
    m_edtDate = new QDateEdit(Clock::today(), body());
    m_edtDate->setObjectName(QStringLiteral("edtDate"));
    m_edtDate->setCalendarPopup(true);
    m_edtDate->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    grid->addWidget(m_edtDate, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ship to address line"), body()), 4, 2);
    m_edtAddressLine = new QLineEdit(body());
    m_edtAddressLine->setObjectName(QStringLiteral("edtAddressLine"));
    // Takes a single character; edtAddressLineChange normalizes what is typed.
    m_edtAddressLine->setMaxLength(1);
    m_edtAddressLine->setMaximumWidth(30);
    // textEdited fires only for user typing and not for setText, so the correction in
    // edtAddressLineChange does not re-enter it.
    connect(m_edtAddressLine, &QLineEdit::textEdited, this, &TfrmXLSTransfer::edtAddressLineChange);
    grid->addWidget(m_edtAddressLine, 4, 3, Qt::AlignLeft);

    m_lblAddress = valueLabel(body(), "lblAddress");
    m_lblCity = valueLabel(body(), "lblCity");
    grid->addWidget(new QLabel(QStringLiteral("Address"), body()), 5, 0);
    grid->addWidget(m_lblAddress, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("City, State, Zip"), body()), 5, 2);
    grid->addWidget(m_lblCity, 5, 3);

    auto* checks = new QHBoxLayout;
    m_chkSetCompleted = new QCheckBox(QStringLiteral("Set Completed on Transfer"), body());
    m_chkSetCompleted->setObjectName(QStringLiteral("chkSetCompleted"));
    m_chkSetCompleted->setChecked(true);
    m_chkTotalMultiple = new QCheckBox(QStringLiteral("Total from Multiple Jobs:"), body());
    m_chkTotalMultiple->setObjectName(QStringLiteral("chkTotalMultiple"));
    m_chkTotalMultiple->setChecked(true);
    m_lblTotals = new QLabel(body());
    m_lblTotals->setObjectName(QStringLiteral("lblTotals"));
    checks->addWidget(m_chkSetCompleted);
    checks->addWidget(m_chkTotalMultiple);
    checks->addWidget(m_lblTotals);
    checks->addStretch();
    outer->addLayout(checks);
    // start shows these two only when several quotes are selected.
    m_chkTotalMultiple->hide();
    m_lblTotals->hide();

    auto* buttons = new QHBoxLayout;
    m_btnShowCells = new QPushButton(QStringLiteral("Show Cell Assignments"), body());
    m_btnShowCells->setObjectName(QStringLiteral("btnShowCells"));
    m_lblRights = new QLabel(body());
    m_lblRights->setObjectName(QStringLiteral("lblRights"));
    m_btnTransfer = new QPushButton(QStringLiteral("Transfer"), body());
    m_btnTransfer->setObjectName(QStringLiteral("btnTransfer"));
    m_btnOpenXLS = new QPushButton(QStringLiteral("Open XLS"), body());
    m_btnOpenXLS->setObjectName(QStringLiteral("btnOpenXLS"));
    m_btnExit = new QPushButton(QStringLiteral("Exit"), body());
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(m_btnShowCells);
    buttons->addWidget(m_lblRights);
    buttons->addStretch();
    buttons->addWidget(m_btnTransfer);
    buttons->addWidget(m_btnOpenXLS);
    buttons->addWidget(m_btnExit);
    outer->addLayout(buttons);
    // Hidden until a transfer succeeds; a change of file name or folder hides it again.
    m_btnOpenXLS->hide();
    connect(m_btnTransfer, &QPushButton::clicked, this, &TfrmXLSTransfer::btnTransferClick);
    connect(m_btnOpenXLS, &QPushButton::clicked, this, &TfrmXLSTransfer::btnOpenXLSClick);
    connect(m_btnExit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_btnShowCells, &QPushButton::clicked, this, &TfrmXLSTransfer::btnShowCellsClick);
    // The list button and the rights label are shown to system administrators only.
    m_btnShowCells->setVisible(m_c.sysAdmin);
    m_lblRights->setVisible(m_c.sysAdmin);
    m_lblRights->setText((m_c.admin ? QStringLiteral("Admin") : QStringLiteral("SysAdmin")) +
                         QStringLiteral(" rights"));

    // The three editable lists (SysAdmin).
    m_lists = new QWidget(body());
    auto* lists = new QHBoxLayout(m_lists);
    lists->setContentsMargins(0, 0, 0, 0);
    auto* jobBox = new QGroupBox(QStringLiteral(" Job Cell Assignments "), m_lists);
    auto* jobView = new QTableView(jobBox);
    jobView->setObjectName(QStringLiteral("tvJobCells"));
    (new QVBoxLayout(jobBox))->addWidget(jobView);
    m_jobModel = new DatasetTableModel(&m_form.adsCellAssignments, this);
    const bool dev = m_c.developerMode;
    m_jobModel->setColumns({{QStringLiteral("Source"), QStringLiteral("Source"), !dev},
                            {QStringLiteral("Descrip"), QStringLiteral("Description"), !dev},
                            {QStringLiteral("Field"), QStringLiteral("Field Name"), true},
                            {QStringLiteral("Cell"), QStringLiteral("Cell"), false}});
    // Write hook shared by both lists: a Cell value is stored trimmed and upper-cased, so " b12 "
    // becomes "B12"; other fields pass unchanged.
    auto upper = [](int, const QString& field, QVariant& value) {
        if (field == QLatin1String("Cell"))
            value = value.toString().trimmed().toUpper();
        return true;
    };
    m_jobModel->setWriteHook(upper);
    jobView->setModel(m_jobModel);
    jobView->verticalHeader()->hide();
    jobView->setWordWrap(false);
    // Row height follows the font plus 6 pixels of padding.
    jobView->verticalHeader()->setDefaultSectionSize(jobView->fontMetrics().height() + 6);
    jobView->horizontalHeader()->setStretchLastSection(true);
    auto* whseBox = new QGroupBox(QStringLiteral(" Location Cell Assignments "), m_lists);
    auto* whseView = new QTableView(whseBox);
    whseView->setObjectName(QStringLiteral("tvWhseCells"));
    (new QVBoxLayout(whseBox))->addWidget(whseView);
    m_whseModel = new DatasetTableModel(&m_form.adsWhseCells, this);
    m_whseModel->setColumns({{QStringLiteral("Field"), QStringLiteral("Field Name"), true},
                             {QStringLiteral("Cell"), QStringLiteral("Cell"), false}});
    m_whseModel->setWriteHook(upper);
    whseView->setModel(m_whseModel);
    whseView->verticalHeader()->hide();
    whseView->verticalHeader()->setDefaultSectionSize(whseView->fontMetrics().height() + 6);
    whseView->horizontalHeader()->setStretchLastSection(true);
    auto* dateBox = new QGroupBox(QStringLiteral(" Date Cells "), m_lists);
    auto* dateForm = new QGridLayout(dateBox);
    m_edtMonth = new QLineEdit(dateBox);
    m_edtDay = new QLineEdit(dateBox);
    m_edtYear = new QLineEdit(dateBox);
    int row = 0;
    // Each date edit is named after its caption: edtMonth, edtDay, edtYear.
    for (auto [caption, edit] :
         {std::pair{"Month", m_edtMonth}, std::pair{"Day", m_edtDay}, std::pair{"Year", m_edtYear}}) {
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(caption));
        dateForm->addWidget(new QLabel(QLatin1String(caption), dateBox), row, 0);
        dateForm->addWidget(edit, row++, 1);
    }
    // The stretch row below the three edits keeps them at the top of the box.
    dateForm->setRowStretch(row, 1);
    // Stretch factors 3:2:1 split the width between the job, location and date lists.
    lists->addWidget(jobBox, 3);
    lists->addWidget(whseBox, 2);
    lists->addWidget(dateBox, 1);
    outer->addWidget(m_lists, 1);
    // The lists start hidden, with the window at its fixed short height; Show Cell Assignments
    // opens them.
    setListsShown(false);
}

void TfrmXLSTransfer::setListsShown(bool shown)
{
    m_lists->setVisible(shown);
    m_btnShowCells->setEnabled(!shown);
    if (shown) {
        // Opening the lists lifts the fixed height so the window can grow, and widens it to at
        // least 760 pixels.
        setMinimumHeight(kListsMinHeight);
        setMaximumHeight(QWIDGETSIZE_MAX);
        resize(qMax(width(), 760), kListsHeight);
    } else {
        // setFixedHeight sets both the minimum and the maximum, so the window cannot be resized
        // vertically while the lists are hidden.
        setFixedHeight(kHeight);
    }
}

bool TfrmXLSTransfer::start(qint64 focusedId, const QList<qint64>& selectedIds)
{
    // Without settings, the program folder is the starting folder.
    m_folder = QuoteFormFile::checkedFolder(
        m_c.settings ? m_c.settings->text(Key::XLSTransferDir) : m_c.programFolder, m_c.programFolder);
    m_lblFolder->setText(QDir::toNativeSeparators(m_folder));
    // The address line defaults to 2, both without settings and when the stored value is empty.
    m_edtAddressLine->setText(m_c.settings ? m_c.settings->text(Key::XLSAddrLine) : QStringLiteral("2"));
    if (m_edtAddressLine->text().isEmpty())
        m_edtAddressLine->setText(QStringLiteral("2"));
    // If the form cannot be opened, start returns false before any quote is loaded.
    if (!m_form.open(m_c.sysAdmin))
        return false;
    // The date cell edits are filled only for system administrators, the only users who see them.
    if (m_c.sysAdmin) {
        m_edtMonth->setText(m_form.dateCell(QStringLiteral("Month")));
        m_edtDay->setText(m_form.dateCell(QStringLiteral("Day")));
        m_edtYear->setText(m_form.dateCell(QStringLiteral("Year")));
        // Re-applies each model's current column set now that the datasets are open.
        m_jobModel->setColumns(m_jobModel->columns());
        m_whseModel->setColumns(m_whseModel->columns());
    }
    m_header = std::make_unique<QuoteHeader>(*m_c.quotes);
    // Unless more than one row is selected, only the focused quote is used; the focused ID is
    // passed separately either way.
    const QList<qint64> ids = selectedIds.size() > 1 ? selectedIds : QList<qint64>{focusedId};
    // The location is passed only when the quote database's dialect is a server one, and is empty
    // otherwise.
    m_header->open(focusedId, ids, m_c.quotes->dialect().isServer() ? m_c.location : QString());
    m_chkTotalMultiple->setVisible(m_header->several());
    m_lblTotals->setVisible(m_header->several());
    if (m_header->several())
        m_lblTotals->setText(m_header->totalsText());
    fillQuote();
    // The suggested name comes from the project name and today's date; m_lastName keeps it as the
    // fallback for a rejected name.
    setFileName(TransferFileName::suggested(m_header->value(QStringLiteral("Project Name")).toString(),
                                            Clock::today()));
    m_lastName = m_edtFileName->text();
    return true;
}

void TfrmXLSTransfer::fillQuote()
{
    m_lblJobNumber->setText(m_header->value(QStringLiteral("JobNumber")).toString());
    m_lblCompany->setText(m_header->value(QStringLiteral("CompanyName")).toString());
    m_lblProject->setText(m_header->value(QStringLiteral("Project Name")).toString());
    m_lblWarehouse->setText(m_header->value(QStringLiteral("Warehouse")).toString());
    showAddress();
}

void TfrmXLSTransfer::showAddress()
{
    // The address edit can change before start has loaded a header.
    if (!m_header)
        return;
    // lineNumber turns the typed text into the address line to show, and the lambda reads each
    // field from the current header.
    const ShipToLines l = ShipToLines::of([this](const QString& f) { return m_header->value(f); },
                                          ShipToLines::lineNumber(m_edtAddressLine->text()));
    m_lblAddress->setText(l.address);
    m_lblCity->setText(l.cityStateZip);
}

void TfrmXLSTransfer::edtAddressLineChange()
{
    const QString t = m_edtAddressLine->text();
    if (!t.isEmpty() && ShipToLines::lineNumber(t) == 3 && t != QLatin1String("3"))
        m_edtAddressLine->setText(QStringLiteral("3"));
    showAddress();
}

void TfrmXLSTransfer::edtFileNameExit()
{
    // checked normalizes the typed name; a name that isMaster accepts is refused, and the last
    // accepted name comes back.
    const QString name = TransferFileName::checked(m_edtFileName->text());
    if (TransferFileName::isMaster(name)) {
        // While closing, a loss of focus can still run this check, and the alert is then left out.
        if (!m_closing)
            prompt().alert(QStringLiteral("You can not use the name of the Master XLS file."),
                           QStringLiteral("INVALID FILE NAME"), Buttons::Ok, Icon::Warning);
        setFileName(m_lastName);
    } else {
        setFileName(name);
        m_lastName = name;
    }
    // Every check hides Open XLS, because targetPath would now point at the new name rather than
    // the file just written.
    m_btnOpenXLS->hide();
}

void TfrmXLSTransfer::setFileName(const QString& name)
{
    // The limit holds for typing; a suggested or checked name may be longer and stays whole.
    m_edtFileName->setMaxLength(qMax<int>(TransferFileName::kMaxLength, int(name.size())));
    m_edtFileName->setText(name);
}

QString TfrmXLSTransfer::targetPath() const
{
    // Built from the folder and the current edit text, so it changes whenever either does.
    return QDir(m_folder).filePath(m_edtFileName->text());
}

void TfrmXLSTransfer::lblFolderClick()
{
    QString start = m_folder;
    // A folder that no longer exists is reported, and the chooser starts in the application's data
    // folder instead, which is created if needed.
    if (!QFileInfo(start).isDir()) {
        prompt().alert(QuoteFormFile::missingFolderText(start), QStringLiteral("UNABLE TO LOCATE FOLDER"),
                       Buttons::Ok, Icon::Warning);
        // The user's own folder stands in for the personal output folder.
        start = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(start);
    }
    // Without a folder chooser in the context, the click does nothing further.
    if (!m_c.chooseFolder)
        return;
    const std::optional<QString> chosen =
        m_c.chooseFolder(this, start, QStringLiteral("Location for JOV XLS output"),
                         m_c.appTitle + QStringLiteral(" All Files|*.*"));
    // A cancelled or empty choice leaves the folder unchanged.
    if (!chosen || chosen->isEmpty())
        return;
    const QString folder = files::withTrailingSeparator(*chosen);
    // Open XLS is hidden only when the folder really changes, since the written file stays at the
    // old path.
    if (folder != m_folder)
        m_btnOpenXLS->hide();
    m_folder = folder;
    m_lblFolder->setText(QDir::toNativeSeparators(m_folder));
}

void TfrmXLSTransfer::postLists()
{
    // Commits pending edits in the three lists and the quote rows before they are read or the
    // window closes.
    for (Dataset* ds : {&m_form.adsCellAssignments, &m_form.adsWhseCells, &m_form.adsDateCells})
        if (ds->isEditing())
            ds->post();
    if (m_c.quoteRows && m_c.quoteRows->isEditing())
        m_c.quoteRows->post();
}

void TfrmXLSTransfer::btnTransferClick()
{
    postLists();
    // Runs the name check directly, because the button can be clicked without the edit losing
    // focus; a master name has already reverted before the blank check.
    edtFileNameExit();
    if (m_edtFileName->text().trimmed().isEmpty()) {
        prompt().alert(QStringLiteral("The spreadsheet file name has not been selected."),
                       QStringLiteral("\"XLS Spreadsheet\" can not be blank"), Buttons::Ok, Icon::Warning);
        return;
    }
    // The date cell edits are written back to the form before the transfer reads the assignments.
    if (m_c.sysAdmin)
        m_form.setDateCells(m_edtDay->text(), m_edtMonth->text(), m_edtYear->text());
    TransferOptions o;
    o.programFolder = m_c.programFolder;
    o.target = targetPath();
    o.date = m_edtDate->date();
    o.addressLine = ShipToLines::lineNumber(m_edtAddressLine->text());
    o.setCompleted = m_chkSetCompleted->isChecked();
    o.totalMultiple = m_chkTotalMultiple->isChecked();
    o.userName = m_c.userName;
    o.branch = m_c.branch;
    QuoteTransfer transfer(m_form, *m_header, m_c.quoteRows);
    m_succeeded = transfer.run(o);
    // Open XLS appears only after a successful transfer.
    m_btnOpenXLS->setVisible(m_succeeded);
    // The labels are refilled from the header after the transfer has run.
    fillQuote();
}

void TfrmXLSTransfer::btnOpenXLSClick()
{
    if (m_c.openFile)
        m_c.openFile(targetPath());
}

void TfrmXLSTransfer::btnShowCellsClick()
{
    setListsShown(true);
}

bool TfrmXLSTransfer::canClose(int result)
{
    // Set first, so a name check set off by the loss of focus during closing shows no alert.
    m_closing = true;
    try {
        postLists();
        // The folder and address line are saved for the next start.
        if (m_c.settings) {
            m_c.settings->set(Key::XLSTransferDir, m_folder);
            m_c.settings->set(Key::XLSAddrLine, m_edtAddressLine->text());
            m_c.settings->saveOne(Key::XLSTransferDir);
            m_c.settings->saveOne(Key::XLSAddrLine);
        }
        // isOpen covers the case where start failed to open the form.
        if (m_c.sysAdmin && m_form.isOpen())
            m_form.setDateCells(m_edtDay->text(), m_edtMonth->text(), m_edtYear->text());
        m_form.close();
    } catch (...) {
        // Closing never keeps the window open.
    }
    return SecondaryWindow::canClose(result);
}

bool TfrmXLSTransfer::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release on the folder label acts as its click, and the event goes no further.
    if (watched == m_lblFolder && event->type() == QEvent::MouseButtonRelease) {
        lblFolderClick();
        return true;
    }
    return SecondaryWindow::eventFilter(watched, event);
}

} // namespace jov
