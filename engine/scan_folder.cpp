#include "engine/scan_folder.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/file_name_text.h"
#include "platform/folder_listing.h"
#include "platform/threads.h"

namespace qm {

namespace {

// A run of files of one folder, in walk order: the folder's path as wide text with its
// separator, and the files' names (bytes) back to back. The entries are built from it on the
// thread that owns the list, so that their memory comes from that thread's allocator.
struct FileRun {
    std::wstring folder;
    std::string names;
    std::vector<uint32_t> ends;  // where each name ends in names
};

// The most names in one run, so that the entries of a large folder start coming in early.
constexpr size_t kRunLimit = 1024;

// Walks a tree depth first, in the order the file system delivers each folder's items, and
// hands over its files in runs. Each folder is walked once, whatever path reaches it, which
// ends the descent on a link cycle.
class TreeWalker {
public:
    explicit TreeWalker(std::function<void(FileRun&&)> emit) : m_emit(std::move(emit)) {}

    void walk(std::string root) { scan(root); }

private:
    // path holds the folder and serves as a work area for the paths below it; it is back as it
    // was when this returns.
    void scan(std::string& path) {
        FolderListing listing;
        if (!listing.read(path))
            return;
        const FolderIdentity& id = listing.identity();
        if (!m_visited.emplace(id.device, id.inode).second)
            return;
        const size_t pathLength = path.size();
        const bool addSeparator = path.back() != '/';
        FileRun run;
        run.folder = FileNameToWide(path);
        if (addSeparator)
            run.folder.push_back(L'/');
        for (int i = 0; i < listing.size(); ++i) {
            const std::string_view name = listing.name(i);
            path.resize(pathLength);
            if (addSeparator)
                path.push_back('/');
            path.append(name);
            const FolderItemKind kind = listing.kind(i);
            const bool isFolder =
                kind == FolderItemKind::Folder ||
                ((kind == FolderItemKind::Link || kind == FolderItemKind::Unknown) &&
                 IsFolder(path));
            if (isFolder) {
                // The subfolder's files come in where the walk meets the subfolder.
                flush(run);
                scan(path);
            } else {
                run.names.append(name);
                run.ends.push_back(static_cast<uint32_t>(run.names.size()));
                if (run.ends.size() >= kRunLimit)
                    flush(run);
            }
        }
        path.resize(pathLength);
        flush(run);
    }

    void flush(FileRun& run) {
        if (run.ends.empty())
            return;
        FileRun out;
        out.folder = run.folder;
        out.names.swap(run.names);
        out.ends.swap(run.ends);
        m_emit(std::move(out));
    }

    std::function<void(FileRun&&)> m_emit;
    std::set<std::pair<dev_t, ino_t>> m_visited;
};

// Hands runs from the walking thread to the thread that builds the entries.
class RunQueue {
public:
    void push(FileRun&& run) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runs.push_back(std::move(run));
        m_ready.notify_one();
    }

    void finish() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_ready.notify_one();
    }

    // Waits for runs and moves all that are there into out (which is empty). Returns false
    // once the walk has finished and every run has been taken.
    bool take(std::vector<FileRun>& out) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_runs.empty() || m_finished; });
        if (m_runs.empty())
            return false;
        out.swap(m_runs);
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<FileRun> m_runs;
    bool m_finished = false;
};

void addRun(CAdapterFileList& list, const FileRun& run) {
    uint32_t start = 0;
    for (const uint32_t end : run.ends) {
        const std::string_view name(run.names.data() + start, end - start);
        start = end;
        // The folder part was decoded once; decoding the name alone gives the same text as
        // decoding the whole path, since no byte sequence spans a separator.
        std::wstring path;
        path.reserve(run.folder.size() + name.size());
        path.assign(run.folder);
        AppendFileNameAsWide(name, path);
        list.AddEntry(std::move(path));
    }
}

}  // namespace

bool ScanFolder(CAdapterFileList& list, const std::wstring& folder) {
    std::string root;
    if (!WideToFileName(folder, root) || root.empty())
        return false;
    // "/top/" and "/top" are the same folder; the root keeps its one separator.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    const int before = list.count();
    // Reading folders is mostly the kernel's time. With a second hardware thread the walk runs
    // there, while this thread turns the runs it hands over into entries.
    auto queue = std::make_shared<RunQueue>();
    const bool walkElsewhere =
        HardwareConcurrency() > 1 && StartDetachedThread([queue, root] {
            TreeWalker([&queue](FileRun&& run) { queue->push(std::move(run)); }).walk(root);
            queue->finish();
        });
    if (walkElsewhere) {
        std::vector<FileRun> runs;
        while (queue->take(runs)) {
            for (const FileRun& run : runs)
                addRun(list, run);
            runs.clear();
        }
    } else {
        TreeWalker([&list](FileRun&& run) { addRun(list, run); }).walk(root);
    }
    return list.count() > before;
}

}  // namespace qm
