/*
 * Shows notes, alerts and text prompts with standard Qt dialogs, acting as the program's prompt
 * while an instance lives. The constructor installs the instance through setPrompt and the
 * destructor removes it. Each call builds a modal dialog, maps the program's Buttons and Icon onto
 * Qt's, runs it with a NormalCursor held, and maps the result back to an Answer.
 */
#include "base/ui/MessageBoxPrompt.h"

#include "base/ui/NormalCursor.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

namespace jov {

namespace {

QMessageBox::StandardButtons standardButtons(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(Icon i)
{
    switch (i) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Answer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any other result, whether Cancel or the -1 of a timeout, maps to Cancel.
    default:
        return Answer::Cancel;
    }
}

// Message texts use "\r\n" for line breaks; the box wants plain "\n".
QString displayText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

} // namespace

MessageBoxPrompt::MessageBoxPrompt()
{
    setPrompt(this);
}

MessageBoxPrompt::~MessageBoxPrompt()
{
    // The prompt is cleared only when it is still this one, so a newer prompt installed meanwhile
    // stays.
    if (&prompt() == this)
        setPrompt(nullptr);
}

Answer MessageBoxPrompt::note(const QString& text, const QString& caption, Buttons buttons, Icon icon,
                              int timeoutMs)
{
    QMessageBox box(standardIcon(icon), caption, displayText(text), standardButtons(buttons), m_owner.data());
    box.setObjectName(QStringLiteral("Note"));
    // Plain text makes markup-like characters in error texts show as typed.
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    bool timedOut = false;
    QTimer lifetime;
    lifetime.setSingleShot(true);
    // The timer is declared after the box and destroyed before it, and the box is the connection's
    // context, so the timeout cannot reach a box that is gone.
    QObject::connect(&lifetime, &QTimer::timeout, &box, [&] {
        timedOut = true;
        box.done(-1);
    });
    // A timeout of zero or less means the box waits for a button.
    if (timeoutMs > 0)
        lifetime.start(timeoutMs);
    // The guard lives until the box closes.
    const NormalCursor arrow;
    const int pressed = box.exec();
    // A box that ran out of time counts as neither Yes nor OK.
    return timedOut ? Answer::TimedOut : answerOf(pressed);
}

Answer MessageBoxPrompt::alert(const QString& text, const QString& caption, Buttons buttons, Icon icon)
{
    QMessageBox box(standardIcon(icon), caption, displayText(text), standardButtons(buttons), m_owner.data());
    box.setObjectName(QStringLiteral("Alert"));
    box.setTextFormat(Qt::PlainText);
    // Modality first: setting it rebuilds the box's window flags.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const NormalCursor arrow;
    // The alert is shown, raised and activated before exec so that it comes to the front.
    box.show();
    box.raise();
    box.activateWindow();
    return answerOf(box.exec());
}

std::optional<QString> MessageBoxPrompt::input(const QString& caption, const QString& label,
                                               const QString& initial, bool secret)
{
    QInputDialog dialog(m_owner.data());
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(caption);
    // Only the label gets its line breaks converted; the caption and initial text are used as
    // given.
    dialog.setLabelText(displayText(label));
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    const NormalCursor arrow;
    // Cancel or closing gives nullopt, which callers can tell apart from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace jov
