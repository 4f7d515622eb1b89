/*
 * Formats date-time values for the subscription grid and gives the time column a QTimeEdit. Times
 * are written back on kTimeOnlyDay with seconds dropped, and displayText uses that same day to
 * tell a bare time from a full date-time.
 */
#include "mail/ui/EmailStatusDelegate.h"

#include <QDateTime>
#include <QTimeEdit>

namespace jov {

const QDate EmailStatusDelegate::kTimeOnlyDay{1899, 12, 30};

QString EmailStatusDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A value on that day shows only its time: 14:05 on it displays as 2:05 PM.
        if (dt.date() == kTimeOnlyDay)
            return dt.time().toString(QStringLiteral("h:mm AP"));
        return dt.toString(QStringLiteral("M/d/yyyy h:mm AP"));
    }
    return QStyledItemDelegate::displayText(value, locale);
}

QWidget* EmailStatusDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    // Only the column set by setTimeColumn gets a time editor; with the default of -1, no column
    // does.
    if (index.column() != m_timeColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new QTimeEdit(parent);
    edit->setDisplayFormat(QStringLiteral("h:mm AP"));
    return edit;
}

void EmailStatusDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QTimeEdit*>(editor)) {
        const QDateTime dt = index.data(Qt::EditRole).toDateTime();
        // A null or invalid cell opens the editor at midnight.
        edit->setTime(dt.isValid() ? dt.time() : QTime(0, 0));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void EmailStatusDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QTimeEdit*>(editor)) {
        const QTime t = edit->time();
        // Seconds are dropped because StatusSubscription counts only hours and minutes.
        model->setData(index, QDateTime(kTimeOnlyDay, QTime(t.hour(), t.minute())));
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace jov
