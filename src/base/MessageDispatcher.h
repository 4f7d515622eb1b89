#pragma once

#include "base/Messages.h"

#include <functional>
#include <map>

namespace jov {

// The main window's table of private messages: each message number has one handler, and
// the classes that own a piece of work add their handler here instead of growing a switch
// in the window. Messages arrive through the event queue, so a handler never runs inside
// the event that posted it.
class MessageDispatcher
{
public:
    using Handler = std::function<void(const MessageEvent&)>;

    // Replaces any handler the number had.
    void setHandler(int number, Handler handler);
    void removeHandler(int number);
    bool hasHandler(int number) const;

    // Runs the handler of a message event; errors it raises go to UncaughtErrors. Returns
    // false for events that are no message or have no handler.
    bool dispatch(QEvent* event);

private:
    std::map<int, Handler> m_handlers;
};

} // namespace jov
