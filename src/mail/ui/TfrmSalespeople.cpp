/*
 * Runs the Salesperson Emails window: a two-column grid of names and addresses backed by a Dataset
 * opened from Salespeople::statement(), with Add and Delete on a context menu. Adds and deletes go
 * straight to the database through Salespeople. The dataset is then requeried and the cursor is
 * placed on the affected row. Cell edits go through the model, whose write hook trims addresses.
 * Any write sets m_changed. Adds, deletes and name edits also set m_namesChanged, which the caller
 * reads after the window closes. Each action first commits an open cell editor, so a pending edit
 * is written before the rows change.
 */
#include "mail/ui/TfrmSalespeople.h"

#include "base/Prompt.h"
#include "db/Dataset.h"
#include "db/DatasetTableModel.h"
#include "mail/Salespeople.h"
#include "mail/ui/MailListGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace jov {

TfrmSalespeople::TfrmSalespeople(Connection* connection, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Salesperson Emails"), QStringLiteral("Salesperson Emails"),
                      Resizable),
      m_connection(connection), m_rows(std::make_unique<Dataset>(connection))
{
    setObjectName(QStringLiteral("frmSalesperson"));
    m_rows->setObjectName(QStringLiteral("adsSalespeople"));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(10, 8, 10, 10);
    m_model = new DatasetTableModel(m_rows.get(), this);
    m_model->setColumns({{QStringLiteral("Salesperson"), QStringLiteral("Salesperson")},
                         {QStringLiteral("SalespersonEmail"), QStringLiteral("Email")}});
    m_model->setWriteHook([](int, const QString& field, QVariant& value) {
        if (field == QLatin1String("SalespersonEmail"))
            value = value.toString().trimmed();
        return true;
    });
    // Every written cell counts as a change. Only a Salesperson edit also counts as a names change
    // and forces the list to be reordered.
    connect(m_model, &DatasetTableModel::valueWritten, this, [this](int row, const QString& field) {
        m_changed = true;
        if (field != QLatin1String("Salesperson"))
            return;
        m_namesChanged = true;
        // The list stays sorted by name: reopened at the same row once the edit is over.
        const qint64 id = m_rows->valueAt(row, m_rows->keyField()).toLongLong();
        // The key is read now because the row number changes once the list is resorted. The
        // zero-delay timer runs the requery after control returns to the event loop, not from
        // inside the model's own write.
        QTimer::singleShot(0, this, [this, id] { reopen(id); });
    });

    grdSalespeople = new MailListGrid(body());
    grdSalespeople->setObjectName(QStringLiteral("grdSalespeople"));
    grdSalespeople->setModel(m_model);
    grdSalespeople->setColumnWidth(0, 180);
    grdSalespeople->setColumnWidth(1, 260);
    grdSalespeople->setMinimumSize(470, 260);
    column->addWidget(grdSalespeople);

    popup = new QMenu(this);
    connect(popup->addAction(QStringLiteral("Add")), &QAction::triggered, this, &TfrmSalespeople::add);
    connect(popup->addAction(QStringLiteral("Delete")), &QAction::triggered, this,
            &TfrmSalespeople::removeCurrent);
    // The grid reports viewport coordinates, which are mapped to screen coordinates for the popup.
    connect(grdSalespeople, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup->popup(grdSalespeople->viewport()->mapToGlobal(at)); });
    setCloseImageResult(QDialog::Accepted);

    // The statement is set and opened last, after the model and grid are wired to the dataset.
    m_rows->setStatement(Salespeople::statement());
    m_rows->open();
}

TfrmSalespeople::~TfrmSalespeople() = default;

void TfrmSalespeople::commitEditor()
{
    grdSalespeople->commitOpenEditor();
}

void TfrmSalespeople::reopen(qint64 selectId)
{
    // After the requery, the row with the matching ID becomes current. A selectId of 0, or an ID
    // that is not found, skips the selection and the focus change.
    m_rows->requery();
    if (selectId > 0 && m_rows->locate(QStringLiteral("ID"), selectId)) {
        grdSalespeople->setCurrentIndex(m_model->index(m_rows->currentRow(), 0));
        grdSalespeople->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmSalespeople::add()
{
    // Salespeople::add returns the new row's ID. reopen() makes that row current, and the editor
    // is then opened on it so the name can be typed at once.
    commitEditor();
    const qint64 id = Salespeople::add(*m_connection);
    m_changed = m_namesChanged = true;
    reopen(id);
    grdSalespeople->edit(grdSalespeople->currentIndex());
}

void TfrmSalespeople::removeCurrent()
{
    commitEditor();
    // The row is -1 when nothing is current. The check below also rejects an empty dataset or a
    // row past its end.
    const int row = grdSalespeople->currentIndex().isValid() ? grdSalespeople->currentIndex().row() : -1;
    if (m_rows->recordCount() == 0 || row < 0 || row >= m_rows->recordCount())
        return;
    // ID and name are taken before asking; the name fills the confirmation text. Any answer other
    // than Yes leaves the data and both flags untouched.
    const qint64 id = m_rows->valueAt(row, m_rows->keyField()).toLongLong();
    const QString name = m_rows->text(row, m_rows->fieldIndex(QStringLiteral("Salesperson")));
    if (prompt().note(Salespeople::removeQuestion(name), QStringLiteral("Confirmation"), Buttons::YesNo,
                      Icon::Question) != Answer::Yes)
        return;
    Salespeople::remove(*m_connection, id);
    m_changed = m_namesChanged = true;
    // The deleted row cannot be selected again, so no ID is passed.
    reopen(0);
}

void TfrmSalespeople::done(int result)
{
    // An edit still open in the grid is written here, so it is stored and counted in changed()
    // before the caller reads the flags.
    commitEditor();
    SecondaryWindow::done(result);
}

} // namespace jov
