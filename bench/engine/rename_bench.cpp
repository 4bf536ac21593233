// A rename run over real files in one folder against a plain single-threaded loop of
// renameat2 calls over the same files.

#include <string>
#include <vector>

#include "bench/engine/bench_support.h"
#include "bench/engine/rename_loop.h"
#include "engine/adapter_file_list.h"
#include "engine/headless_host.h"

namespace qm::bench {

namespace {

double engineRun(const std::string& folder, const char* from, const char* to, int files) {
    CAdapterFileList list;
    HeadlessHost host(list);
    listForRun(host, folder, from, to, files);
    return timedRun(host, files);
}

}  // namespace

void RunRenameBench(const Sizes& sizes) {
    const int files = sizes.renameFiles;
    const std::string folder = MakeBenchFolder("rename");
    createFiles(folder, "a_", files);
    // Alternating rounds over the same files, each renaming them onward.
    std::vector<double> loop, run;
    loop.push_back(plainLoop(folder, "a_", "b_", files));
    run.push_back(engineRun(folder, "b_", "c_", files));
    loop.push_back(plainLoop(folder, "c_", "d_", files));
    run.push_back(engineRun(folder, "d_", "e_", files));
    const std::string size = sizeLabel(files);
    CAdapterFileList probe;
    printValue("rename_workers", probe.workerCount(), "threads");
    printValue("rename_run_" + size, std::min(run[0], run[1]), "ms");
    printValue("rename_loop_" + size, std::min(loop[0], loop[1]), "ms");
    printRatio("rename_run_vs_loop_" + size, std::min(run[0], run[1]) / std::min(loop[0], loop[1]));
    RemoveBenchFolder(folder);
}

}  // namespace qm::bench
