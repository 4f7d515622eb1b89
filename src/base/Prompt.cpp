/*
 * Keeps the process-wide prompt and progress window behind prompt() and progress(), which fall
 * back to built-in silent objects until one is installed, plus the flag that ErrorBoxes reads and
 * writes. Installed objects are only pointed to, so each must outlive its use or be replaced with
 * nullptr first.
 */
#include "base/Prompt.h"

#include <QDebug>

namespace jov {

namespace {

class SilentPrompt final : public Prompt
{
public:
    Answer note(const QString& text, const QString& caption, Buttons buttons, Icon, int) override
    {
        qInfo().noquote() << caption + QStringLiteral(": ") + text;
        // Only a plain Ok note counts as answered; any question returns TimedOut, which callers
        // treat as No.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::TimedOut;
    }
    Answer alert(const QString& text, const QString& caption, Buttons buttons, Icon) override
    {
        qWarning().noquote() << caption + QStringLiteral(": ") + text;
        // An alert answers Ok to a plain Ok box and No to any question, without waiting.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override
    {
        return std::nullopt;
    }
};

class SilentProgress final : public Progress
{
public:
    void show(const QString&) override { m_visible = true; }
    void setLine(int, const QString&) override {}
    void showBar(bool) override {}
    void setBar(int, int) override {}
    void showAbort(bool) override {}
    bool aborted() const override { return false; }
    void hide() override { m_visible = false; }
    void close() override { m_visible = false; }
    // Visibility follows show(), hide() and close() alone, so isVisible() still reflects the calls
    // made.
    bool isVisible() const override { return m_visible; }

private:
    bool m_visible = false;
};

SilentPrompt g_silentPrompt;
SilentProgress g_silentProgress;
Prompt* g_prompt = nullptr;
Progress* g_progress = nullptr;
bool g_suppressed = false;

} // namespace

Prompt& prompt()
{
    return g_prompt ? *g_prompt : g_silentPrompt;
}

void setPrompt(Prompt* p)
{
    g_prompt = p;
}

Progress& progress()
{
    return g_progress ? *g_progress : g_silentProgress;
}

void setProgress(Progress* p)
{
    g_progress = p;
}

bool ErrorBoxes::suppressed()
{
    return g_suppressed;
}

void ErrorBoxes::setSuppressed(bool on)
{
    g_suppressed = on;
}

} // namespace jov
