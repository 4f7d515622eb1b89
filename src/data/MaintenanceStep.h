#pragma once

namespace jov {

// Numbered points between the steps of the file-rewriting work (upgrade, compaction, purge).
// The crash tests stop the real process at each one in turn: JOV_TEST_KILL_AT_STEP=N kills
// the process at the N-th point reached; JOV_TEST_LOG_STEPS=1 prints each point reached to
// standard error as "step N: name". Without these variables a point costs one comparison.
class MaintenanceStep
{
public:
    static void reach(const char* name);
};

} // namespace jov
