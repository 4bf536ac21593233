#pragma once

#include <functional>

namespace qm {

// The number of hardware threads; 1 when the system cannot tell.
int HardwareConcurrency();

// Starts body on a new detached thread. Returns false, without running body, when the system
// refuses to create a thread; the caller decides what to do instead.
bool StartDetachedThread(std::function<void()> body);

// Runs body(part) for every part in [0, parts): part 0 on this thread, each other part on a
// thread of its own (parts below 1 count as 1). A part whose thread the system refuses runs
// here after part 0. Returns once every part is done.
void RunInParts(int parts, const std::function<void(int part)>& body);

}  // namespace qm
