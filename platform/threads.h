#pragma once

#include <functional>

namespace qm {

// The number of hardware threads; 1 when the system cannot tell.
int HardwareConcurrency();

// Starts body on a new detached thread. Returns false, without running body, when the system
// refuses to create a thread; the caller decides what to do instead.
bool StartDetachedThread(std::function<void()> body);

}  // namespace qm
