/*
 * Runs the report options window. It builds the check boxes, file name fields and buttons, and
 * fills in the file names and page size on construction. Its own database connection and the
 * monthly table are opened only on the first show. Create PDF, Print and Create XLS each gather
 * the main window's statement, filter and dates, plus this window's checks, into a request for the
 * report runners; a Busy guard shows progress and a wait cursor while they run. The warehouse list
 * is filled from the connection the first time warehouse selection is turned on. Closing saves the
 * check boxes as options.
 */
#include "reports/ui/TfrmReport.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/MainTimers.h"
#include "base/Messages.h"
#include "base/Prompt.h"
#include "base/UncaughtErrors.h"
#include "base/ui/TitleStrip.h"
#include "reports/ReportOutput.h"
#include "reports/ReportWindowRules.h"
#include "reports/XlsReportRun.h"
#include "reports/ui/ReportPrinter.h"
#include "xls/XlsRowColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace jov {

namespace {

const QString kFileHint = QStringLiteral("Double click to select a folder and possible PDF file name.");

// Not auto-default, so pressing Enter in a file name field does not trigger any of these buttons.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(84);
    return b;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Status lines of the progress window while a report runs.
class Busy
{
public:
    // A scope guard: the wait cursor and progress window last exactly as long as the object. They
    // are therefore also undone when a catch block returns early.
    Busy()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        progress().show(QStringLiteral("Reporting"));
    }
    ~Busy()
    {
        progress().close();
        QApplication::restoreOverrideCursor();
    }
    static void line(const QString& text) { progress().setLine(2, text); }
};

} // namespace

// The connection is only named here and is opened in showEvent. build() must run before the names
// and page size are set, because both write into widgets it creates.
TfrmReport::TfrmReport(const ReportSource& source, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("JOV Reports"), QStringLiteral("JOV Reports")), m_source(source),
      m_connection(QStringLiteral("aconReport"))
{
    setObjectName(QStringLiteral("frmReport"));
    // Defaults that tests can replace: the desktop opens the file, and a standard dialog picks
    // one.
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    pickFile = [this](const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, QString(), folder, filter);
    };
    build();
    progress().setLine(2, QStringLiteral("Setting output file names"));
    const OutputNames names =
        ReportWindowRules::defaultNames(m_source.programFolder, m_source.dataFolder, m_source.networkProgram);
    m_edtPDFname->setText(names.pdf);
    m_edtXLSname->setText(names.xls);
    // May disable Print and show an alert if the default printer's page cannot be read.
    readPageSize();
}

TfrmReport::~TfrmReport()
{
    // Closes the table and connection even if done() was never reached.
    m_monthly.close();
    m_connection.close();
}

// Lays out seven grid rows, with row 7 stretching to take any spare height. The warehouse group
// and its Select All label share row 3 and start hidden; only setWarehouseSelection shows them.
void TfrmReport::build()
{
    QWidget* b = body();
    auto* grid = new QGridLayout(b);
    grid->setContentsMargins(8, 6, 8, 8);

    m_rdoDisplayed = new QRadioButton(QStringLiteral("Quotes displayed on main screen"), b);
    m_rdoDisplayed->setObjectName(QStringLiteral("rdoDisplayed"));
    m_rdoDisplayed->setChecked(true);
    m_chkXLSWarehouseSelection =
        check(b, "chkXLSWarehouseSelection", QStringLiteral("XLS Warehouse selection"));

    m_grbFab = new QGroupBox(QStringLiteral("Warehouse"), b);
    m_grbFab->setObjectName(QStringLiteral("grbFab"));
    auto* fabLayout = new QVBoxLayout(m_grbFab);
    fabLayout->setContentsMargins(4, 2, 4, 2);
    m_cklFab = new QListWidget(m_grbFab);
    m_cklFab->setObjectName(QStringLiteral("cklFab"));
    m_cklFab->setToolTip(QStringLiteral("Right Click to select All or None"));
    m_cklFab->setContextMenuPolicy(Qt::CustomContextMenu);
    fabLayout->addWidget(m_cklFab);
    m_lblSelectAll = new QLabel(QStringLiteral("Click to Select All"), b);
    m_lblSelectAll->setObjectName(QStringLiteral("lblSelectAll"));
    // A label has no click signal, so eventFilter catches its mouse presses and checks every
    // warehouse.
    m_lblSelectAll->installEventFilter(this);
    m_grbFab->hide();
    m_lblSelectAll->hide();

    m_chkWeeklyXLSsubtotals =
        check(b, "chkWeeklyXLSsubtotals", QStringLiteral("Show XLS weekly sub-totals."));
    m_chkXLSwincolors = check(b, "chkXLSwincolors", QStringLiteral("Show XLS Win colors"));
    m_btnDefineColors = button(b, "btnDefineColors", QStringLiteral("Define"));
    m_chkWeekPaged = check(b, "chkWeekPaged", QStringLiteral("New Page for each Week in PDF"));
    m_chkIncludeNotes = check(b, "chkIncludeNotes", QStringLiteral("Include Notes"));

    m_btnXLS = button(b, "btnXLS", QStringLiteral("Create XLS"));
    m_edtXLSname = new QLineEdit(b);
    m_edtXLSname->setObjectName(QStringLiteral("edtXLSname"));
    m_btnPDF = button(b, "btnPDF", QStringLiteral("Create PDF"));
    m_edtPDFname = new QLineEdit(b);
    m_edtPDFname->setObjectName(QStringLiteral("edtPDFname"));
    for (QLineEdit* e : {m_edtXLSname, m_edtPDFname}) {
        e->setToolTip(kFileHint);
        // Double clicks on either name field are caught in eventFilter to open the file picker.
        e->installEventFilter(this);
    }
    m_btnPrint = button(b, "btnPrint", QStringLiteral("Print"));
    m_btnPrint->setToolTip(QStringLiteral("Press here to send the report to the printer"));
    m_btnOpenXLS = button(b, "btnOpenXLS", QStringLiteral("Open XLS"));
    m_btnOpenXLS->hide();
    m_btnExit = button(b, "btnExit", QStringLiteral("Exit"));

    grid->addWidget(m_rdoDisplayed, 0, 0, 1, 2);
    grid->addWidget(m_chkXLSWarehouseSelection, 0, 2, 1, 2);
    grid->addWidget(m_chkWeeklyXLSsubtotals, 1, 0, 1, 2);
    grid->addWidget(m_chkXLSwincolors, 1, 2);
    grid->addWidget(m_btnDefineColors, 1, 3);
    grid->addWidget(m_chkWeekPaged, 2, 0, 1, 2);
    grid->addWidget(m_chkIncludeNotes, 2, 2, 1, 2);
    grid->addWidget(m_grbFab, 3, 0, 1, 3);
    grid->addWidget(m_lblSelectAll, 3, 3, Qt::AlignTop);
    grid->addWidget(m_btnXLS, 4, 0);
    grid->addWidget(m_edtXLSname, 4, 1, 1, 2);
    grid->addWidget(m_btnOpenXLS, 4, 3);
    grid->addWidget(m_btnPDF, 5, 0);
    grid->addWidget(m_edtPDFname, 5, 1, 1, 2);
    grid->addWidget(m_btnPrint, 6, 0);
    grid->addWidget(m_btnExit, 6, 3);
    grid->setRowStretch(7, 1);

    // The body's height is the fixed window height less the title strip, so the whole window
    // matches kHeight. setWarehouseSelection recomputes it the same way.
    body()->setFixedWidth(ReportWindowRules::kWidth);
    body()->setFixedHeight(ReportWindowRules::kHeight - headerStrip()->sizeHint().height());

    connect(m_btnPDF, &QPushButton::clicked, this, &TfrmReport::createPdf);
    connect(m_btnPrint, &QPushButton::clicked, this, &TfrmReport::print);
    connect(m_btnXLS, &QPushButton::clicked, this, &TfrmReport::createXls);
    connect(m_btnOpenXLS, &QPushButton::clicked, this, &TfrmReport::openXls);
    // Exit goes through done(), so the options are saved and the connection and table are closed.
    connect(m_btnExit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_btnDefineColors, &QPushButton::clicked, this, &TfrmReport::defineColours);
    connect(m_chkXLSWarehouseSelection, &QCheckBox::toggled, this, &TfrmReport::setWarehouseSelection);
    connect(m_cklFab, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* all = menu.addAction(QStringLiteral("All"));
        QAction* none = menu.addAction(QStringLiteral("None"));
        // exec returns null when the menu is dismissed, and the checks are left as they were. Any
        // chosen action other than All unchecks every item.
        QAction* chosen = menu.exec(m_cklFab->viewport()->mapToGlobal(at));
        if (!chosen)
            return;
        for (int i = 0; i < m_cklFab->count(); ++i)
            m_cklFab->item(i)->setCheckState(chosen == all ? Qt::Checked : Qt::Unchecked);
        (void)none;
    });
}

// A printer whose page cannot be read disables Print. With no printer at all, Print stays enabled
// on the default page, and ReportPrinter::open later returns nothing.
void TfrmReport::readPageSize()
{
    bool ok = true;
    m_page = ReportPrinter::defaultPage(&ok);
    if (!ok) {
        m_btnPrint->setEnabled(false);
        prompt().alert(QStringLiteral("There was a problem trying to access the default printer."),
                       QStringLiteral("PRINTER ERROR"));
    }
}

void TfrmReport::showEvent(QShowEvent* event)
{
    SecondaryWindow::showEvent(event);
    // Later shows skip this set-up, so the connection, options, colours and layout are read once
    // per window.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    try {
        // Closed first so that setInfo applies before reopening. Without a connection callback,
        // the connection opens with the information it already holds.
        m_connection.close();
        if (m_source.connection)
            m_connection.setInfo(m_source.connection());
        m_connection.open();
    } catch (const Error& e) {
        prompt().alert(e.text(), QStringLiteral("JOV Reports"));
        // The window is rejected and nothing after this point (options, colours, layout) is
        // loaded.
        setPendingResult(QDialog::Rejected);
        return;
    }
    QString message;
    if (!m_monthly.open(m_source.programFolder, m_source.networkProgram, &message)) {
        prompt().alert(message, QStringLiteral("FILE UNAVAILABLE"));
        setPendingResult(QDialog::Rejected);
        return;
    }
    // Options and colours come from the settings file only after both the connection and the table
    // opened successfully.
    applyOptions(ReportWindowOptions::load(m_source.settingsPath));
    m_xlsColours = XlsRowColours::reportSlots(m_source.settingsPath);
    if (m_source.layout)
        m_layout = m_source.layout();
}

void TfrmReport::applyOptions(const ReportWindowOptions& o)
{
    m_chkWeeklyXLSsubtotals->setChecked(o.weeklyXls);
    m_chkXLSwincolors->setChecked(o.xlsWinColors);
    m_chkWeekPaged->setChecked(o.weekPaged);
    m_chkIncludeNotes->setChecked(o.includeNotes);
}

ReportWindowOptions TfrmReport::options() const
{
    ReportWindowOptions o;
    o.weeklyXls = m_chkWeeklyXLSsubtotals->isChecked();
    o.xlsWinColors = m_chkXLSwincolors->isChecked();
    o.weekPaged = m_chkWeekPaged->isChecked();
    o.includeNotes = m_chkIncludeNotes->isChecked();
    return o;
}

void TfrmReport::done(int result)
{
    // The m_closed guard makes the close steps run only once if done() is called again. The
    // options saved are the check boxes' states at that moment.
    if (!m_closed) {
        m_closed = true;
        m_monthly.close();
        m_connection.close();
        options().save(m_source.settingsPath);
        MainTimers* timers = MainTimers::active();
        // Only while the main timers are suspended is a CloseDatabase message posted.
        if (timers && timers->suspended())
            postMessage(msg::CloseDatabase);
    }
    SecondaryWindow::done(result);
}

// Every source callback is optional. An unset one leaves the statement or filter empty, the dates
// zero, and week grouping off.
QuoteReportRequest TfrmReport::request()
{
    QuoteReportRequest r;
    r.connection = &m_connection;
    if (m_source.statement)
        r.gridStatement = m_source.statement();
    if (m_source.filter)
        r.filter = m_source.filter();
    r.grid = m_layout;
    r.page = m_page;
    r.options.primaryDate = m_source.primaryDate ? m_source.primaryDate() : 0;
    r.options.fromDay = m_source.fromDay ? m_source.fromDay() : 0;
    r.options.toDay = m_source.toDay ? m_source.toDay() : 0;
    r.options.groupByWeek = m_source.groupByWeek && m_source.groupByWeek();
    r.options.includeNotes = m_chkIncludeNotes->isChecked();
    r.options.weekPaged = m_chkWeekPaged->isChecked();
    r.options.version = m_source.version;
    r.options.today = Clock::today();
    return r;
}

void TfrmReport::tell(const ReportMessage& m)
{
    prompt().alert(m.text, m.caption);
}

// The Busy scope ends before tell(), so any message appears after the progress window and wait
// cursor are gone. The name field takes result.path whenever it is non-empty; the PDF is opened
// only when it was produced with no message.
void TfrmReport::createPdf()
{
    ReportRunResult result;
    {
        Busy busy;
        try {
            result = ReportRun::quoteReportPdf(request(), m_edtPDFname->text(), nullptr, &Busy::line);
        } catch (const Error& e) {
            UncaughtErrors::report(e);
            return;
        }
        if (!result.path.isEmpty())
            m_edtPDFname->setText(result.path);
        if (result.produced && !result.message) {
            Busy::line(QStringLiteral("Showing PDF"));
            if (openFile)
                openFile(result.path);
        }
    }
    if (result.message)
        tell(*result.message);
}

// ReportPrinter::open is passed as the device factory, so the run receives nullptr when there is
// no default printer.
void TfrmReport::print()
{
    ReportRunResult result;
    {
        Busy busy;
        try {
            result = ReportRun::quoteReportPrinter(request(), &ReportPrinter::open, &Busy::line);
        } catch (const Error& e) {
            UncaughtErrors::report(e);
            return;
        }
    }
    if (result.message)
        tell(*result.message);
}

// The colours are reread from the settings afterwards, whether or not the callback exists or
// changed anything.
void TfrmReport::defineColours()
{
    if (m_source.defineXlsColours)
        m_source.defineXlsColours(this);
    m_xlsColours = XlsRowColours::reportSlots(m_source.settingsPath);
    m_btnXLS->setFocus();
}

// Builds the same fields as request(), plus the warehouse condition and the XLS-only check boxes
// and colours.
void TfrmReport::createXls()
{
    XlsReportRequest r;
    r.connection = &m_connection;
    if (m_source.statement)
        r.gridStatement = m_source.statement();
    if (m_source.warehouseCondition)
        r.warehouseCondition = m_source.warehouseCondition();
    if (m_source.filter)
        r.filter = m_source.filter();
    r.grid = m_layout;
    if (m_chkXLSWarehouseSelection->isChecked()) {
        QStringList chosen;
        for (int i = 0; i < m_cklFab->count(); ++i) {
            if (m_cklFab->item(i)->checkState() == Qt::Checked)
                chosen << m_cklFab->item(i)->text();
        }
        // Left unset when selection is off. With selection on and nothing checked, an empty list
        // is sent.
        r.warehouses = chosen;
    }
    XlsReportOptions& o = r.options;
    o.primaryDate = m_source.primaryDate ? m_source.primaryDate() : 0;
    o.fromDay = m_source.fromDay ? m_source.fromDay() : 0;
    o.toDay = m_source.toDay ? m_source.toDay() : 0;
    o.weeklySubtotals = m_chkWeeklyXLSsubtotals->isChecked();
    o.winColours = m_chkXLSwincolors->isChecked();
    o.includeNotes = m_chkIncludeNotes->isChecked();
    o.showTimes = m_source.showTimes && m_source.showTimes();
    o.colours = m_xlsColours;
    o.today = Clock::today();

    ReportRunResult result;
    {
        Busy busy;
        // Shows the progress window under the XLS title in place of the Busy guard's "Reporting".
        progress().show(QStringLiteral("Creating XLS"));
        result = XlsReportRun::create(r, m_edtXLSname->text(), &Busy::line);
    }
    // A message means the run stopped, so Open XLS is not shown and no open prompt is offered.
    if (result.message) {
        tell(*result.message);
        return;
    }
    if (!result.produced)
        return;
    // Open XLS appears only after a file is produced, and stays visible for later runs.
    m_btnOpenXLS->show();
    const ReportMessage done = XlsReportRun::created(result.path);
    if (prompt().alert(done.text, done.caption, Buttons::YesNo, Icon::Question) == Answer::Yes && openFile)
        openFile(result.path);
}

// Uses the name currently in the field, which may no longer be the file just created.
void TfrmReport::openXls()
{
    const QString name = m_edtXLSname->text();
    if (!QFileInfo::exists(name)) {
        prompt().alert(QStringLiteral("Could not open file: ") + name, QStringLiteral("FILE NOT FOUND"));
        return;
    }
    if (openFile)
        openFile(name);
}

void TfrmReport::fillWarehouses()
{
    // The list is filled only once, so it keeps the user's checks when the selection is turned off
    // and on again.
    if (m_cklFab->count() > 0)
        return;
    const SqlStatement condition =
        m_source.warehouseCondition ? m_source.warehouseCondition() : SqlStatement();
    // Whether items start checked is decided by ReportWindowRules from the program folder.
    const bool checked = ReportWindowRules::warehousesStartChecked(m_source.programFolder);
    for (const QString& w : ReportWindowRules::warehouses(m_connection, condition)) {
        auto* item = new QListWidgetItem(w, m_cklFab);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmReport::setWarehouseSelection(bool on)
{
    // If filling fails, the error is reported and the method returns before the group is shown or
    // any height is changed.
    if (on) {
        try {
            fillWarehouses();
        } catch (const Error& e) {
            UncaughtErrors::report(e);
            return;
        }
        const int items = m_cklFab->count();
        // The group and the body grow with the number of warehouses. The body again subtracts the
        // title strip's height.
        m_grbFab->setFixedHeight(ReportWindowRules::warehouseGroupHeight(items));
        body()->setFixedHeight(ReportWindowRules::windowHeightWithWarehouses(items) -
                               headerStrip()->sizeHint().height());
    } else {
        body()->setFixedHeight(ReportWindowRules::kHeight - headerStrip()->sizeHint().height());
    }
    m_grbFab->setVisible(on);
    m_lblSelectAll->setVisible(on);
    // While selection is on, PDF and Print are disabled, since only the XLS request carries the
    // chosen warehouses. Turning it off re-enables Print only when a page width is known.
    m_btnPDF->setEnabled(!on);
    m_btnPrint->setEnabled(!on && m_page.width > 0);
}

void TfrmReport::chooseFileName(QLineEdit* edit)
{
    const bool pdf = edit == m_edtPDFname;
    // The picker opens in the folder of the current name.
    const QString folder = QFileInfo(edit->text()).absolutePath();
    const QString picked =
        pickFile ? pickFile(folder, pdf ? QStringLiteral("*.pdf") : QStringLiteral("*.XLS")) : QString();
    if (picked.isEmpty())
        return;
    // The picked path goes through chosenName with this field's extension and default file name.
    edit->setText(ReportWindowRules::chosenName(picked, pdf ? QStringLiteral("pdf") : QStringLiteral("xls"),
                                                pdf ? QStringLiteral("JOV.pdf") : QStringLiteral("JOV.XLS")));
    // Moves the cursor to the end so the file name itself is visible in the field.
    edit->setCursorPosition(edit->text().size());
}

bool TfrmReport::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the event, so the field does not also handle the double click.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_edtPDFname || watched == m_edtXLSname)) {
        chooseFileName(static_cast<QLineEdit*>(watched));
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == m_lblSelectAll) {
        for (int i = 0; i < m_cklFab->count(); ++i)
            m_cklFab->item(i)->setCheckState(Qt::Checked);
        return true;
    }
    return SecondaryWindow::eventFilter(watched, event);
}

} // namespace jov
