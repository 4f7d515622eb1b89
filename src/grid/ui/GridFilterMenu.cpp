/*
 * Builds the drop-down filter menu for one grid column, together with its custom-condition dialog.
 * Each choice is emitted through chosen() as a copy of m_base (field, caption and kind) given an
 * operator and values, or as nullopt for "(All)". distinctValues() collects the column's distinct
 * non-null values from the row source. The constructor lists at most kMaxValues of them. custom()
 * reads the typed values through readValue(), according to the column's kind.
 */
#include "grid/ui/GridFilterMenu.h"

#include "bandgrid/GridColumns.h"
#include "bandgrid/GridRowSource.h"
#include "bandgrid/GridText.h"
#include "base/DayNumber.h"
#include "grid/QuoteValueText.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <map>

namespace jov {

namespace {

// Maps the grid kind onto the parser's field kind. The result counts as read only when parsing
// succeeds and, for every kind but text, yields a valid value.
QVariant readValue(GridFieldKind kind, const QString& text, bool* ok)
{
    QVariant v;
    QString error;
    const FieldKind k = kind == GridFieldKind::Date      ? FieldKind::DateTime
                        : kind == GridFieldKind::Number  ? FieldKind::Real
                        : kind == GridFieldKind::Boolean ? FieldKind::Boolean
                                                         : FieldKind::Text;
    *ok = QuoteValueText::parse(k, text, &v, &error) && (kind == GridFieldKind::Text || v.isValid());
    // A date whose time is exactly midnight, whether typed or not, becomes a plain date.
    if (*ok && kind == GridFieldKind::Date && v.toDateTime().time() == QTime(0, 0))
        v = v.toDateTime().date(); // a day without a time stands for the whole day
    return v;
}

} // namespace

std::vector<std::pair<QString, QVariant>> GridFilterMenu::distinctValues(const GridRowSource& source,
                                                                         int field, GridFieldKind kind)
{
    // std::map both sorts and removes duplicates, and emplace keeps the first value seen for a
    // key. Text is ordered by QString comparison, while dates and numbers are ordered by value.
    std::map<QString, QVariant> byText;
    std::map<double, std::pair<QString, QVariant>> byNumber;
    for (int row = 0; row < source.rowCount(); ++row) {
        if (source.isNull(row, field))
            continue;
        if (kind == GridFieldKind::Text) {
            const QString t = source.text(row, field);
            // Text that is only whitespace is left out.
            if (!t.trimmed().isEmpty())
                byText.emplace(t, t);
        } else if (kind == GridFieldKind::Date) {
            // The day number is floored, so entries on the same day merge: 45000.25 and 45000.75
            // both become 45000.
            const double day = std::floor(source.dayNumber(row, field));
            byNumber.emplace(day, std::pair{GridText::date(day), QVariant(days::toDate(day))});
        } else {
            const double n = source.number(row, field);
            byNumber.emplace(n, std::pair{GridText::number(n), QVariant(n)});
        }
    }
    // Only one of the two maps is filled for a given kind, so the output is either all text or all
    // dates and numbers, in sorted order.
    std::vector<std::pair<QString, QVariant>> out;
    for (const auto& [t, v] : byText)
        out.emplace_back(t, v);
    for (const auto& [n, p] : byNumber)
        out.push_back(p);
    return out;
}

GridFilterMenu::GridFilterMenu(const GridColumn& column, const GridRowSource& source, QWidget* parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("mnuGridFilter"));
    m_base.field = column.fieldName;
    m_base.caption = column.caption;
    m_base.kind = column.field >= 0 ? source.fieldKind(column.field) : GridFieldKind::Text;
    connect(addAction(QStringLiteral("(All)")), &QAction::triggered, this,
            [this] { emit chosen(std::nullopt); });
    connect(addAction(QStringLiteral("(Custom...)")), &QAction::triggered, this, [this] { custom(); });
    connect(addAction(QStringLiteral("(Blanks)")), &QAction::triggered, this, [this] {
        GridFilterCondition c = m_base;
        c.op = GridFilterOp::Blank;
        emit chosen(c);
    });
    connect(addAction(QStringLiteral("(NonBlanks)")), &QAction::triggered, this, [this] {
        GridFilterCondition c = m_base;
        c.op = GridFilterOp::NotBlank;
        emit chosen(c);
    });
    if (column.field < 0)
        return;
    addSeparator();
    int shown = 0;
    for (const auto& [text, value] : distinctValues(source, column.field, m_base.kind)) {
        // Only the first kMaxValues values get entries; the next one ends the loop.
        if (++shown > kMaxValues)
            break;
        // Each action's lambda holds its own copy of the value.
        const QVariant v = value;
        connect(addAction(text), &QAction::triggered, this, [this, v] {
            GridFilterCondition c = m_base;
            c.op = GridFilterOp::Equal;
            c.values = {v};
            emit chosen(c);
        });
    }
}

void GridFilterMenu::custom()
{
    QDialog dialog(parentWidget());
    dialog.setWindowTitle(QStringLiteral("Custom Filter"));
    auto* form = new QFormLayout(&dialog);
    auto* op = new QComboBox(&dialog);
    // Each operator is stored as an int in the item data and cast back once the dialog is
    // accepted.
    const std::pair<const char*, GridFilterOp> ops[] = {
        {"equals", GridFilterOp::Equal},       {"does not equal", GridFilterOp::NotEqual},
        {"is less than", GridFilterOp::Less},  {"is greater than", GridFilterOp::Greater},
        {"is between", GridFilterOp::Between}, {"contains", GridFilterOp::Contains},
        {"is blank", GridFilterOp::Blank},     {"is not blank", GridFilterOp::NotBlank},
    };
    for (const auto& [caption, o] : ops)
        op->addItem(QLatin1String(caption), static_cast<int>(o));
    auto* first = new QLineEdit(&dialog);
    auto* second = new QLineEdit(&dialog);
    form->addRow(m_base.caption, op);
    form->addRow(QStringLiteral("Value"), first);
    form->addRow(QStringLiteral("and"), second);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    GridFilterCondition c = m_base;
    c.op = static_cast<GridFilterOp>(op->currentData().toInt());
    // How many values the chosen operator takes: two for Between, none for Blank and NotBlank, one
    // for the others.
    const int needed = c.op == GridFilterOp::Between                                     ? 2
                       : (c.op == GridFilterOp::Blank || c.op == GridFilterOp::NotBlank) ? 0
                                                                                         : 1;
    // The edits are read in order until enough values are collected: Equal reads only the first
    // edit, Between reads both, and Blank reads neither.
    for (QLineEdit* e : {first, second}) {
        if (static_cast<int>(c.values.size()) >= needed)
            break;
        bool ok = false;
        // Contains takes the raw text whatever the column's kind; every other operator parses the
        // text by kind.
        const QVariant v =
            c.op == GridFilterOp::Contains ? QVariant(e->text()) : readValue(c.kind, e->text(), &ok);
        // One unreadable value abandons the whole dialog, and nothing is emitted.
        if (c.op != GridFilterOp::Contains && !ok)
            return;
        c.values << v;
    }
    emit chosen(c);
}

} // namespace jov
