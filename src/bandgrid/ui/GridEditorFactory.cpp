/*
 * Builds the in-place editor widget for a column's editor kind and moves cell values into and out
 * of it. setValue stamps the incoming value on the widget as a property before filling the widget.
 * value() then reads the widget back and picks the conversion by the widget's type. The stamped
 * value supplies the day for time edits and is handed back unchanged for widgets the factory does
 * not recognise. startWithText replaces setValue's select-all behaviour when editing begins with a
 * typed key.
 */
#include "bandgrid/ui/GridEditorFactory.h"

#include "bandgrid/GridColumns.h"
#include "bandgrid/GridText.h"
#include "bandgrid/ui/GridDateTimeEditor.h"
#include "base/DayNumber.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

namespace jov {

namespace {

// The property name under which setValue keeps the cell's original value on the editor; value()
// reads it back.
const char* kOriginal = "gridOriginalValue";

// Money as typed or as shown with its edit format: "1,234.50", "(12.00)" for a negative.
std::optional<double> parseMoney(QString text)
{
    // Example: "(1,234.50)" loses its brackets to become "1,234.50", then its commas to become
    // "1234.50". That parses to 1234.5 and comes back as -1234.5. An empty or unparsable text
    // gives no value, which value() turns into a null QVariant.
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    text.remove(QLatin1Char(','));
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -v : v;
}

} // namespace

QWidget* GridEditorFactory::create(QWidget* parent, const GridColumn& column) const
{
    switch (column.editor) {
    case GridEditorKind::None:
    case GridEditorKind::CheckBox:
        return nullptr;
    case GridEditorKind::Text:
    case GridEditorKind::Memo:
        return new QLineEdit(parent);
    case GridEditorKind::Currency: {
        auto* e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignRight);
        // The pattern accepts partial input such as "(" or "1," while the user is still typing.
        // The validator is parented to the edit, so it goes away with it.
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\(?-?[0-9,]*\\.?[0-9]*\\)?")), e));
        return e;
    }
    case GridEditorKind::Masked: {
        auto* e = new QLineEdit(parent);
        if (!column.mask.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(column.mask), e));
        return e;
    }
    case GridEditorKind::DateTime:
        return new GridDateTimeEditor(true, true, parent);
    case GridEditorKind::Date:
        return new GridDateTimeEditor(false, false, parent);
    case GridEditorKind::Time: {
        auto* e = new QTimeEdit(parent);
        e->setDisplayFormat(QStringLiteral("hh:mm AP"));
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return e;
    }
    case GridEditorKind::DropDown: {
        auto* e = new QComboBox(parent);
        e->setEditable(column.freeText);
        // Labels are shown only when there is exactly one per item; otherwise each item shows as
        // its own text. In both cases the item itself is what gets stored as the entry's data.
        const bool labelled = column.itemLabels.size() == column.items.size();
        for (int i = 0; i < column.items.size(); ++i)
            e->addItem(labelled ? column.itemLabels[i] : column.items[i], column.items[i]);
        e->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return e;
    }
    }
    return nullptr;
}

void GridEditorFactory::setValue(QWidget* editor, const GridColumn& column, const QVariant& value) const
{
    editor->setProperty(kOriginal, value);
    if (auto* dt = qobject_cast<GridDateTimeEditor*>(editor)) {
        dt->setValue(value.toDateTime());
    } else if (auto* t = qobject_cast<QTimeEdit*>(editor)) {
        t->setTime(value.isValid() ? value.toDateTime().time() : QTime(0, 0));
    } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        const QString text = value.toString();
        // MatchFixedString compares the stored item text without regard to case.
        const int i = c->findData(text, Qt::UserRole, Qt::MatchFixedString);
        if (c->isEditable())
            c->setEditText(text);
        // Setting index -1 clears the text of an editable box, so a value that matched no item is
        // put back afterwards.
        c->setCurrentIndex(i);
        if (c->isEditable() && i < 0)
            c->setEditText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        if (column.editor == GridEditorKind::Currency && value.isValid()) {
            const double v = value.toDouble();
            e->setText(column.editFormat.isEmpty() ? GridText::number(v)
                                                   : GridText::formatted(v, column.editFormat));
        } else {
            e->setText(value.toString());
        }
        // Selecting everything lets the first keystroke replace the shown value.
        e->selectAll();
    }
}

QVariant GridEditorFactory::value(QWidget* editor, const GridColumn& column) const
{
    if (auto* dt = qobject_cast<GridDateTimeEditor*>(editor)) {
        const QDateTime v = dt->value();
        return v.isValid() ? QVariant(v) : QVariant();
    }
    if (auto* t = qobject_cast<QTimeEdit*>(editor)) {
        // The time column edits the time of a date; a missing date keeps the day-0 date.
        const QDateTime original = editor->property(kOriginal).toDateTime();
        // Example: an original value of no date, edited to 09:30, comes back as days::kEpoch at
        // 09:30.
        const QDate day = original.isValid() ? original.date() : days::kEpoch;
        return QDateTime(day, t->time());
    }
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        // A chosen entry gives its item (a labelled list shows more than it stores).
        if (c->currentIndex() >= 0 && c->currentText() == c->itemText(c->currentIndex()))
            return c->currentData();
        return c->currentText();
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        if (column.editor == GridEditorKind::Currency) {
            const std::optional<double> v = parseMoney(e->text());
            return v ? QVariant(*v) : QVariant();
        }
        return e->text();
    }
    // An editor this factory does not recognise hands back the value it was given, so committing
    // it leaves the cell as it was.
    return editor->property(kOriginal);
}

void GridEditorFactory::startWithText(QWidget* editor, const GridColumn&, const QString& text) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(text);
        // Deselecting leaves the typed text in place, so further keys add to it instead of
        // replacing it. A drop-down that is not editable ignores the typed text.
        e->deselect();
    } else if (auto* c = qobject_cast<QComboBox*>(editor); c && c->isEditable()) {
        c->setEditText(text);
    }
}

} // namespace jov
