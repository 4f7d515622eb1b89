#include "data/LoadRetry.h"

#include "app/util/Messages.h"
#include "data/LocationState.h"

namespace jov::data {

bool retryLocationLoad(const LocationState& state)
{
    if (!state.retryMode)
        return false;
    postMessage(msg::LoadLocation);
    return true;
}

} // namespace jov::data
