#pragma once

#include "base/Prompt.h"

#include <QPointer>
#include <QWidget>

namespace jov {

// The program's message boxes: notes that close themselves, alerts that wait, and input
// boxes. Installed as the prompt for the whole run.
class MessageBoxPrompt final : public Prompt
{
public:
    MessageBoxPrompt();
    ~MessageBoxPrompt() override;

    // The main window owns notes; until it exists the boxes stand alone.
    void setOwner(QWidget* owner) { m_owner = owner; }

    Answer note(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
                Icon icon = Icon::Information, int timeoutMs = kNoteTimeoutMs) override;
    Answer alert(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
                 Icon icon = Icon::Warning) override;
    std::optional<QString> input(const QString& caption, const QString& label,
                                 const QString& initial = QString(), bool secret = false) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace jov
