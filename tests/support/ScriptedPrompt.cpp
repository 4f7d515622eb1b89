/*
 * Implements the test prompt and progress window. Each note, alert or input is first recorded in
 * the shown list, then answered from the front of a queue, so scripted answers are used in call
 * order. Notes and alerts share one answer queue; inputs have their own.
 */
#include "support/ScriptedPrompt.h"

namespace jov::test {

Answer ScriptedPrompt::note(const QString& text, const QString& caption, Buttons buttons, Icon, int)
{
    m_shown.push_back({Shown::Note, text, caption});
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    // With no answer left, a note offering only Ok returns Ok; any other buttons time out.
    return buttons == Buttons::Ok ? Answer::Ok : Answer::TimedOut;
}

Answer ScriptedPrompt::alert(const QString& text, const QString& caption, Buttons buttons, Icon)
{
    m_shown.push_back({Shown::Alert, text, caption});
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    // With no answer left, an alert answers No unless Ok is its only button.
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
}

std::optional<QString> ScriptedPrompt::input(const QString& caption, const QString& label, const QString&, bool)
{
    // The label is stored as the text, so texts() lists labels for inputs.
    m_shown.push_back({Shown::Input, label, caption});
    if (!m_inputs.empty()) {
        auto r = m_inputs.front();
        m_inputs.pop_front();
        return r;
    }
    return std::nullopt;
}

QStringList ScriptedPrompt::captions() const
{
    QStringList out;
    for (const auto& s : m_shown)
        out << s.caption;
    return out;
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const auto& s : m_shown)
        out << s.text;
    return out;
}

void RecordingProgress::show(const QString& caption)
{
    m_visible = true;
    if (!caption.isEmpty())
        history << caption;
}

void RecordingProgress::setLine(int, const QString& text)
{
    history << text;
}

} // namespace jov::test
