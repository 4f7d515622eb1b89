#pragma once

#include <QString>

#include <optional>

namespace jov {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, TimedOut };

inline constexpr int kNoteTimeoutMs = 8000;

// Every message the program shows goes through one prompt. The window library installs a
// prompt on QMessageBox and QInputDialog; tests install one whose answers they script.
class Prompt
{
public:
    virtual ~Prompt() = default;

    // A note: top-most, closes itself after timeoutMs. A question left unanswered returns
    // TimedOut, which callers treat as No.
    virtual Answer note(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
                        Icon icon = Icon::Information, int timeoutMs = kNoteTimeoutMs) = 0;
    // An alert: modal, waits for the user.
    virtual Answer alert(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
                         Icon icon = Icon::Warning) = 0;
    // An input box; std::nullopt when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& label,
                                         const QString& initial = QString(), bool secret = false) = 0;
};

// The prompt in use; a silent one (answers No/Cancel, logs to stderr) until one is installed.
Prompt& prompt();
// Installs a prompt (not owned); nullptr returns to the silent one.
void setPrompt(Prompt* p);

// The shared progress window. Logic reports its long work here; the window library shows it.
class Progress
{
public:
    virtual ~Progress() = default;
    virtual void show(const QString& caption) = 0;           // non-empty caption clears lines 2 and 3
    virtual void setLine(int line, const QString& text) = 0; // line 1..3
    virtual void showBar(bool on) = 0;
    virtual void setBar(int value, int maximum) = 0;
    virtual void showAbort(bool on) = 0;
    virtual bool aborted() const = 0;
    virtual void hide() = 0;
    virtual void close() = 0;
    virtual bool isVisible() const = 0;
};

Progress& progress();
void setProgress(Progress* p);

// Set around background work (polls, change counting, compaction): while set, conversion
// errors and uncaught errors show nothing.
class ErrorBoxes
{
public:
    static bool suppressed();
    static void setSuppressed(bool on);
};

// Suppresses error boxes for a scope and restores the previous state.
class SuppressErrorBoxes
{
public:
    SuppressErrorBoxes() : m_previous(ErrorBoxes::suppressed()) { ErrorBoxes::setSuppressed(true); }
    ~SuppressErrorBoxes() { ErrorBoxes::setSuppressed(m_previous); }
    SuppressErrorBoxes(const SuppressErrorBoxes&) = delete;
    SuppressErrorBoxes& operator=(const SuppressErrorBoxes&) = delete;

private:
    bool m_previous;
};

} // namespace jov
