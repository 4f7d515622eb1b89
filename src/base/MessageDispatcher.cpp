/*
 * Keeps one handler per message number and, when a message event reaches dispatch(), runs the
 * matching handler, reporting anything it throws instead of letting it leave the event loop.
 */
#include "base/MessageDispatcher.h"

#include "base/UncaughtErrors.h"

namespace jov {

void MessageDispatcher::setHandler(int number, Handler handler)
{
    m_handlers[number] = std::move(handler);
}

void MessageDispatcher::removeHandler(int number)
{
    m_handlers.erase(number);
}

bool MessageDispatcher::hasHandler(int number) const
{
    return m_handlers.count(number) > 0;
}

bool MessageDispatcher::dispatch(QEvent* event)
{
    if (!MessageEvent::isMessage(event))
        return false;
    // Falling in the type range does not prove that an event is a MessageEvent, so the cast is
    // checked.
    const auto* message = dynamic_cast<const MessageEvent*>(event);
    if (!message)
        return false;
    const auto it = m_handlers.find(message->number());
    // An empty handler counts as none.
    if (it == m_handlers.end() || !it->second)
        return false;
    // A copy, so that a handler may replace or remove itself while it runs.
    const Handler handler = it->second;
    try {
        handler(*message);
    } catch (const std::exception& e) {
        UncaughtErrors::report(e);
    } catch (...) {
        UncaughtErrors::reportUnknown();
    }
    // Returns true even when the handler threw, because the handler was found and run.
    return true;
}

} // namespace jov
