/*
 * Wraps a QDateTimeEdit in a widget that can also hold no date. The edit's minimum serves as a
 * sentinel that shows as blank: setValue maps an invalid value onto it, and value() maps it back
 * to an invalid QDateTime, so callers never see the sentinel itself. The optional buttons all
 * write through the same setDateTime path as setValue.
 */
#include "bandgrid/ui/GridDateTimeEditor.h"

#include "base/Clock.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QToolButton>

namespace jov {

namespace {
// The lowest value the edit takes stands for "no date" and shows as blank.
const QDateTime kEmpty(QDate(1752, 9, 14), QTime(0, 0));
} // namespace

GridDateTimeEditor::GridDateTimeEditor(bool withTime, bool withButtons, QWidget* parent)
    : QWidget(parent), m_edit(new QDateTimeEdit(this)), m_withTime(withTime)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setDisplayFormat(withTime ? QStringLiteral("M/d/yyyy h:mm AP") : QStringLiteral("M/d/yyyy"));
    m_edit->setCalendarPopup(true);
    // With special value text set, the edit shows a single blank whenever it sits at this minimum.
    // A value set earlier than the minimum is clamped to it, so it also reads back as no date.
    m_edit->setMinimumDateTime(kEmpty);
    m_edit->setSpecialValueText(QStringLiteral(" "));
    layout->addWidget(m_edit, 1);
    // Focus given to this wrapper goes on to the edit, so keys typed in the cell reach the date
    // field.
    setFocusProxy(m_edit);
    if (!withButtons)
        return;
    // Each button joins the row after the edit, which keeps the stretch while the buttons take
    // their natural width. NoFocus lets a click fill in the value without taking keyboard focus
    // from the edit.
    auto button = [&](const QString& text, auto action) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, action);
        layout->addWidget(b);
    };
    button(tr("Clear"), [this] { m_edit->setDateTime(kEmpty); });
    button(tr("Now"), [this] { m_edit->setDateTime(Clock::now()); });
    button(tr("Today"), [this] { m_edit->setDateTime(QDateTime(Clock::today(), QTime(0, 0))); });
}

void GridDateTimeEditor::setValue(const QDateTime& value)
{
    m_edit->setDateTime(value.isValid() ? value : kEmpty);
}

QDateTime GridDateTimeEditor::value() const
{
    const QDateTime v = m_edit->dateTime();
    if (v == kEmpty)
        return QDateTime();
    // A date-only editor drops any time part, so its value always comes back at midnight.
    return m_withTime ? v : QDateTime(v.date(), QTime(0, 0));
}

} // namespace jov
