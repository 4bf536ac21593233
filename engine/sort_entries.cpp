// Sorting the list by one of its columns or by what the file system tells of each file.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "engine/adapter_file_list.h"
#include "engine/collation.h"
#include "engine/file_facts.h"

namespace qm {

namespace {

// What a sort by time or size needs of each file, read once per sort from the file system (the
// list keeps no such field: most lists are never sorted so). A file that cannot be read has no
// value and comes last in either direction.
struct SortFacts {
    bool known = false;
    int64_t value = 0;  // nanoseconds since the epoch, or bytes
};

SortFacts sortFactsOf(const std::string& path, CAdapterFileList::SortKey key) {
    struct stat info {};
    // A link is shown with what it points to, as a file manager shows it; a dangling one with
    // its own.
    if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0)
        return {};
    if (key == CAdapterFileList::SortKey::Size)
        return {true, static_cast<int64_t>(info.st_size)};
    return {true, static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

bool CAdapterFileList::SortEntries(SortKey key, bool descending) {
    if (busy())
        return false;
    std::vector<FileEntry>& entries = m_data.entries;
    // Names (with their extensions; "." is none) and folders prepared once for the user's
    // collation, rather than once per comparison.
    std::vector<std::string> joined(entries.size());
    std::vector<std::string_view> names(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileEntry& entry = entries[i];
        joined[i].assign(m_data.stemOf(entry));
        if (entry.extLength != 0)
            joined[i].append(m_data.extOf(entry));
        names[i] = joined[i];
    }
    std::vector<std::string_view> folderPaths(m_data.folders.size());
    for (size_t f = 0; f < folderPaths.size(); ++f)
        folderPaths[f] = m_data.folders[f].path;
    const NameCollation& collation = NameCollation::ForUser();
    const CollatedNames byName(collation, std::move(names));
    const CollatedNames byFolder(collation, std::move(folderPaths));
    std::vector<SortFacts> facts;
    if (key == SortKey::Mtime || key == SortKey::Size) {
        facts.resize(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            facts[i] = sortFactsOf(m_data.pathOf(entries[i]), key);
    } else if (key == SortKey::Taken) {
        // Shooting order across cameras: the number sorts as the dates do; 0 is a file whose
        // date could not be read at all.
        const std::vector<int64_t> keys = fileFacts().takenKeys(m_data);
        facts.resize(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            facts[i] = {keys[i] != 0, keys[i]};
    }
    const auto compare = [&](uint32_t a, uint32_t b) {
        const uint32_t folderA = entries[a].folder;
        const uint32_t folderB = entries[b].folder;
        if (!facts.empty() && facts[a].known != facts[b].known)
            return facts[a].known;
        int order = 0;
        if (!facts.empty() && facts[a].value != facts[b].value)
            order = facts[a].value < facts[b].value ? -1 : 1;
        if (order == 0 && key == SortKey::Folder && folderA != folderB)
            order = byFolder.compare(folderA, folderB);
        if (order == 0)
            order = byName.compare(a, b);
        if (order == 0 && folderA != folderB)
            order = byFolder.compare(folderA, folderB);
        return descending ? order > 0 : order < 0;
    };
    std::vector<uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so that entries equal in every key (the same path listed twice in the middle of
    // an add) keep their order.
    std::stable_sort(order.begin(), order.end(), compare);

    std::vector<FileEntry> sorted;
    sorted.reserve(entries.size());
    for (const uint32_t from : order)
        sorted.push_back(entries[from]);
    entries.swap(sorted);
    // The check keeps per position what it gathered of each entry (its current name); judged
    // against the old order, a file would seem to hold another's target.
    m_conflicts.invalidateSources();
    return true;
}

}  // namespace qm
