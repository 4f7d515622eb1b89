#pragma once

#include <QStyledItemDelegate>

namespace jov {

// Times of day in the subscriptions list: shown and edited as "h:mm AM", stored as a date-time
// on the day the tables use for times alone. Date-times (Last Sent) show as date and time.
class EmailStatusDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static const QDate kTimeOnlyDay; // 30 December 1899

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    void setTimeColumn(int column) { m_timeColumn = column; }

private:
    int m_timeColumn = -1;
};

} // namespace jov
