#pragma once

#include "base/Prompt.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace jov::test {

// A prompt for tests: records every message and answers from a script. Unscripted questions
// time out (a note) or answer No (an alert); unscripted inputs are cancelled.
class ScriptedPrompt final : public Prompt
{
public:
    struct Shown
    {
        enum Kind { Note, Alert, Input } kind;
        QString text;
        QString caption;
    };

    ScriptedPrompt() { setPrompt(this); }
    ~ScriptedPrompt() override { setPrompt(nullptr); }

    void answer(Answer a) { m_answers.push_back(a); }
    void reply(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }

    Answer note(const QString& text, const QString& caption, Buttons buttons, Icon, int) override;
    Answer alert(const QString& text, const QString& caption, Buttons buttons, Icon) override;
    std::optional<QString> input(const QString& caption, const QString& label, const QString&, bool) override;

    const std::vector<Shown>& shown() const { return m_shown; }
    QStringList captions() const;
    QStringList texts() const;
    bool sawCaption(const QString& caption) const { return captions().contains(caption); }
    void clear() { m_shown.clear(); }

private:
    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::vector<Shown> m_shown;
};

// A progress window for tests: keeps the lines it was given.
class RecordingProgress final : public Progress
{
public:
    RecordingProgress() { setProgress(this); }
    ~RecordingProgress() override { setProgress(nullptr); }

    void show(const QString& caption) override;
    void setLine(int line, const QString& text) override;
    void showBar(bool) override {}
    void setBar(int, int) override {}
    void showAbort(bool) override {}
    bool aborted() const override { return m_abort; }
    void hide() override { m_visible = false; }
    void close() override { m_visible = false; }
    bool isVisible() const override { return m_visible; }

    void requestAbort() { m_abort = true; }
    QStringList history; // every caption and line, in order

private:
    bool m_visible = false;
    bool m_abort = false;
};

} // namespace jov::test
