// The social network starter: initialises the network's SDK and reports that deferred app-link data arrived.
// Nothing in the game builds it.
#pragma once

namespace ZK {

class ZFBHelper {
  public:
    /// Initialises the SDK; once it is ready asks for the deferred app-link data, and when that answers (whatever
    /// it holds) tracks "deeplink" without pairs.
    ZFBHelper();
};

} // namespace ZK
