/*
 * Shows the quotes dataset in a plain QTableView through a DatasetTableModel, with one column per
 * schema quote field and a centred label laid over the table's viewport. updateEmptyText runs
 * after model resets, row inserts and removals, resizes and text changes, so the label always
 * matches the viewport's size and shows only while the model has no rows.
 */
#include "app/ui/QuotePlaceholderView.h"

#include "data/DatasetTableModel.h"
#include "data/Schema.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace jov {

// The label is a child of the table's viewport, so it covers the row area and not the headers.
QuotePlaceholderView::QuotePlaceholderView(data::Dataset* quotes, QWidget* parent)
    : QWidget(parent), m_model(new data::DatasetTableModel(quotes, this)), m_table(new QTableView(this)),
      m_empty(new QLabel(m_table->viewport()))
{
    setObjectName(QStringLiteral("tvJob"));
    QList<data::DatasetTableModel::Column> columns;
    for (const QString& field : schema::quoteColumns())
        columns.append({field, field, true});
    m_model->setColumns(columns);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    m_empty->setObjectName(QStringLiteral("lblEmptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: #5a6270; font-size: 11pt;"));
    // Clicks pass through the label to the table beneath.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_model, &QAbstractItemModel::modelReset, this, &QuotePlaceholderView::updateEmptyText);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &QuotePlaceholderView::updateEmptyText);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &QuotePlaceholderView::updateEmptyText);
    updateEmptyText();
}

void QuotePlaceholderView::setEmptyText(const QString& text)
{
    m_empty->setText(text);
    updateEmptyText();
}

QString QuotePlaceholderView::emptyText() const
{
    return m_empty->text();
}

bool QuotePlaceholderView::emptyTextVisible() const
{
    // isHidden reports the label's own state, so this answers even while the view itself is not
    // shown.
    return !m_empty->isHidden();
}

void QuotePlaceholderView::focusGrid()
{
    m_table->setFocus();
}

void QuotePlaceholderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateEmptyText();
}

void QuotePlaceholderView::updateEmptyText()
{
    m_empty->setGeometry(m_table->viewport()->rect());
    m_empty->setVisible(m_model->rowCount() == 0);
}

} // namespace jov
