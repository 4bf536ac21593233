// quillmark-cli against its peers: renaming the files of one folder (new names by a replace)
// with `quillmark-cli -x`, with mmv, with perl rename and with a plain renameat2 loop, each run
// as a whole process, in alternated rounds (bench/common/alternated_rounds.h). Every run renames
// every file: the replace goes from "_a" to "_b" and back on alternate runs. Prints each
// program's median time, its ratio to the loop, the A/A figures of the command line and of the
// loop, and the command line's peak resident bytes per file (100,000 files against 10,000).
//   qm_cli_bench [--quick] [--variant NAME=PATH]...
// A variant is another build of quillmark-cli (one without some device, say), measured in the
// same rounds: NAME_vs_cli_100k beside cli_vs_loop_100k_aa tells whether the device pays.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/common/alternated_rounds.h"
#include "platform/user_folders.h"

extern char** environ;

namespace {

using qm::bench::AlternatedRounds;

struct RunResult {
    double seconds = -1;  // negative when the program failed
    double peakBytes = 0;
};

// Runs argv to its end with standard input from inputFile (or /dev/null) and standard output
// to /dev/null; returns the seconds it took and its peak resident memory.
RunResult timedRun(const std::vector<std::string>& argv, const std::string& cwd,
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
    RunResult result;
    if (spawned != 0)
        return result;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.seconds = seconds;
        result.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
    }
    return result;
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

// A folder of count files whose names end in "_a" or "_b", renamed back and forth by every run.
class Batch {
public:
    Batch(const std::string& root, const std::string& tag, int count)
        : m_folder(root + "/" + tag), m_count(count) {
        mkdir(m_folder.c_str(), 0700);
        // perl rename reads the names from standard input: the list is too long for a command.
        for (const char* suffix : {"_a", "_b"}) {
            const std::string list = root + "/" + tag + "-names" + suffix;
            std::ofstream out(list, std::ios::binary);
            for (int i = 0; i < count; ++i)
                out << fileName(i, suffix) << '\0';
            m_nameLists[suffix] = list;
        }
        for (int i = 0; i < count; ++i)
            std::ofstream(m_folder + "/" + fileName(i, "_a"));
    }

    const std::string& folder() const { return m_folder; }
    const std::string& from() const { return m_from; }
    const std::string& to() const { return m_to; }
    const std::string& namesFrom() { return m_nameLists[m_from]; }

    // After a run: whether it renamed every file (the last one stands for them all), and the
    // names of the next run.
    bool renamed() {
        const bool done =
            std::filesystem::exists(m_folder + "/" + fileName(m_count - 1, m_to.c_str()));
        std::swap(m_from, m_to);
        return done;
    }

private:
    std::string m_folder;
    int m_count;
    std::map<std::string, std::string> m_nameLists;
    std::string m_from = "_a";
    std::string m_to = "_b";
};

}  // namespace

int main(int argc, char* argv[]) {
    bool quick = false;
    std::vector<std::pair<std::string, std::string>> variants;  // name, executable
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--variant") == 0 && i + 1 < argc) {
            const std::string given = argv[++i];
            const size_t equals = given.find('=');
            if (equals == std::string::npos || equals == 0)
                return 2;
            variants.emplace_back(given.substr(0, equals), given.substr(equals + 1));
        } else {
            std::fprintf(stderr, "usage: qm_cli_bench [--quick] [--variant NAME=PATH]...\n");
            return 2;
        }
    }
    const int count = quick ? 200 : 100000;
    const int smallCount = count / 10;
    const int rounds = quick ? 1 : 9;
    const char* base = std::getenv("TMPDIR");
    std::string root =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/qm-cli-bench-XXXXXX";
    if (mkdtemp(root.data()) == nullptr)
        return 1;
    // The command line's journal goes with the files.
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    Batch batch(root, "files", count);
    Batch small(root, "small", smallCount);

    const std::string bin = qm::ExecutableFolder();
    const std::string cli = bin + "quillmark-cli";
    std::map<std::string, std::vector<double>> peaks;
    const auto measure = [&](const std::string& name, Batch& files,
                             const std::vector<std::string>& argv, bool namesOnInput = false) {
        const RunResult result =
            timedRun(argv, files.folder(), namesOnInput ? files.namesFrom() : "/dev/null");
        if (!files.renamed() || result.seconds < 0) {
            std::fprintf(stderr, "%s failed to rename the files\n", name.c_str());
            return -1.0;
        }
        peaks[name].push_back(result.peakBytes);
        return result.seconds;
    };
    const auto cliRun = [&](const std::string& name, const std::string& program, Batch& files) {
        return [&, name, program] {
            return measure(name, files,
                           {program, "-x", "-f", files.from(), "-r", files.to(), files.folder()});
        };
    };

    AlternatedRounds measures;
    measures.add("loop", [&] {
        return measure("loop", batch,
                       {bin + "qm_rename_loop", batch.folder(), batch.from(), batch.to()});
    });
    measures.add("loop_again", [&] {
        return measure("loop_again", batch,
                       {bin + "qm_rename_loop", batch.folder(), batch.from(), batch.to()});
    });
    const bool haveCli = access(cli.c_str(), X_OK) == 0;
    if (haveCli) {
        measures.add("cli", cliRun("cli", cli, batch));
        measures.add("cli_again", cliRun("cli_again", cli, batch));
        measures.add("cli_small", cliRun("cli_small", cli, small));
        for (const auto& [name, program] : variants) {
            measures.add(name, cliRun(name, program, batch));
            measures.add(name + "_small", cliRun(name + "_small", program, small));
        }
    }
    const bool haveMmv = installed("mmv");
    if (haveMmv) {
        measures.add("mmv", [&] {
            return measure("mmv", batch,
                           {"mmv", "*" + batch.from() + ".dat", "#1" + batch.to() + ".dat"});
        });
    }
    const bool havePerl = installed("rename");
    if (havePerl) {
        measures.add("perl_rename", [&] {
            return measure(
                "perl_rename", batch,
                {"rename", "-0", "s/" + batch.from() + "\\.dat$/" + batch.to() + ".dat/"}, true);
        });
    }
    const bool ran = measures.run(rounds);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    if (!ran)
        return 1;

    const std::string size = quick ? "quick" : "100k";
    const auto seconds = [&](const std::string& name, bool available) {
        if (available)
            qm::bench::PrintFigure(name + "_" + size, measures.median(name), "s");
        else
            std::printf("%s_%s: skipped (not installed)\n", name.c_str(), size.c_str());
    };
    seconds("loop", true);
    seconds("cli", haveCli);
    seconds("mmv", haveMmv);
    seconds("perl_rename", havePerl);
    qm::bench::PrintRatio("loop_" + size + "_aa", measures.ratio("loop_again", "loop"));
    if (haveCli)
        qm::bench::PrintComparison(measures, "cli_vs_loop_" + size, "cli", "cli_again", "loop");
    if (haveMmv)
        qm::bench::PrintRatio("mmv_vs_loop_" + size, measures.ratio("mmv", "loop"));
    if (havePerl)
        qm::bench::PrintRatio("perl_rename_vs_loop_" + size, measures.ratio("perl_rename", "loop"));
    // Peak resident bytes per file: what the larger batch needs beyond the smaller, per file
    // more, so that the program and its libraries drop out.
    const auto perFile = [&](const std::string& large, const std::string& smaller) {
        std::vector<double> bytes;
        const std::vector<double>& top = peaks[large];
        const std::vector<double>& bottom = peaks[smaller];
        for (size_t r = 0; r < top.size() && r < bottom.size(); ++r)
            bytes.push_back((top[r] - bottom[r]) / (count - smallCount));
        return qm::bench::MedianOf(bytes);
    };
    if (haveCli) {
        qm::bench::PrintFigure("cli_peak_" + size, qm::bench::MedianOf(peaks["cli"]) / 1e6, "MB");
        qm::bench::PrintFigure("cli_peak_bytes_per_file_" + size, perFile("cli", "cli_small"),
                               "bytes");
        for (const auto& [name, program] : variants) {
            // The A/A beside it is the command line's own: cli_again against cli.
            qm::bench::PrintRatio(name + "_vs_cli_" + size, measures.ratio(name, "cli"));
            qm::bench::PrintRatio(name + "_vs_cli_" + size + "_aa",
                                  measures.ratio("cli_again", "cli"));
            qm::bench::PrintFigure(name + "_peak_bytes_per_file_" + size,
                                   perFile(name, name + "_small"), "bytes");
        }
    }
    return 0;
}
