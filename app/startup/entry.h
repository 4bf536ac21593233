#pragma once

namespace qm {

/// The program from start to exit code, after InitAppInfo has run: the single-instance check,
/// crash capture, the window kit and the resource set, the product constants, the start-up
/// update check and its offer, the main window and the message loop, then the shutdown.
/// programPath is argv[0]; every other argument is ignored, since the program takes none.
int RunQuillmark(char* programPath);

}  // namespace qm
