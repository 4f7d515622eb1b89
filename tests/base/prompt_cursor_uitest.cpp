// A prompt shown during a long task (the hourglass on) shows the arrow, and the hourglass
// comes back when it closes.
#include "base/ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace jov;

namespace {

// The cursor while the next modal window is up; the window is then closed.
Qt::CursorShape cursorWhileShown(const std::function<void()>& show)
{
    Qt::CursorShape seen = Qt::BlankCursor;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        modal->close();
    });
    poll.start(10);
    show();
    return seen;
}

TEST(PromptCursor, EveryPromptShowsTheArrowOverTheHourglass)
{
    MessageBoxPrompt boxes;
    const std::pair<const char*, std::function<void()>> prompts[] = {
        {"note", [&] { boxes.note("n", "c"); }},
        {"alert", [&] { boxes.alert("a", "c"); }},
        {"input", [&] { boxes.input("c", "l", QString(), true); }},
    };
    for (const auto& [what, show] : prompts) {
        SCOPED_TRACE(what);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        EXPECT_EQ(cursorWhileShown(show), Qt::ArrowCursor);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
