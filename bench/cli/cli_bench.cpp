// quillmark-cli against its peers: renaming the files of one folder (new names by a replace)
// with `quillmark-cli -x`, with mmv, with perl rename and with a plain renameat2 loop, each run
// as a whole process, in turns over several rounds. Every run renames every file: the replace
// goes from "_a" to "_b" and back on alternate runs. Prints each program's median time, and its
// ratio to the loop as the median of each round's ratio: a slow spell of the machine then
// weighs on both sides of a ratio.
//   qm_cli_bench [--quick]
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/user_folders.h"

extern char** environ;

namespace {

// Runs argv to its end with standard input from inputFile (or /dev/null) and standard output
// to /dev/null; returns the seconds it took, or a negative number when it failed.
double timedRun(const std::vector<std::string>& argv, const std::string& cwd,
                const std::string& inputFile = "/dev/null") {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

bool installed(const char* program) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        if (access((std::string(folder) + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::string fileName(int index, const char* suffix) {
    char name[64];
    std::snprintf(name, sizeof name, "photo_%06d%s.dat", index, suffix);
    return name;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    const int count = quick ? 200 : 100000;
    const int rounds = quick ? 1 : 9;
    const char* base = std::getenv("TMPDIR");
    std::string root =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/qm-cli-bench-XXXXXX";
    if (mkdtemp(root.data()) == nullptr)
        return 1;
    const std::string folder = root + "/files";
    mkdir(folder.c_str(), 0700);
    // The command line's journal goes with the files.
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    // perl rename reads the names from standard input: the list is too long for a command.
    std::map<std::string, std::string> nameLists;
    for (const char* suffix : {"_a", "_b"}) {
        const std::string list = root + "/names" + suffix;
        std::ofstream out(list, std::ios::binary);
        for (int i = 0; i < count; ++i)
            out << fileName(i, suffix) << '\0';
        nameLists[suffix] = list;
    }
    for (int i = 0; i < count; ++i)
        std::ofstream(folder + "/" + fileName(i, "_a"));

    const std::string bin = qm::ExecutableFolder();
    struct Tool {
        std::string name;
        bool available;
        std::vector<double> seconds;  // per round
    };
    std::vector<Tool> tools = {{"loop", true, {}},
                               {"cli", access((bin + "quillmark-cli").c_str(), X_OK) == 0, {}},
                               {"mmv", installed("mmv"), {}},
                               {"perl_rename", installed("rename"), {}}};
    std::string from = "_a";
    std::string to = "_b";
    bool failed = false;
    for (int round = 0; round < rounds && !failed; ++round) {
        // Each round starts with another program, so that none always follows the same one.
        for (size_t k = 0; k < tools.size() && !failed; ++k) {
            Tool& tool = tools[(k + static_cast<size_t>(round)) % tools.size()];
            if (!tool.available)
                continue;
            double seconds = -1;
            if (tool.name == "loop") {
                seconds = timedRun({bin + "qm_rename_loop", folder, from, to}, folder);
            } else if (tool.name == "cli") {
                seconds =
                    timedRun({bin + "quillmark-cli", "-x", "-f", from, "-r", to, folder}, folder);
            } else if (tool.name == "mmv") {
                seconds = timedRun({"mmv", "*" + from + ".dat", "#1" + to + ".dat"}, folder);
            } else {
                seconds = timedRun({"rename", "-0", "s/" + from + "\\.dat$/" + to + ".dat/"},
                                   folder, nameLists[from]);
            }
            if (seconds < 0 ||
                !std::filesystem::exists(folder + "/" + fileName(count - 1, to.c_str()))) {
                std::fprintf(stderr, "%s failed to rename the files\n", tool.name.c_str());
                failed = true;
                break;
            }
            tool.seconds.push_back(seconds);
            std::swap(from, to);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    if (failed)
        return 1;

    const std::string size = quick ? "quick" : "100k";
    for (const Tool& tool : tools) {
        if (!tool.available) {
            std::printf("%s_%s: skipped (not installed)\n", tool.name.c_str(), size.c_str());
            continue;
        }
        std::printf("%s_%s: %.3f s\n", tool.name.c_str(), size.c_str(), median(tool.seconds));
    }
    for (const Tool& tool : tools) {
        if (!tool.available || tool.name == "loop")
            continue;
        std::vector<double> ratios;
        for (size_t round = 0; round < tool.seconds.size(); ++round)
            ratios.push_back(tool.seconds[round] / tools[0].seconds[round]);
        std::printf("%s_vs_loop_%s: %.2f\n", tool.name.c_str(), size.c_str(), median(ratios));
    }
    return 0;
}
