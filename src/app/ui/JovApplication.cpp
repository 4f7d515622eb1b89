/*
 * Delivers every event through QApplication::notify, reports any exception a handler throws, and
 * then treats that event as not handled.
 */
#include "app/ui/JovApplication.h"

#include "base/UncaughtErrors.h"

namespace jov {

JovApplication::JovApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool JovApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        UncaughtErrors::report(e);
    } catch (...) {
        UncaughtErrors::reportUnknown();
    }
    return false;
}

} // namespace jov
