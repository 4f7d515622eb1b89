/*
 * Counts the maintenance points and, under test environment variables read once on first use, logs
 * each point or kills the process at the chosen one.
 */
#include "data/MaintenanceStep.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace jov {

namespace {

struct Settings
{
    long killAt = 0;
    bool log = false;
    long count = 0;

    Settings()
    {
        if (const char* k = std::getenv("JOV_TEST_KILL_AT_STEP"))
            killAt = std::strtol(k, nullptr, 10);
        if (const char* l = std::getenv("JOV_TEST_LOG_STEPS"))
            log = l[0] == '1';
    }
};

Settings& settings()
{
    static Settings s;
    return s;
}

} // namespace

void MaintenanceStep::reach(const char* name)
{
    Settings& s = settings();
    // With neither variable set, points are not even counted.
    if (s.killAt == 0 && !s.log)
        return;
    ++s.count;
    if (s.log)
        std::fprintf(stderr, "step %ld: %s\n", s.count, name);
    if (s.count == s.killAt) {
        // stderr is flushed first so the last logged step is written before the process dies.
        std::fflush(stderr);
#ifdef Q_OS_UNIX
        // SIGKILL ends the process at once, like a crash; _Exit covers builds without it and skips
        // exit handlers.
        std::raise(SIGKILL);
#endif
        std::_Exit(137);
    }
}

} // namespace jov
