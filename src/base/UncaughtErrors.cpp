/*
 * Keeps one process-wide handler for errors that nobody caught and routes every report to it,
 * falling back to a plain note box when no handler is set.
 */
#include "base/UncaughtErrors.h"

#include "base/Prompt.h"

namespace jov {

namespace {
UncaughtErrors::Handler& handler()
{
    // As a function-local static, the handler exists before the first report, whatever the
    // start-up order.
    static UncaughtErrors::Handler h;
    return h;
}

void plainHandler(const Error& error)
{
    if (ErrorBoxes::suppressed())
        return;
    prompt().note(error.text(), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
}
} // namespace

void UncaughtErrors::setHandler(Handler h)
{
    handler() = std::move(h);
}

void UncaughtErrors::report(const Error& error)
{
    // Copy first: a handler may replace itself while it runs.
    const Handler h = handler();
    if (h)
        h(error);
    else
        plainHandler(error);
}

void UncaughtErrors::report(const std::exception& error)
{
    // An exception that is already an Error keeps its own kind and text; any other is wrapped as
    // General, with what() read in the local 8-bit encoding.
    if (const auto* own = dynamic_cast<const Error*>(&error)) {
        report(*own);
        return;
    }
    report(Error(ErrorKind::General, QString::fromLocal8Bit(error.what())));
}

void UncaughtErrors::reportUnknown()
{
    report(Error(ErrorKind::General, QStringLiteral("Unknown error")));
}

} // namespace jov
