#include "engine/scan_folder.h"

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/collation.h"
#include "engine/two_threads.h"
#include "platform/file_name_text.h"
#include "platform/folder_listing.h"
#include "platform/threads.h"

namespace qm {

namespace {

// A run of files of one folder, in walk order: which of the scan's folders it came from, the
// folder's path as bytes with its separator, and the files' names (bytes) back to back.
// The entries are built from it on the thread that owns the list, so that their memory comes
// from that thread's allocator.
struct FileRun {
    int root = 0;
    std::string folder;
    std::string names;
    std::vector<uint32_t> ends;  // where each name ends in names
    size_t filesToCome = 0;      // this run's files and those of its folder's later runs
};

// The most names in one run, so that the entries of a large folder start coming in early.
constexpr size_t kRunLimit = 1024;

// Walks a tree depth first and hands over its files in runs: in each folder the subfolders
// first, then the files, both in natural order or as listed. Only the root may be reached
// through a link; links below it are never followed. Each folder is walked once (a bind
// mount can make a cycle). stop is asked before each folder.
class TreeWalker {
public:
    // keep, when given, takes each folder's listing once the walk is done with it.
    TreeWalker(std::function<void(FileRun&&)> emit, std::function<bool()> stop,
               std::function<void(ListedFolder&&)> keep, ScanOrder order)
        : m_emit(std::move(emit)),
          m_stop(std::move(stop)),
          m_keep(std::move(keep)),
          m_order(order) {}

    void walk(int root, std::string path) {
        m_root = root;
        scan(path, true);
    }

    const ScanSkips& skips() const { return m_skips; }

private:
    // path holds the folder and serves as a work area for the paths below it; it is back as it
    // was when this returns.
    void scan(std::string& path, bool isRoot) {
        if (m_stop())
            return;
        FolderListing listing;
        // A subfolder is opened without following a link, so that one put in its place after
        // its parent was listed does not lead the walk out of the tree.
        if (!listing.read(path, isRoot)) {
            // Refused as a link (ELOOP, or ENOTDIR with O_DIRECTORY) or unreadable.
            if (!isRoot && (listing.error() == ELOOP || listing.error() == ENOTDIR) &&
                ItemKindOf(path) == FolderItemKind::Link)
                ++m_skips.linkedFolders;
            else
                ++m_skips.unreadableFolders;
            return;
        }
        const FolderIdentity& id = listing.identity();
        if (!m_visited.emplace(id.device, id.inode).second)
            return;
        const size_t pathLength = path.size();
        const bool addSeparator = path.back() != '/';
        const auto pathOf = [&](int item) -> std::string& {
            path.resize(pathLength);
            if (addSeparator)
                path.push_back('/');
            path.append(listing.name(item));
            return path;
        };

        std::vector<int> folders;
        std::vector<int> files;
        for (int i = 0; i < listing.size(); ++i) {
            FolderItemKind kind = listing.kind(i);
            if (kind == FolderItemKind::Unknown)
                kind = ItemKindOf(pathOf(i));
            if (kind == FolderItemKind::Link && IsFolder(pathOf(i))) {
                ++m_skips.linkedFolders;
                continue;
            }
            (kind == FolderItemKind::Folder ? folders : files).push_back(i);
        }
        if (m_order == ScanOrder::Natural) {
            sortNaturally(listing, folders);
            sortNaturally(listing, files);
        }

        for (const int folder : folders)
            scan(pathOf(folder), false);
        path.resize(pathLength);

        FileRun run;
        run.root = m_root;
        run.folder = path;
        if (addSeparator)
            run.folder.push_back('/');
        run.filesToCome = files.size();
        for (const int file : files) {
            run.names.append(listing.name(file));
            run.ends.push_back(static_cast<uint32_t>(run.names.size()));
            if (run.ends.size() >= kRunLimit)
                flush(run);
        }
        flush(run);
        if (m_keep)
            m_keep({std::move(run.folder), std::move(listing)});
    }

    // Orders items as a file manager shows them, in the user's collation (NameCollation). A
    // folder of 100,000 files takes some 1.7 million comparisons: a large one is sorted in two
    // halves on two threads, then merged.
    static void sortNaturally(const FolderListing& listing, std::vector<int>& items) {
        std::vector<std::string_view> names;
        names.reserve(items.size());
        for (const int item : items)
            names.push_back(listing.name(item));
        const CollatedNames collated(NameCollation::ForUser(), std::move(names));
        std::vector<uint32_t> order(items.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<uint32_t>(i);
        const auto natural = [&collated](uint32_t a, uint32_t b) { return collated.less(a, b); };
        constexpr size_t kWorthASecondThread = 16384;
        const auto middle = order.begin() + static_cast<std::ptrdiff_t>(order.size() / 2);
        bool split = false;
        RunInTwoParts(order.size() >= kWorthASecondThread, [&](size_t part, size_t parts) {
            if (part == 0)
                split = parts == 2;
            if (parts == 1)
                std::sort(order.begin(), order.end(), natural);
            else
                std::sort(part == 0 ? order.begin() : middle, part == 0 ? middle : order.end(),
                          natural);
        });
        if (split)
            std::inplace_merge(order.begin(), middle, order.end(), natural);
        std::vector<int> sorted(items.size());
        for (size_t i = 0; i < order.size(); ++i)
            sorted[i] = items[order[i]];
        items.swap(sorted);
    }

    void flush(FileRun& run) {
        if (run.ends.empty())
            return;
        FileRun out;
        out.root = run.root;
        out.folder = run.folder;
        out.names.swap(run.names);
        out.ends.swap(run.ends);
        out.filesToCome = run.filesToCome;
        run.filesToCome -= out.ends.size();
        m_emit(std::move(out));
    }

    std::function<void(FileRun&&)> m_emit;
    std::function<bool()> m_stop;
    std::function<void(ListedFolder&&)> m_keep;
    ScanOrder m_order;
    ScanSkips m_skips;
    int m_root = 0;
    std::set<std::pair<dev_t, ino_t>> m_visited;
};

// The folder as file-name bytes without trailing separators ("/top/" and "/top" are the same
// folder; the root keeps its one separator). False when it cannot name a folder.
bool rootPath(const std::wstring& folder, std::string& root) {
    if (!WideToFileName(folder, root) || root.empty())
        return false;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return true;
}

void addRun(FileBatch& batch, FileRun&& run) {
    FileBatch::Run& added = batch.runs.emplace_back();
    added.folder = std::move(run.folder);
    added.names = std::move(run.names);
    added.ends = std::move(run.ends);
}

}  // namespace

// What the worker and the owner share. The worker holds it as long as it runs, so the scan
// object may go first.
struct FolderScan::Shared {
    std::vector<std::wstring> folders;
    std::atomic<bool> cancelled{false};
    std::atomic<int> found{0};

    std::mutex mutex;  // guards everything below
    std::condition_variable ready;
    std::function<void()> wake;
    std::vector<FileRun> runs;
    bool keepListings = false;
    ScanOrder order = ScanOrder::Natural;
    ScanSkips skips;
    std::vector<ListedFolder> listings;
    bool wakePending = false;  // wake was called and the owner has not taken the runs since
    bool finished = false;

    // On the worker.
    void push(FileRun&& run) {
        if (cancelled.load())
            return;
        found.fetch_add(static_cast<int>(run.ends.size()));
        std::lock_guard<std::mutex> lock(mutex);
        runs.push_back(std::move(run));
        ready.notify_one();
        if (wake && !wakePending) {
            wakePending = true;
            wake();
        }
    }

    void walk() {
        for (size_t i = 0; i < folders.size() && !cancelled.load(); ++i) {
            std::string root;
            if (!rootPath(folders[i], root))
                continue;
            std::function<void(ListedFolder &&)> keep;
            if (keepListings) {
                keep = [this](ListedFolder&& listed) {
                    std::lock_guard<std::mutex> lock(mutex);
                    listings.push_back(std::move(listed));
                };
            }
            TreeWalker walker([this](FileRun&& run) { push(std::move(run)); },
                              [this] { return cancelled.load(); }, std::move(keep), order);
            walker.walk(static_cast<int>(i), std::move(root));
            std::lock_guard<std::mutex> lock(mutex);
            skips += walker.skips();
        }
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ready.notify_one();
        if (wake)
            wake();
    }
};

FolderScan::FolderScan(std::vector<std::wstring> folders, std::function<void()> wake)
    : m_shared(std::make_shared<Shared>()), m_entries(folders.size()) {
    m_shared->folders = std::move(folders);
    m_shared->wake = std::move(wake);
}

FolderScan::~FolderScan() {
    Cancel();
}

void FolderScan::KeepListings() {
    m_shared->keepListings = true;
}

void FolderScan::SetOrder(ScanOrder order) {
    m_shared->order = order;
}

ScanSkips FolderScan::skips() const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->skips;
}

std::vector<ListedFolder> FolderScan::TakeListings() {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return std::move(m_shared->listings);
}

bool FolderScan::Start() {
    std::shared_ptr<Shared> shared = m_shared;
    return StartDetachedThread([shared] { shared->walk(); });
}

void FolderScan::Walk() {
    m_shared->walk();
}

void FolderScan::Cancel() {
    m_shared->cancelled = true;
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->wake = nullptr;
    m_shared->runs.clear();
    m_shared->listings.clear();
}

bool FolderScan::cancelled() const {
    return m_shared->cancelled.load();
}

int FolderScan::foundCount() const {
    return m_shared->found.load();
}

FolderScan::Progress FolderScan::TakeFound(size_t maxRuns) {
    std::vector<FileRun> runs;
    Progress progress = Progress::Waiting;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        std::vector<FileRun>& ready = m_shared->runs;
        if (ready.size() <= maxRuns) {
            runs.swap(ready);
            m_shared->wakePending = false;
            progress = m_shared->finished ? Progress::Finished : Progress::Waiting;
        } else {
            const auto split = ready.begin() + static_cast<std::ptrdiff_t>(maxRuns);
            runs.assign(std::make_move_iterator(ready.begin()), std::make_move_iterator(split));
            ready.erase(ready.begin(), split);
            progress = Progress::More;
        }
    }
    if (!cancelled()) {
        for (FileRun& run : runs)
            addRun(m_entries[static_cast<size_t>(run.root)], std::move(run));
    }
    return progress;
}

void FolderScan::WaitForFound() {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->ready.wait(lock, [this] { return !m_shared->runs.empty() || m_shared->finished; });
}

FileBatch FolderScan::TakeFolderEntries(int index) {
    if (index < 0 || index >= folderCount())
        return {};
    return std::move(m_entries[static_cast<size_t>(index)]);
}

bool ScanFolder(CAdapterFileList& list, const std::wstring& folder, ScanOrder order,
                ScanSkips* skips) {
    FolderScan scan({folder}, nullptr);
    scan.SetOrder(order);
    // What the walk read serves the conflict check that follows.
    scan.KeepListings();
    // Reading folders is mostly the kernel's time. With a second hardware thread the walk runs
    // there, while this thread turns the runs it hands over into entries.
    if (HardwareConcurrency() > 1 && scan.Start()) {
        do {
            scan.WaitForFound();
        } while (scan.TakeFound() != FolderScan::Progress::Finished);
    } else {
        scan.Walk();
        scan.TakeFound();
    }
    if (skips != nullptr)
        *skips += scan.skips();
    FileBatch entries = scan.TakeFolderEntries(0);
    if (entries.runs.empty())
        return false;
    list.AppendEntries(std::move(entries));
    list.OfferFolderListings(scan.TakeListings());
    return true;
}

}  // namespace qm
