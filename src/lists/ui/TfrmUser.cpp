/*
 * Builds the user details form: four line edits, each capped at its length constant and watched by
 * this window's event filter, plus an Exit button. A field is checked for text both when the user
 * moves out of it by Tab, Backtab, mouse or shortcut, and when the window asks canClose, which
 * checks the fields in order and stops at the first empty one. checkFilled shows the warning and
 * puts the focus back. m_checking is set while that warning is up, so the focus the message box
 * takes does not set off a second check.
 */
#include "lists/ui/TfrmUser.h"

#include "base/Prompt.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace jov {

TfrmUser::TfrmUser(const Details& current, QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("User data"), QStringLiteral("User Information"), StayOnTop),
      m_details(current)
{
    setObjectName(QStringLiteral("frmUser"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    layout->addLayout(form);

    auto makeField = [&](const char* name, const QString& text, int maxLength) {
        auto* edit = new QLineEdit(body());
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(maxLength);
        edit->setText(text);
        // Only fields longer than 30 characters are widened: the 50-character email gets 320,
        // while the 30-character name and location and the 20-character phone get 240.
        edit->setMinimumWidth(maxLength > 30 ? 320 : 240);
        edit->installEventFilter(this);
        return edit;
    };
    edtUserName = makeField("edtUserName", current.name, kNameLength);
    edtPhone = makeField("edtPhone", current.phone, kPhoneLength);
    edtEmail = makeField("edtEmail", current.email, kEmailLength);
    edtLocation = makeField("edtLocation", current.location, kLocationLength);
    form->addRow(QStringLiteral("User Name"), edtUserName);
    form->addRow(QStringLiteral("Phone number"), edtPhone);
    form->addRow(QStringLiteral("Email"), edtEmail);
    auto* locationLabel = new QLabel(QStringLiteral("Physical Location"), body());
    auto* hint = new QLabel(QStringLiteral("(Where you work from)"), body());
    hint->setObjectName(QStringLiteral("lblLocationHint"));
    QFont small = hint->font();
    small.setItalic(true);
    hint->setFont(small);
    hint->setStyleSheet(QStringLiteral("color: #5b6470;"));
    auto* locationColumn = new QWidget(body());
    auto* column = new QVBoxLayout(locationColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(locationLabel);
    column->addWidget(hint);
    form->addRow(locationColumn, edtLocation);

    btnExit = new QPushButton(QStringLiteral("Exit"), body());
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setDefault(true);
    btnExit->setMinimumWidth(90);
    // Exit and the window's close image both end with Accepted, so canClose checks the fields
    // either way.
    connect(btnExit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    layout->addWidget(btnExit, 0, Qt::AlignRight);
    setCloseImageResult(QDialog::Accepted);
}

QString TfrmUser::emptyMessage(const QLineEdit* field) const
{
    if (field == edtUserName)
        return QStringLiteral("The Name can not be empty");
    if (field == edtPhone)
        return QStringLiteral("The Phone can not be empty");
    if (field == edtEmail)
        return QStringLiteral("The Email can not be empty");
    // Any field other than the first three gets the Location message; only these four fields reach
    // here.
    return QStringLiteral("The Location can not be empty");
}

bool TfrmUser::checkFilled(QLineEdit* field)
{
    // Text of spaces only counts as empty.
    if (!field->text().trimmed().isEmpty())
        return true;
    m_checking = true;
    prompt().note(emptyMessage(field), QStringLiteral("INVALID"), Buttons::Ok, Icon::Warning);
    m_checking = false;
    field->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TfrmUser::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden windows and focus lost while a warning is showing are ignored.
    if (event->type() == QEvent::FocusOut && !m_checking && isVisible()) {
        // Only the user moving on counts as leaving the field; a message box or another
        // window taking the focus does not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                      reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)) {
            // Checked once the focus change is complete, so the focus can be put back.
            QTimer::singleShot(0, this, [this, field] {
                // State may have changed before the timer fires, so visibility and m_checking are
                // tested again, and no check runs once the window has a pending result.
                if (isVisible() && !m_checking && !hasPendingResult())
                    checkFilled(field);
            });
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

void TfrmUser::done(int result)
{
    // The texts become the details on every close, a forced one included.
    m_details = {edtUserName->text(), edtPhone->text(), edtEmail->text(), edtLocation->text()};
    SecondaryWindow::done(result);
}

bool TfrmUser::canClose(int)
{
    // Fields are checked top to bottom; the first empty one gets the message and the focus, and
    // the rest are not checked.
    for (QLineEdit* field : {edtUserName, edtPhone, edtEmail, edtLocation}) {
        if (!checkFilled(field))
            return false;
    }
    return true;
}

} // namespace jov
