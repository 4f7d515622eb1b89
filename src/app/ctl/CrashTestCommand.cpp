#include "app/ctl/CtlRegistry.h"

#include <csignal>

namespace jov {

// Ends the process with SIGSEGV from a named function, so that tests can check the report the
// fatal-signal handler leaves. Not listed in the usage.
__attribute__((noinline)) void crashTestRaiseFault(int sig)
{
    std::raise(sig);
    // Not reached; keeps the raise from becoming a tail call that would hide this frame.
    static volatile int after = 0;
    after = after + 1;
}

namespace {

int run(const QStringList& args, CtlEnvironment& env)
{
    int sig = SIGSEGV;
    if (!args.isEmpty() && args.front() == QLatin1String("abort"))
        sig = SIGABRT;
    env.out.flush();
    crashTestRaiseFault(sig);
    return ExitFailure;
}

const CtlRegistration registration{{"crash-test", nullptr, &run}};

} // namespace
} // namespace jov
