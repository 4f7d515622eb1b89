#pragma once

#include "base/Prompt.h"
#include "base/ui/TfrmProgress.h"

#include <QPointer>
#include <QWidget>

namespace jov {

// The shared progress window as the logic sees it. The window is created on first use and
// destroyed by close(); the next show() makes a new one.
class ProgressWindow final : public Progress
{
public:
    ProgressWindow();
    ~ProgressWindow() override;

    void setOwner(QWidget* owner) { m_owner = owner; }
    // While the program ends, show() does nothing.
    void setEnding(bool ending) { m_ending = ending; }

    void show(const QString& caption) override;
    // As show(), with the window's top edge at screen position top instead of the
    // default place over the owner.
    void showAt(const QString& caption, int top);
    void setLine(int line, const QString& text) override;
    void showBar(bool on) override;
    void setBar(int value, int maximum) override;
    void showAbort(bool on) override;
    bool aborted() const override { return m_aborted; }
    void hide() override;
    void close() override;
    bool isVisible() const override;

    // The window while it exists (tests look at it).
    TfrmProgress* window() const { return m_window.data(); }

private:
    TfrmProgress* ensureWindow();
    void showWindow(const QString& caption, int top, bool topGiven);
    void place(int top, bool topGiven);

    QPointer<QWidget> m_owner;
    QPointer<TfrmProgress> m_window;
    bool m_ending = false;
    bool m_aborted = false;
};

} // namespace jov
