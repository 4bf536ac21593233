#pragma once

#include <string>
#include <vector>

namespace qm {

/// The program from start to exit code, after InitAppInfo has run: the single-instance check,
/// crash capture, the window kit and the resource set, the product constants, the start-up
/// update check and its offer, the main window and the message loop, then the shutdown.
/// programPath is argv[0]; paths are the files and folders of the command line (see
/// ReadStartArguments), added to the window, or handed to the instance already running.
int RunQuillmark(char* programPath, const std::vector<std::string>& paths = {});

/// The whole of the quillmark executable's main: its arguments read (--help, --version and
/// bad options end here), InitAppInfo, then RunQuillmark. The start-up tests' driver runs the
/// same, so that it starts exactly as the program does.
int QuillmarkMain(int argc, char* argv[]);

}  // namespace qm
