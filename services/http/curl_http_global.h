#pragma once

namespace qm {

/// libcurl's process-wide initialisation. Every request object makes sure of it when it is
/// constructed; a failed attempt is tried again by the next one. Nothing calls globalCleanup:
/// libcurl's global state lives until the process ends.
class CCurlHttpGlobal {
public:
    /// Initialises libcurl once; true when it is (or already was) initialised.
    static bool globalInit();
    static bool globalCleanup();
};

}  // namespace qm
