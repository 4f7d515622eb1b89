/*
 * Posts a location-load request when the state is in retry mode, and reports whether it did.
 */
#include "data/LoadRetry.h"

#include "base/Messages.h"
#include "data/LocationState.h"

namespace jov {

bool retryLocationLoad(const LocationState& state)
{
    if (!state.retryMode)
        return false;
    postMessage(msg::LoadLocation);
    return true;
}

} // namespace jov
