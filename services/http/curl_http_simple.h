#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

/// The one-shot GET of the start-up information request.
class CCurlHttpSimple {
public:
    /// The longest reply body taken.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;
    static constexpr long kDefaultTimeLimitMs = 10000;
    static constexpr long kConnectTimeLimitMs = 8000;

    /// Fetches url over HTTPS (no other protocol is spoken: another scheme fails with 1) and
    /// appends the reply body to response (earlier content stays in front). 8 seconds to
    /// connect, timeLimitMs in all; the peer is verified against the system's trust store, or
    /// against caPath when it is set. A body longer than kMaxReplyBytes fails with 63 and
    /// appends nothing. Returns libcurl's result code: 0 on success, 2 when no easy handle
    /// could be made (response untouched).
    static int httpsGet(const std::string& url, std::string& response);

    /// The overall time limit of httpsGet in milliseconds (10 s). Tests shorten it; 0 or less
    /// means the default.
    static inline long timeLimitMs = kDefaultTimeLimitMs;

    /// When set, libcurl's records of every httpsGet go to standard output. Off at start.
    static inline uint8_t traceEnabled = 0;

    /// A CA bundle to trust instead of the system's trust store; empty (the default) for the
    /// system's. Set during start-up, before any request runs.
    static inline std::string caPath;
};

}  // namespace qm
