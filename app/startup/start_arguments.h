#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm {

/// The command line of the program: quillmark [PATH...], -h/--help and -v/--version.
struct StartArguments {
    /// The paths to add, made absolute against the folder the program was started in (the
    /// program later changes its working folder), as bytes: a name that is not UTF-8 stays
    /// intact.
    std::vector<std::string> paths;
};

/// Reads argv with QCommandLineParser, before any application object exists, so that --help
/// and --version work without a display. Returns an exit code when the program should end
/// at once: 0 after printing the help or the version, 2 after a usage error (printed on
/// standard error).
std::optional<int> ReadStartArguments(int argc, char* argv[], StartArguments& arguments);

}  // namespace qm
