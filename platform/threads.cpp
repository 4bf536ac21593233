/*
 * Thin wrappers over std::thread that fall back to the calling thread when the system refuses to
 * create one.
 */
#include "platform/threads.h"

#include <system_error>
#include <thread>
#include <vector>

namespace qm {

int HardwareConcurrency() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

bool StartDetachedThread(std::function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void RunInParts(int parts, const std::function<void(int part)>& body) {
    std::vector<int> refused;
    {
        std::vector<std::jthread> threads;
        // With parts of 1 or less this loop does nothing and only body(0) runs.
        for (int part = 1; part < parts; ++part) {
            try {
                // Capturing body by reference holds because every jthread joins when the vector
                // leaves the block, before RunInParts returns.
                threads.emplace_back([&body, part] { body(part); });
            } catch (const std::system_error&) {
                refused.push_back(part);
            }
        }
        body(0);
        for (const int part : refused)
            body(part);
    }  // the threads are joined here
}

}  // namespace qm
