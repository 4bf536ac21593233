// Benchmarks of the rename engine. Prints one figure per line, "name: value unit", and each
// comparison with a baseline measured in the same run as "name: ratio".
//
//   qm_engine_bench            full sizes (10k / 100k / 1M entries, 100k real files)
//   qm_engine_bench --quick    tiny sizes, for the test suite (also QM_BENCH_QUICK=1)
//   qm_engine_bench list preview steps duplicates scan rename permutation journal tokens
//                              only the groups named

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "bench/common/alternated_rounds.h"
#include "bench/engine/bench_support.h"

namespace qm::bench {

std::string MakeBenchFolder(const char* tag) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/qm-bench-" + tag + "-XXXXXX";
    require(mkdtemp(pattern.data()) != nullptr, "temporary folder created");
    return pattern;
}

void RemoveBenchFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace qm::bench

int main(int argc, char** argv) {
    using namespace qm::bench;
    bool quick = std::getenv("QM_BENCH_QUICK") != nullptr;
    std::vector<std::string> groups;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            groups.emplace_back(argv[i]);
    }
    const auto wanted = [&groups](const char* group) {
        return groups.empty() || std::find(groups.begin(), groups.end(), group) != groups.end();
    };
    const Sizes sizes =
        quick ? Sizes{{1000}, {1000}, 200, 4, 50, 1} : Sizes{{10000, 100000, 1000000},
                                                             {10000, 100000, 1000000},
                                                             100000,
                                                             100,
                                                             1000,
                                                             kLeastRounds};
    if (wanted("list"))
        RunListBench(sizes);
    if (wanted("preview"))
        RunPreviewBench(sizes);
    if (wanted("steps"))
        RunStepsBench(sizes);
    if (wanted("duplicates"))
        RunDuplicatesBench(sizes);
    if (wanted("scan"))
        RunScanBench(sizes);
    if (wanted("rename"))
        RunRenameBench(sizes);
    if (wanted("journal"))
        RunJournalBench(sizes);
    if (wanted("permutation"))
        RunPermutationBench(sizes);
    if (wanted("tokens"))
        RunTokensBench(sizes);
    return 0;
}
