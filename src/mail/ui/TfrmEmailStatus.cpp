/*
 * Builds the Email Status Setup window around a Dataset of all EmailStatus rows, shown through a
 * DatasetTableModel in a MailListGrid. The columns are the Send flag, the address, a time of day
 * edited through EmailStatusDelegate, the seven weekday columns and Last Sent. Edits to Email pass
 * through a write hook that trims and checks them. Add and Delete change the table through
 * EmailStatusTable and then requery the dataset, and every button that acts first commits any cell
 * still being typed in. The report options under the grid are read back through options(). The
 * caller's Actions open the email settings and make the sample PDF.
 */
#include "mail/ui/TfrmEmailStatus.h"

#include "base/Prompt.h"
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "mail/EmailStatusTable.h"
#include "mail/StatusSubscription.h"
#include "mail/ui/EmailStatusDelegate.h"
#include "mail/ui/MailListGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace jov {

TfrmEmailStatus::TfrmEmailStatus(Connection* connection, const Options& options, Actions actions,
                                 QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Email Status Setup"), QStringLiteral("Email Status Setup"),
                      Resizable),
      m_connection(connection), m_actions(std::move(actions)), m_rows(std::make_unique<Dataset>(connection))
{
    setObjectName(QStringLiteral("frmEmailStatus"));
    m_rows->setObjectName(QStringLiteral("adsEmailStatus"));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(12, 10, 12, 12);

    lblPanel = new QLabel(QStringLiteral("Emails to send Undetermined Win report to"), body());
    lblPanel->setObjectName(QStringLiteral("lblPanel"));
    lblPanel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(lblPanel);

    m_model = new DatasetTableModel(m_rows.get(), this);
    QList<DatasetTableModel::Column> columns{{QStringLiteral("Send"), QStringLiteral("Send")},
                                             {QStringLiteral("Email"), QStringLiteral("Email")},
                                             {QStringLiteral("TimeToSend"), QStringLiteral("Time To Send")}};
    for (const char* day : StatusSubscription::kDayColumns)
        columns.append({QLatin1String(day), QLatin1String(day)});
    // The order of columns fixes the indexes used below: TimeToSend is column 2, and widths has
    // one entry for each of the eleven columns from Send through Last Sent.
    columns.append({QStringLiteral("LastSent"), QStringLiteral("Last Sent"), true});
    m_model->setColumns(columns);
    // Fields other than Email pass through unchanged. The address is trimmed in place before the
    // check, so leading or trailing spaces never make it fail, and the trimmed text is what the
    // hook hands back.
    m_model->setWriteHook([this](int, const QString& field, QVariant& value) {
        if (field.compare(QLatin1String("Email"), Qt::CaseInsensitive) != 0)
            return true;
        value = value.toString().trimmed();
        if (EmailStatusTable::acceptableEmail(value.toString()))
            return true;
        prompt().note(EmailStatusTable::invalidEmailText(value.toString()), QStringLiteral("Invalid Email"),
                      Buttons::Ok, Icon::Warning);
        return false;
    });

    grdEmails = new MailListGrid(body());
    grdEmails->setObjectName(QStringLiteral("grdEmails"));
    grdEmails->setModel(m_model);
    auto* delegate = new EmailStatusDelegate(grdEmails);
    // Column 2 is TimeToSend in the list above.
    delegate->setTimeColumn(2);
    grdEmails->setItemDelegate(delegate);
    grdEmails->setMinimumSize(760, 220);
    const int widths[] = {44, 240, 104, 38, 38, 38, 38, 38, 38, 38, 150};
    for (int i = 0; i < int(std::size(widths)); ++i)
        grdEmails->setColumnWidth(i, widths[i]);
    column->addWidget(grdEmails, 1);

    chkThisComputer = new QCheckBox(QStringLiteral("This computer will send these emails"), body());
    chkThisComputer->setObjectName(QStringLiteral("chkThisComputer"));
    chkThisComputer->setChecked(options.thisComputer);
    chkWeeklySubTotals = new QCheckBox(QStringLiteral("Include Weekly Sub-Totals"), body());
    chkWeeklySubTotals->setObjectName(QStringLiteral("chkWeeklySubTotals"));
    chkWeeklySubTotals->setChecked(options.weekly);
    chkDailySubTotals = new QCheckBox(QStringLiteral("Include Daily Sub-Totals"), body());
    chkDailySubTotals->setObjectName(QStringLiteral("chkDailySubTotals"));
    chkDailySubTotals->setChecked(options.daily);
    edtUndetWinDaysBack = new QLineEdit(QString::number(options.daysBack), body());
    edtUndetWinDaysBack->setObjectName(QStringLiteral("edtUndetWinDaysBack"));
    // The validator allows 0 to 9999, and options() turns 0 or an empty field into 14.
    edtUndetWinDaysBack->setValidator(new QIntValidator(0, 9999, edtUndetWinDaysBack));
    edtUndetWinDaysBack->setMaximumWidth(60);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkThisComputer);
    checks->addSpacing(16);
    checks->addWidget(chkWeeklySubTotals);
    checks->addWidget(chkDailySubTotals);
    checks->addStretch(1);
    checks->addWidget(new QLabel(QStringLiteral("Days back from current to include in report"), body()));
    checks->addWidget(edtUndetWinDaysBack);
    column->addLayout(checks);

    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, body());
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(90);
        // With autoDefault off, pressing Enter in the window does not click one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("Add"));
    btnDelete = button("btnDelete", QStringLiteral("Delete"));
    btnEmail = button("btnEmail", QStringLiteral("Email Settings"));
    btnCreatePDF = button("btnCreatePDF", QStringLiteral("Create PDF"));
    btnCreatePDF->setToolTip(QStringLiteral("Press here to  create a sample PDF"));
    btnExit = button("btnExit", QStringLiteral("Exit"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnDelete, btnEmail, btnCreatePDF})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnExit);
    column->addLayout(buttons);

    popup = new QMenu(this);
    connect(popup->addAction(QStringLiteral("Add Email entry")), &QAction::triggered, this,
            &TfrmEmailStatus::add);
    connect(popup->addAction(QStringLiteral("Delete")), &QAction::triggered, this,
            &TfrmEmailStatus::removeCurrent);
    connect(grdEmails, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup->popup(grdEmails->viewport()->mapToGlobal(at)); });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmEmailStatus::add);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmEmailStatus::removeCurrent);
    connect(btnEmail, &QPushButton::clicked, this, [this] {
        // Committing first lets the action see the text of a cell still being typed in.
        commitEditor();
        if (m_actions.emailSettings)
            m_actions.emailSettings();
    });
    connect(btnCreatePDF, &QPushButton::clicked, this, [this] {
        commitEditor();
        if (m_actions.createSample)
            m_actions.createSample(this->options());
    });
    connect(btnExit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    setCloseImageResult(QDialog::Accepted);

    // The dataset is opened last, after the model and grid are already attached to it.
    m_rows->setStatement(EmailStatusTable::allStatement());
    m_rows->open();
}

TfrmEmailStatus::~TfrmEmailStatus() = default;

TfrmEmailStatus::Options TfrmEmailStatus::options() const
{
    Options o;
    o.thisComputer = chkThisComputer->isChecked();
    o.weekly = chkWeeklySubTotals->isChecked();
    o.daily = chkDailySubTotals->isChecked();
    const int days = edtUndetWinDaysBack->text().toInt();
    // Example: a blank field or 0 gives 14 days, while 30 stays 30.
    o.daysBack = days < 1 ? 14 : days;
    return o;
}

void TfrmEmailStatus::askForEmailSettings()
{
    // A zero-time single shot runs the action from the event loop after the current call returns,
    // not inside it.
    QTimer::singleShot(0, this, [this] {
        if (m_actions.emailSettings)
            m_actions.emailSettings();
    });
}

void TfrmEmailStatus::commitEditor()
{
    grdEmails->commitOpenEditor();
}

void TfrmEmailStatus::reopen(qint64 selectId)
{
    m_rows->requery();
    // Only a positive id is looked up. With 0 the rows are just reloaded and the grid's current
    // index is left unchanged.
    if (selectId > 0 && m_rows->locate(QStringLiteral("ID"), selectId)) {
        grdEmails->setCurrentIndex(m_model->index(m_rows->currentRow(), 0));
        grdEmails->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmEmailStatus::add()
{
    commitEditor();
    // EmailStatusTable::add returns the new row's id, and reopen selects and focuses that row.
    reopen(EmailStatusTable::add(*m_connection));
}

void TfrmEmailStatus::removeCurrent()
{
    commitEditor();
    // The grid's current row is used first, and the dataset's current row only when the grid has
    // none. An empty table or a row out of range makes this do nothing.
    const int row =
        grdEmails->currentIndex().isValid() ? grdEmails->currentIndex().row() : m_rows->currentRow();
    if (m_rows->recordCount() == 0 || row < 0 || row >= m_rows->recordCount())
        return;
    // The id and address are read from the chosen row before the question is asked.
    const qint64 id = m_rows->valueAt(row, m_rows->keyField()).toLongLong();
    const QString address = m_rows->text(row, m_rows->fieldIndex(QStringLiteral("Email")));
    if (prompt().note(EmailStatusTable::removeQuestion(address), QStringLiteral("Confirmation"),
                      Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    // reopen(0) requeries the rows without selecting any of them.
    EmailStatusTable::remove(*m_connection, id);
    reopen(0);
}

void TfrmEmailStatus::done(int result)
{
    // Commits the open editor so that a cell typed in but not yet left still reaches the model
    // when the window closes.
    commitEditor();
    SecondaryWindow::done(result);
}

} // namespace jov
