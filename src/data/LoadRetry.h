#pragma once

namespace jov {

struct LocationState;

// The request poll's part in recovering from a disk or network error: while retry mode holds,
// every poll asks for the location load again (0x46E). A load that succeeds leaves retry mode.
// Returns true when a load was asked for.
bool retryLocationLoad(const LocationState& state);

} // namespace jov
