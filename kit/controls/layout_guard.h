#pragma once

namespace kit {

/// While a layout file is being built, placement requests are collected instead of run: the
/// loader places everything once at the end.
class SLoadingGuard {
public:
    SLoadingGuard() { ++s_depth; }
    ~SLoadingGuard() { --s_depth; }
    SLoadingGuard(const SLoadingGuard&) = delete;
    SLoadingGuard& operator=(const SLoadingGuard&) = delete;
    static bool Active() { return s_depth > 0; }

private:
    static inline int s_depth = 0;
};

}  // namespace kit
