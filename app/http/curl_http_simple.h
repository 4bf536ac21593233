#pragma once

#include <cstdint>
#include <string>

namespace qm {

/// The one-shot GET of the start-up information request.
class CCurlHttpSimple {
public:
    /// Fetches url and appends the reply body to response (earlier content stays in front).
    /// 8 seconds to connect, 10 in all; the peer is verified against the system's trust store,
    /// or against caPath when it is set. Returns libcurl's result code: 0 on success, 2 when no
    /// easy handle could be made (response untouched).
    static int httpsGet(const std::string& url, std::string& response);

    /// When set, libcurl's records of every httpsGet go to standard output. Off at start.
    static inline uint8_t traceEnabled = 0;

    /// A CA bundle to trust instead of the system's trust store; empty (the default) for the
    /// system's. Set during start-up, before any request runs.
    static inline std::string caPath;
};

}  // namespace qm
