/*
 * Builds and drives the window that copies quote data between a local quote file and a PostgreSQL
 * database. The constructor lays out connection fields, action buttons, status labels, the server
 * grid and a hidden notes panel. The data buttons stay disabled until openServerData connects
 * through aconSQL, confirms the tables exist and loads adsSQL. Import, export and synch hand the
 * copying to SqlImport and report its Outcome, while setRepeatMinutes starts tmrRepeat to rerun
 * synch every few minutes and tmrCountdown shows the seconds left. m_synchRunning blocks closing
 * during a synch, and closing stops both timers and closes the server connection.
 */
#include "exchange/ui/TfrmSQLimport.h"

#include "base/Prompt.h"
#include "db/DatasetTableModel.h"
#include "exchange/SqlImport.h"
#include "exchange/SqlServerSetup.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace jov {

namespace {

// Splits a number packed as major*10000 + minor*100 + patch: 120304 gives 12, 1203 % 100 = 3 and
// 4, so "12.3.4". Zero or negative gives an empty string.
QString versionText(int version)
{
    if (version <= 0)
        return QString();
    return QStringLiteral("%1.%2.%3").arg(version / 10000).arg(version / 100 % 100).arg(version % 100);
}

// The path field: a double click picks the file.
class PathEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Set by the owner after construction; while it is unset a double click does nothing, and the
    // default word selection is skipped as well.
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        if (onDoubleClick)
            onDoubleClick();
    }
};

} // namespace

// The same text is passed twice, once as the caption and once as the heading.
TfrmSQLimport::TfrmSQLimport(QWidget* parent, Context context)
    : SecondaryWindow(
          parent,
          QStringLiteral("JOV data to SQL Server") + QStringLiteral("    Version: ") + context.versionText,
          QStringLiteral("JOV data to SQL Server") + QStringLiteral("    Version: ") + context.versionText,
          Resizable),
      m_context(std::move(context))
{
    setObjectName(QStringLiteral("frmSQLimport"));
    resize(860, 560);
    auto* outer = new QVBoxLayout(body());

    auto* form = new QFormLayout;
    edtServer = new QLineEdit(m_context.fields.server, body());
    edtDatabase = new QLineEdit(m_context.fields.database, body());
    edtUser = new QLineEdit(m_context.fields.user, body());
    // The password comes from the context, not from fields, and password() reads it back without
    // trimming.
    edtPassword = new QLineEdit(m_context.password, body());
    edtPassword->setEchoMode(QLineEdit::Password);
    auto* path = new PathEdit(m_context.fields.quoteFile, body());
    edtMDB = path;
    form->addRow(QStringLiteral("Server"), edtServer);
    form->addRow(QStringLiteral("Database"), edtDatabase);
    form->addRow(QStringLiteral("User"), edtUser);
    form->addRow(QStringLiteral("Password"), edtPassword);
    form->addRow(QStringLiteral("JOV.mdb"), edtMDB);
    outer->addLayout(form);
    // Return in any connection field opens the server data; the file path field is left out of
    // this loop.
    for (QLineEdit* e : {edtServer, edtDatabase, edtUser, edtPassword})
        connect(e, &QLineEdit::returnPressed, this, [this] { openServerData(); });
    path->onDoubleClick = [this] {
        const QFileInfo current(edtMDB->text());
        // The dialog starts in the current file's folder when that folder exists, else in the
        // program folder; cancelling returns an empty string and leaves the field as it was.
        const QString start = current.dir().exists() ? current.path() : m_context.programFolder;
        const QString picked =
            QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("JOV database (JOV.mdb)"));
        if (!picked.isEmpty())
            edtMDB->setText(picked);
    };

    auto* buttons = new QHBoxLayout;
    btnOpen = new QPushButton(QStringLiteral("Open SQL Data"), body());
    btnDelete = new QPushButton(QStringLiteral("Delete SQL records"), body());
    btnImport = new QPushButton(QStringLiteral("Import New From MDB to SQL"), body());
    btnExport = new QPushButton(QStringLiteral("Export New To MDB From SQL"), body());
    btnSynch = new QPushButton(QStringLiteral("Synch new for both MDB and SQL"), body());
    btnMDBRecords = new QPushButton(QStringLiteral("MDB Records"), body());
    btnSetup = new QToolButton(body());
    btnSetup->setText(QStringLiteral("SQL Server Setup"));
    btnSetup->setPopupMode(QToolButton::InstantPopup);
    auto* setupMenu = new QMenu(btnSetup);
    setupMenu->addAction(QStringLiteral("Initial SQL Database creation instructions"), this,
                         [this] { showInstructions(); });
    setupMenu->addAction(QStringLiteral("Query script to create database"), this, [this] { showScript(); });
    setupMenu->addAction(QStringLiteral("Run script on Server defined above"), this,
                         [this] { runSetupScript(); });
    setupMenu->addAction(QStringLiteral("Remove all tables in JOV server database"), this,
                         [this] { removeTables(); });
    btnSetup->setMenu(setupMenu);
    for (QWidget* w : std::initializer_list<QWidget*>{btnOpen, btnDelete, btnImport, btnExport, btnSynch,
                                                      btnMDBRecords, btnSetup})
        buttons->addWidget(w);
    outer->addLayout(buttons);
    connect(btnOpen, &QPushButton::clicked, this, [this] { openServerData(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteServerRecords(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { importToServer(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { exportToFile(); });
    connect(btnSynch, &QPushButton::clicked, this, [this] { synch(); });
    connect(btnMDBRecords, &QPushButton::clicked, this, [this] { countFileRecords(); });
    // A typed path clears the shown count, which belonged to the previous file.
    connect(edtMDB, &QLineEdit::textEdited, this, [this] { lblMDBCount->clear(); });

    auto* status = new QHBoxLayout;
    lblCount = new QLabel(body());
    lblVersion = new QLabel(body());
    lblMDBCount = new QLabel(body());
    lblSynch = new QLabel(body());
    // "0" means no repeated synch.
    edtRepeat = new QLineEdit(QStringLiteral("0"), body());
    edtRepeat->setMaximumWidth(60);
    status->addWidget(lblCount);
    status->addWidget(lblVersion);
    status->addWidget(lblMDBCount);
    status->addStretch(1);
    status->addWidget(new QLabel(QStringLiteral("Repeat synch minutes"), body()));
    status->addWidget(edtRepeat);
    status->addWidget(lblSynch);
    outer->addLayout(status);
    // The entry is applied only when editing finishes; setRepeatMinutes writes the normalized
    // value back into the field.
    connect(edtRepeat, &QLineEdit::editingFinished, this, [this] { setRepeatMinutes(edtRepeat->text()); });

    outer->addWidget(new QLabel(QStringLiteral("SQL Server data"), body()));
    m_model = new DatasetTableModel(&adsSQL, this);
    m_model->setColumns({{QStringLiteral("Warehouse"), QStringLiteral("Warehouse"), true},
                         {QStringLiteral("Project Name"), QStringLiteral("Project Name"), true},
                         {QStringLiteral("CompanyName"), QStringLiteral("CompanyName"), true},
                         {QStringLiteral("QuoteBranchRecd"), QStringLiteral("Quote Recd"), true}});
    grdSQL = new QTableView(body());
    grdSQL->setModel(m_model);
    grdSQL->verticalHeader()->hide();
    grdSQL->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(grdSQL, 1);

    // The panel is shared by the instructions and script menu items; Done only hides it.
    m_notes = new QWidget(body());
    auto* notesLayout = new QVBoxLayout(m_notes);
    notesLayout->addWidget(new QLabel(QStringLiteral("SQL creation scripts:"), m_notes));
    memNotes = new QPlainTextEdit(m_notes);
    memNotes->setReadOnly(true);
    notesLayout->addWidget(memNotes);
    auto* done = new QPushButton(QStringLiteral("Done"), m_notes);
    notesLayout->addWidget(done, 0, Qt::AlignRight);
    connect(done, &QPushButton::clicked, m_notes, &QWidget::hide);
    m_notes->hide();
    outer->addWidget(m_notes, 1);

    tmrRepeat = new QTimer(this);
    tmrCountdown = new QTimer(this);
    // Fires once a second to lower m_countdown, which std::max stops at 0.
    tmrCountdown->setInterval(1000);
    connect(tmrRepeat, &QTimer::timeout, this, [this] { repeatTick(); });
    connect(tmrCountdown, &QTimer::timeout, this, [this] {
        m_countdown = std::max(0, m_countdown - 1);
        lblSynch->setText(QString::number(m_countdown) + QStringLiteral(" seconds to next synch"));
    });
    // Starts disconnected, so only Open, MDB Records and the setup menu are usable.
    setDataButtons(false);
}

TfrmSQLimport::~TfrmSQLimport()
{
    closeServerData();
}

SqlImportSettings TfrmSQLimport::fields() const
{
    SqlImportSettings s;
    // Every field but the password is trimmed.
    s.server = edtServer->text().trimmed();
    s.database = edtDatabase->text().trimmed();
    s.user = edtUser->text().trimmed();
    s.quoteFile = edtMDB->text().trimmed();
    return s;
}

QString TfrmSQLimport::password() const
{
    return edtPassword->text();
}

void TfrmSQLimport::setDataButtons(bool on)
{
    // m_opened records the connection state so setCopyButtons cannot enable copying while
    // disconnected.
    m_opened = on;
    for (QWidget* w : std::initializer_list<QWidget*>{btnDelete, btnImport, btnExport, btnSynch, edtRepeat})
        w->setEnabled(on);
}

void TfrmSQLimport::setCopyButtons(bool on)
{
    // Copy buttons stay off while disconnected even when on is true; Delete and the repeat field
    // are not touched.
    for (QWidget* w : std::initializer_list<QWidget*>{btnImport, btnExport, btnSynch})
        w->setEnabled(on && m_opened);
}

bool TfrmSQLimport::connectServer()
{
    const SqlImportSettings f = fields();
    // The connection info is rebuilt from the current field text on each call, so edited fields
    // take effect on the next connect.
    aconSQL.setInfo(ConnectionInfo::postgres(f.server, f.database, f.user, password()));
    try {
        aconSQL.open();
        return true;
    } catch (const Error& e) {
        // The progress display is closed before the alerts, and the error text passes through
        // redact before it is shown.
        progress().close();
        prompt().alert(QStringLiteral("Exception message = ") + aconSQL.redact(e.text()),
                       QStringLiteral("FAILURE"), Buttons::Ok, Icon::Error);
        prompt().alert(QStringLiteral("Could not connect to the SQL Server database"),
                       QStringLiteral("FAILURE"), Buttons::Ok, Icon::Error);
        return false;
    }
}

void TfrmSQLimport::closeServerData()
{
    adsSQL.close();
    aconSQL.close();
}

bool TfrmSQLimport::openServerData()
{
    // Buttons are disabled and any earlier connection closed first, so a failed login leaves the
    // window disconnected with its data buttons off.
    progress().show(QStringLiteral("Server Login"));
    setDataButtons(false);
    closeServerData();
    if (!connectServer())
        return false;
    // Missing tables count as failure even though the connection opened; the connection is left
    // open and the buttons stay off.
    if (!SqlServerSetup::tablesExist(aconSQL)) {
        progress().close();
        prompt().alert(
            QStringLiteral("Tables do not exist.\r\nPlease run the SQL Server Setup of:\r\nRun script on "
                           "Server defined above"),
            QStringLiteral("TABLES DO NOT EXIST"));
        return false;
    }
    refreshServerData();
    progress().close();
    setDataButtons(true);
    return true;
}

void TfrmSQLimport::refreshServerData()
{
    // A query failure only blanks the count; the version label is still refreshed.
    try {
        adsSQL.setStatement(
            QStringLiteral("SELECT \"ID\", \"Warehouse\", \"Project Name\", \"CompanyName\", "
                           "\"QuoteBranchRecd\" FROM \"JobHeader\" ORDER BY \"Warehouse\", \"ID\""));
        adsSQL.open();
        lblCount->setText(QStringLiteral("Record Count: ") + QString::number(adsSQL.recordCount()));
    } catch (const Error& e) {
        lblCount->setText(QString());
    }
    lblVersion->setText(QStringLiteral("SQL Version: ") + versionText(SqlServerSetup::version(aconSQL)));
}

void TfrmSQLimport::deleteServerRecords()
{
    // A cancelled prompt gives an empty string, passed on like any other answer;
    // deleteServerQuotes decides whether the text allows deletion and returns false when it does
    // not.
    const std::optional<QString> answer =
        prompt().input(QStringLiteral("CONFIRMATION TO DELETE ALL"),
                       QStringLiteral("Type ABSOLUTELY to continue with deletion."));
    const QString text = answer.value_or(QString());
    try {
        if (!SqlImport::deleteServerQuotes(aconSQL, text)) {
            prompt().alert(QStringLiteral("Answer ") + text + QStringLiteral(" aborted deletion."),
                           QStringLiteral("NO DELETION"));
            return;
        }
    } catch (const Error& e) {
        prompt().alert(QStringLiteral("Exception message = ") + aconSQL.redact(e.text()),
                       QStringLiteral("ERROR"));
    }
    refreshServerData();
}

bool TfrmSQLimport::importToServer()
{
    // The grid is refreshed whatever the outcome; the result is true unless the file was missing,
    // so synch still goes on to export after other import failures.
    const SqlImport::Outcome r = SqlImport::toServer(edtMDB->text().trimmed(), aconSQL);
    refreshServerData();
    if (r.ok)
        prompt().note(r.message, r.caption, Buttons::Ok, Icon::Information, 4000);
    else
        prompt().alert(r.message, r.caption, Buttons::Ok, Icon::Error);
    return !r.fileMissing;
}

bool TfrmSQLimport::exportToFile()
{
    const QString file = edtMDB->text().trimmed();
    // Only an existing regular file passes; a folder or empty path stops before the clear
    // question.
    if (!QFileInfo(file).isFile()) {
        prompt().alert(QStringLiteral("File not found.\r\n") + file,
                       QStringLiteral("File could not be opened"));
        return false;
    }
    // Answering No keeps the file's existing data.
    const bool clear =
        prompt().alert(QStringLiteral("Do you wish to remove any existing data from the MDB file?"),
                       QStringLiteral("Clear first?"), Buttons::YesNo, Icon::Question) == Answer::Yes;
    const SqlImport::Outcome r = SqlImport::fromServer(aconSQL, file, clear);
    lblMDBCount->clear();
    if (r.ok)
        prompt().note(r.message, r.caption, Buttons::Ok, Icon::Information, 4000);
    else
        prompt().alert(r.message, r.caption, Buttons::Ok, Icon::Error);
    return r.ok;
}

void TfrmSQLimport::synch()
{
    // The flag stays set through the whole import and export, and canClose checks it.
    m_synchRunning = true;
    if (importToServer())
        exportToFile();
    m_synchRunning = false;
}

void TfrmSQLimport::setRepeatMinutes(const QString& entry)
{
    // SqlImport::repeatMinutes normalizes the entry, and the normalized number replaces the field
    // text.
    m_repeatMinutes = SqlImport::repeatMinutes(entry);
    edtRepeat->setText(QString::number(m_repeatMinutes));
    tmrRepeat->stop();
    tmrCountdown->stop();
    // Zero stops repeating and re-enables the copy buttons when connected.
    if (m_repeatMinutes == 0) {
        lblSynch->clear();
        setCopyButtons(true);
        return;
    }
    // A positive value disables the manual copy buttons, runs one synch at once, then starts both
    // timers; 5 minutes gives an interval of 300000 ms and a countdown of 300 seconds.
    tmrRepeat->setInterval(m_repeatMinutes * 60000);
    setCopyButtons(false);
    lblSynch->setText(QStringLiteral("Synch in progress"));
    synch();
    m_countdown = m_repeatMinutes * 60;
    lblSynch->setText(QString::number(m_countdown) + QStringLiteral(" seconds to next synch"));
    tmrRepeat->start();
    tmrCountdown->start();
}

void TfrmSQLimport::repeatTick()
{
    // Both timers stop while the synch runs and restart afterwards with a full countdown, so the
    // next synch is a whole interval after this one ends.
    tmrRepeat->stop();
    tmrCountdown->stop();
    lblSynch->setText(QStringLiteral("Synch in progress"));
    synch();
    m_countdown = m_repeatMinutes * 60;
    tmrRepeat->start();
    tmrCountdown->start();
}

void TfrmSQLimport::countFileRecords()
{
    try {
        int total = 0;
        // warehouseCountText fills total through the pointer; total goes to the label and the
        // per-warehouse text to the alert.
        const QString text =
            SqlImport::warehouseCountText(SqlImport::warehouseCounts(edtMDB->text().trimmed()), &total);
        lblMDBCount->setText(QString::number(total));
        prompt().alert(text, QStringLiteral("Jobs in MDB"), Buttons::Ok, Icon::Information);
    } catch (const Error&) {
        prompt().alert(QStringLiteral("Could not open MDB file"), QStringLiteral("ERROR"));
    }
}

void TfrmSQLimport::runSetupScript()
{
    // Any open data is closed and a fresh connection made from the fields before the script at
    // m_context.scriptPath runs.
    closeServerData();
    if (!connectServer())
        return;
    try {
        SqlServerSetup::createTables(aconSQL, m_context.scriptPath);
    } catch (const Error& e) {
        prompt().alert(QStringLiteral("Exception message = ") + aconSQL.redact(e.text()),
                       QStringLiteral("ERROR"));
        prompt().alert(
            QStringLiteral("Tables do not exist.\r\nPlease run the SQL Server Setup of:\r\nRun script on "
                           "Server defined above"),
            QStringLiteral("TABLES DO NOT EXIST"));
        return;
    }
    // On success the window reopens the data, which checks the tables again and enables the data
    // buttons.
    prompt().alert(QStringLiteral("Tables added.\r\nWill OPEN SQL database next."),
                   QStringLiteral("Completed"), Buttons::Ok, Icon::Information);
    openServerData();
}

void TfrmSQLimport::removeTables()
{
    if (prompt().alert(
            QStringLiteral("Are you sure you want to remove all tables in the above SQL database?"),
            QStringLiteral("Confirmation"), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    // The data buttons stay off afterwards, since the tables are being removed.
    closeServerData();
    setDataButtons(false);
    if (!connectServer())
        return;
    try {
        SqlServerSetup::removeTables(aconSQL);
    } catch (const Error&) {
        prompt().alert(
            QStringLiteral("Tables do not exist.\r\nPlease run the SQL Server Setup of:\r\nRun script on "
                           "Server defined above"),
            QStringLiteral("TABLES DO NOT EXIST"));
        return;
    }
    prompt().alert(QStringLiteral("Tables removed"), QStringLiteral("Completed"));
    prompt().alert(
        QStringLiteral("Be sure to run the next SQL Server Setup of:\r\nRun script on Server defined above"),
        QStringLiteral("TABLES NOW DO NOT EXIST"));
}

void TfrmSQLimport::showInstructions()
{
    memNotes->setPlainText(SqlServerSetup::instructions());
    m_notes->show();
}

void TfrmSQLimport::showScript()
{
    memNotes->setPlainText(SqlServerSetup::scriptText(m_context.scriptPath));
    m_notes->show();
}

bool TfrmSQLimport::canClose(int result)
{
    // While a synch runs the close is refused; otherwise the timers stop and the server data is
    // closed before the base class decides.
    if (m_synchRunning)
        return false;
    tmrRepeat->stop();
    tmrCountdown->stop();
    closeServerData();
    return SecondaryWindow::canClose(result);
}

} // namespace jov
