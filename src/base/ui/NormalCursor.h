#pragma once

#include <QApplication>

namespace jov {

// While a prompt or modal window is shown, the arrow replaces an hourglass set for a long
// task; the hourglass comes back when it closes.
class NormalCursor
{
public:
    NormalCursor() : m_active(QApplication::overrideCursor() != nullptr)
    {
        if (m_active)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
    }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    bool m_active;
};

} // namespace jov
