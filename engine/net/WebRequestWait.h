// Waiting on a web request from a routine.
#pragma once

#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

namespace engine {

/// Sends the request when it has not been sent and suspends the routine until it is done:
/// `co_await SendAndWait(request);`. The request must live in the routine (or longer).
inline WaitUntil SendAndWait(WebRequest &request) {
    request.Send();
    return WaitUntil([&request] { return request.isDone(); });
}

} // namespace engine
