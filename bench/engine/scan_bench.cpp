// ScanFolder over a tree of real files against plain readdir walks of the same tree: one that
// takes each folder's items as they come, and one that orders them as the scan did before the
// user's collation (subfolders first, then files, each in code-point natural order).

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/common/alternated_rounds.h"
#include "bench/engine/bench_support.h"
#include "engine/adapter_file_list.h"
#include "engine/collation.h"
#include "engine/natural_order.h"
#include "engine/scan_folder.h"
#include "platform/file_name_text.h"
#include "platform/utf8.h"

namespace qm::bench {

namespace {

// The baseline: every file path below folder, depth first, as bytes.
void readdirWalk(const std::string& folder, std::vector<std::string>& paths) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* item = readdir(dir)) {
        const char* name = item->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        std::string path = folder + "/" + name;
        if (item->d_type == DT_DIR)
            readdirWalk(path, paths);
        else
            paths.push_back(std::move(path));
    }
    closedir(dir);
}

// The sorted baseline: every file path below folder in the scan's order, as bytes.
void naturalWalk(const std::string& folder, std::vector<std::string>& paths) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    while (const dirent* item = readdir(dir)) {
        const char* name = item->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        (item->d_type == DT_DIR ? folders : files).emplace_back(name);
    }
    closedir(dir);
    const auto natural = [](const std::string& a, const std::string& b) {
        return NaturalLess(a, b);
    };
    std::sort(folders.begin(), folders.end(), natural);
    std::sort(files.begin(), files.end(), natural);
    for (const std::string& name : folders)
        naturalWalk(folder + "/" + name, paths);
    for (const std::string& name : files)
        paths.push_back(folder + "/" + name);
}

}  // namespace

namespace {

// A tree of scanFolders folders of scanFilesPerFolder empty files, named by nameOf(i).
template <typename NameOf>
std::string makeTree(const Sizes& sizes, const char* tag, NameOf nameOf) {
    const std::string root = MakeBenchFolder(tag);
    for (int f = 0; f < sizes.scanFolders; ++f) {
        const std::string folder = root + "/folder_" + std::to_string(f);
        mkdir(folder.c_str(), 0755);
        for (int i = 0; i < sizes.scanFilesPerFolder; ++i) {
            const std::string file = folder + "/" + nameOf(i);
            const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            require(fd >= 0, "file created");
            close(fd);
        }
    }
    return root;
}

// Alternated rounds of the scan (in the user's collation, NameCollation::ForUser) against the
// plain and the naturally sorted walks of root. Prints the scan's figures against the sorted
// walk as sortedName; with printAll also the cold figures and those against the plain walk.
void measureScan(const Sizes& sizes, const std::string& root, const std::string& sortedName,
                 bool printAll) {
    const int total = sizes.scanFolders * sizes.scanFilesPerFolder;
    const auto walkOnce = [&] {
        std::vector<std::string> paths;
        const double ms = timeMs([&] { readdirWalk(root, paths); });
        require(static_cast<int>(paths.size()) == total, "walk found every file");
        return ms;
    };
    std::string lastSorted;
    const auto sortedWalkOnce = [&] {
        std::vector<std::string> paths;
        const double ms = timeMs([&] { naturalWalk(root, paths); });
        require(static_cast<int>(paths.size()) == total, "sorted walk found every file");
        lastSorted = paths.back();
        return ms;
    };
    const auto scanOnce = [&] {
        CAdapterFileList list;
        const double ms = timeMs([&] { ScanFolder(list, FileNameToWide(root)); });
        require(list.count() == total, "scan found every file");
        return ms;
    };
    const std::string size =
        std::to_string(sizes.scanFolders) + "x" + std::to_string(sizes.scanFilesPerFolder);
    // Cold: the entries' memory is touched for the first time, which on some virtual machines
    // costs more than building the entries. The folders themselves are cached already.
    walkOnce();
    const double coldWalk = walkOnce();
    sortedWalkOnce();
    double coldScan = 0;
    {
        CAdapterFileList list;
        coldScan = timeMs([&] { ScanFolder(list, FileNameToWide(root)); });
        require(list.count() == total, "scan found every file");
        if (NameCollation::ForUser().byCodePoint())
            require(list.pathOf(total - 1) == lastSorted, "scan and sorted walk end alike");
    }
    if (printAll) {
        printValue("scan_folder_cold_" + size, coldScan, "ms");
        printValue("readdir_walk_cold_" + size, coldWalk, "ms");
        printRatio("scan_folder_vs_walk_cold_" + size, coldScan / coldWalk);
    }
    // Warm: freed memory stays with the process, as in a session that has held a list before,
    // so the rounds measure the work itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    scanOnce();
    AlternatedRounds rounds;
    rounds.add("walk", walkOnce);
    rounds.add("sorted_walk", sortedWalkOnce);
    rounds.add("scan", scanOnce);
    rounds.add("scan_again", scanOnce);
    require(rounds.run(sizes.rounds), "every round scanned the folders");
    if (printAll) {
        printValue("scan_folder_" + size, rounds.median("scan"), "ms");
        printValue("readdir_walk_" + size, rounds.median("walk"), "ms");
        PrintComparison(rounds, "scan_folder_vs_walk_" + size, "scan", "scan_again", "walk");
        printValue("natural_order_walk_" + size, rounds.median("sorted_walk"), "ms");
    }
    PrintComparison(rounds, sortedName + size, "scan", "scan_again", "sorted_walk");
}

}  // namespace

// The scan's natural order in the C locale (code points, as before the user's collation), in
// en_US.UTF-8 (ICU's order by sort keys) and, on Chinese names, in zh_CN.UTF-8
// (ICU's pinyin order by sort keys), each against the walk sorted by code points.
void RunScanBench(const Sizes& sizes) {
    const std::string latin =
        makeTree(sizes, "scan", [](int i) { return "DSC_" + std::to_string(10000 + i) + ".jpg"; });
    NameCollation::SetUserLocale("C");
    measureScan(sizes, latin, "scan_natural_order_vs_walk_", true);
    NameCollation::SetUserLocale("en_US.UTF-8");
    measureScan(sizes, latin, "scan_natural_order_en_US_vs_walk_", false);
    RemoveBenchFolder(latin);
    const std::string chinese = makeTree(sizes, "scan-zh", [](int i) {
        std::string name;
        for (const int k : {i, i / 7 + 3})
            AppendUtf8(static_cast<char32_t>(0x4E00 + (k * 7919) % 20000), name);
        return name + "_" + std::to_string(i % 100) + ".jpg";
    });
    NameCollation::SetUserLocale("zh_CN.UTF-8");
    measureScan(sizes, chinese, "scan_zh_order_vs_walk_", false);
    RemoveBenchFolder(chinese);
    NameCollation::SetUserLocale(NameCollation::UserCollateLocale());
}

}  // namespace qm::bench
