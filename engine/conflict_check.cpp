#include "engine/conflict_check.h"

#include <algorithm>

#include "engine/two_threads.h"
#include "platform/folder_listing.h"

namespace qm {

namespace {

// Move-assigning a fresh value frees the old one's buffer, which clear() would keep.
template <typename T>
void handBack(T& member) {
    member = T();
}

}  // namespace

ConflictCheck::ConflictCheck(FileListData& data) : m_data(data) {}
ConflictCheck::~ConflictCheck() = default;

const FileSystemKind& ConflictCheck::kindOf(size_t entry) const {
    return m_data.folders[folderOf(entry)].kind;
}

void ConflictCheck::invalidateListings() {
    for (EntryFolder& folder : m_data.folders)
        folder.listed = false;
    m_offered.clear();
    m_diskText.clear();
    m_diskStarts.assign(1, 0);
    m_diskFolders.clear();
    m_diskHashes.clear();
    m_diskInodes.clear();
    m_disk.clear(0);
}

void ConflictCheck::release() {
    m_checked = false;
    m_sourcesValid = false;
    // The folder records stay (one per folder, with the kind their file system was asked for),
    // unlisted; what grows with the entries and the listed names goes.
    for (EntryFolder& folder : m_data.folders)
        folder.listed = false;
    handBack(m_sourceHashes);
    handBack(m_sourceKeys);
    handBack(m_sources);
    handBack(m_diskText);
    handBack(m_diskStarts);
    m_diskStarts.push_back(0);
    handBack(m_diskFolders);
    handBack(m_diskHashes);
    handBack(m_diskInodes);
    handBack(m_disk);
    handBack(m_offered);
    handBack(m_targetHashes);
    handBack(m_targetKeys);
    handBack(m_holders);
    for (KeyTable& table : m_targetTables)
        handBack(table);
}

bool ConflictCheck::listedIdentity(size_t entry, uint64_t& device, uint64_t& inode) const {
    if (!m_checked || entry >= m_data.entries.size() || entry >= m_sourceHashes.size())
        return false;
    const uint32_t folder = folderOf(entry);
    const EntryFolder& record = m_data.folders[folder];
    if (!record.listed || !record.inodesExact || record.kind.caseInsensitive)
        return false;
    const std::string_view name = sourceKey(entry);
    const uint32_t found = m_disk.find(m_sourceHashes[entry], [&](uint32_t other) {
        return m_diskFolders[other] == folder && diskName(other) == name;
    });
    if (found == KeyTable::kNone)
        return false;
    device = record.device;
    inode = m_diskInodes[found];
    return true;
}

std::string_view ConflictCheck::targetKey(size_t entry) const {
    if (m_data.folders[folderOf(entry)].byBytes)
        return m_data.plainTargetOf(m_data.entries[entry]);
    return m_targetKeys[entry];
}

std::string_view ConflictCheck::sourceKey(size_t entry) const {
    if (m_data.folders[folderOf(entry)].kind.caseInsensitive)
        return m_sourceKeys[entry];
    return m_data.nameOf(m_data.entries[entry]);
}

void ConflictCheck::gatherSources() {
    const std::vector<FileEntry>& entries = m_data.entries;
    const size_t count = entries.size();
    m_sourceHashes.resize(count);
    // Keys of their own only for entries in folders that ignore case: sized at the first.
    m_sourceKeys.clear();
    m_sources.clear(count);
    m_usedFolders.clear();
    std::vector<bool> used(m_data.folders.size(), false);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t folder = entries[i].folder;
        EntryFolder& record = m_data.folders[folder];
        if (!used[folder]) {
            used[folder] = true;
            m_usedFolders.push_back(folder);
            if (!record.kindKnown) {
                record.kind = FileSystemKindOf(record.path);
                record.kindKnown = true;
                record.byBytes = !record.kind.windowsNames && !record.kind.caseInsensitive;
            }
        }
        if (record.kind.caseInsensitive) {
            m_sourceKeys.resize(count);
            m_sourceKeys[i].assign(m_data.nameOf(entries[i]));
            m_lower.apply(m_sourceKeys[i], m_scratch);
        }
        const std::string_view key = sourceKey(i);
        m_sourceHashes[i] = HashBytes(key, folder);
        m_sources.insert(
            m_sourceHashes[i], static_cast<uint32_t>(i),
            [&](uint32_t other) { return folderOf(other) == folder && sourceKey(other) == key; },
            [&](uint32_t other) { return m_sourceHashes[other]; });
    }
    m_sourcesValid = true;
}

void ConflictCheck::offerListings(std::vector<ListedFolder>&& listed) {
    for (ListedFolder& folder : listed)
        m_offered.insert_or_assign(std::move(folder.path), std::move(folder.listing));
}

void ConflictCheck::listFolder(uint32_t folder) {
    EntryFolder& record = m_data.folders[folder];
    record.listed = true;
    if (const auto offered = m_offered.find(record.path); offered != m_offered.end()) {
        const FolderListing listing = std::move(offered->second);
        m_offered.erase(offered);
        addListing(folder, listing);
        return;
    }
    FolderListing listing;
    if (!listing.read(record.path))
        return;
    addListing(folder, listing);
}

void ConflictCheck::addListing(uint32_t folder, const FolderListing& listing) {
    EntryFolder& record = m_data.folders[folder];
    record.inodesExact = listing.inodesExact();
    record.device = static_cast<uint64_t>(listing.identity().device);
    const auto count = static_cast<size_t>(listing.size());
    m_diskStarts.reserve(m_diskStarts.size() + count);
    m_diskFolders.reserve(m_diskFolders.size() + count);
    m_diskHashes.reserve(m_diskHashes.size() + count);
    m_diskInodes.reserve(m_diskInodes.size() + count);
    const auto hashOf = [&](uint32_t other) { return m_diskHashes[other]; };
    m_diskText.reserve(m_diskText.size() + listing.nameBytes());
    std::string lowered;
    for (int i = 0; i < listing.size(); ++i) {
        // The name goes straight to the end of the listed text; a spelling that turns out to
        // be listed already is taken back.
        const size_t start = m_diskText.size();
        if (record.kind.caseInsensitive) {
            lowered.assign(listing.name(i));
            m_lower.apply(lowered, m_scratch);
            m_diskText.append(lowered);
        } else {
            m_diskText.append(listing.name(i));
        }
        const std::string_view name = std::string_view(m_diskText).substr(start);
        const uint64_t hash = HashBytes(name, folder);
        // A folder that tells case apart never lists one name twice.
        if (record.kind.caseInsensitive && m_disk.find(hash, [&](uint32_t other) {
                return m_diskFolders[other] == folder && diskName(other) == name;
            }) != KeyTable::kNone) {
            m_diskText.resize(start);
            continue;  // another spelling of a name already listed, in a folder ignoring case
        }
        const auto index = static_cast<uint32_t>(m_diskFolders.size());
        m_diskStarts.push_back(static_cast<uint32_t>(m_diskText.size()));
        m_diskFolders.push_back(folder);
        m_diskHashes.push_back(hash);
        m_diskInodes.push_back(listing.inode(i));
        m_disk.insert(
            hash, index, [](uint32_t) { return false; }, hashOf);
    }
}

void ConflictCheck::judgeRange(size_t begin, size_t end) {
    std::vector<FileEntry>& entries = m_data.entries;
    for (size_t i = begin; i < end; ++i) {
        FileEntry& entry = entries[i];
        EntryState state = entry.state;
        m_targetHashes[i] = kNoTarget;
        if (!IsPreviewState(state))
            continue;
        const uint32_t folder = entry.folder;
        const EntryFolder& record = m_data.folders[folder];
        const EntryNames names = NamesOf(m_data, entry);
        uint64_t hash = kNoTarget;
        if (record.byBytes) {
            const std::string_view target = m_data.plainTargetOf(entry);
            state = CheckPosixTarget(names, target, record.kind.nameMax);
            if (state == EntryState::Pending) {
                hash = HashBytes(target, folder);
                // The current name hashes alike when the target is the current name.
                if (hash == m_sourceHashes[i] && target == names.current)
                    state = EntryState::Unchanged;
            }
        } else {
            std::string& key = m_targetKeys[i];
            state = BuildTargetName(names, record.kind, key);
            if (state == EntryState::Pending) {
                if (record.kind.caseInsensitive) {
                    thread_local std::string scratch;
                    m_lower.apply(key, scratch);
                }
                hash = HashBytes(key, folder);
            }
        }
        entry.state = state;
        if (state == EntryState::Pending)
            m_targetHashes[i] = hash;
    }
}

void ConflictCheck::lookUp(size_t part, size_t parts) {
    std::vector<FileEntry>& entries = m_data.entries;
    const size_t count = entries.size();
    KeyTable& targets = m_targetTables[part];
    targets.clear(parts == 1 ? count : count / 2);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t hash = m_targetHashes[i];
        if (hash == kNoTarget || (parts == 2 && ((hash >> 31) & 1) != part))
            continue;
        const uint32_t folder = folderOf(i);
        const std::string_view key = targetKey(i);
        const uint32_t other = targets.insert(
            hash, static_cast<uint32_t>(i),
            [&](uint32_t j) { return folderOf(j) == folder && targetKey(j) == key; },
            [&](uint32_t j) { return m_targetHashes[j]; });
        if (other != KeyTable::kNone) {
            // Both are this part's: no other thread reads or writes their states now.
            entries[i].state = EntryState::ConflictDuplicate;
            entries[other].state = EntryState::ConflictDuplicate;
        }
        uint32_t holder = m_sources.find(
            hash, [&](uint32_t j) { return folderOf(j) == folder && key == sourceKey(j); });
        if (holder == KeyTable::kNone && m_disk.find(hash, [&](uint32_t j) {
                return m_diskFolders[j] == folder && key == diskName(j);
            }) != KeyTable::kNone)
            holder = kOnDisk;
        m_holders[i] = holder;
    }
}

int ConflictCheck::check() {
    begin();
    // Each entry's target and whether the file system takes it, then the look-ups: apart from
    // the slow kinds' case mapping, which reads only the mapper, the entries share nothing
    // until the parts meet.
    const size_t count = m_data.entries.size();
    PartsMeeting meeting;
    RunInTwoParts(count >= m_splitFrom, [&](size_t part, size_t parts) {
        judgeRange(count * part / parts, count * (part + 1) / parts);
        meeting.arriveAndWait(parts);
        lookUp(part, parts);
    });
    return finish();
}

void ConflictCheck::begin() {
    const size_t count = m_data.entries.size();
    m_checked = true;
    if (!m_sourcesValid || m_sourceHashes.size() != count)
        gatherSources();
    // Every folder a target can be in is listed before the look-ups, which only read.
    for (const uint32_t folder : m_usedFolders) {
        if (!m_data.folders[folder].listed)
            listFolder(folder);
    }
    m_targetHashes.resize(count);
    // Whole target texts only where some folder's targets are not judged as written.
    const bool wholeTargets =
        std::any_of(m_usedFolders.begin(), m_usedFolders.end(),
                    [this](uint32_t folder) { return !m_data.folders[folder].byBytes; });
    if (wholeTargets)
        m_targetKeys.resize(count);
    else
        handBack(m_targetKeys);
    m_holders.resize(count);
}

int ConflictCheck::finish() {
    std::vector<FileEntry>& entries = m_data.entries;
    const size_t count = entries.size();
    // waiter[j]: the mover that takes the path of entry j.
    std::vector<uint32_t> waiter(count, KeyTable::kNone);
    // Targets held by a file: one that moves away makes room, any other is in the way.
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].state != EntryState::Pending)
            continue;
        const uint32_t holder = m_holders[i];
        if (holder == i || holder == KeyTable::kNone)
            continue;  // (the same file in another spelling)
        if (holder != kOnDisk && entries[holder].state == EntryState::Pending)
            waiter[holder] = static_cast<uint32_t>(i);
        else
            entries[i].state = EntryState::ConflictExists;
    }
    // A move that waits for a file that stays cannot happen either, nor those waiting on it.
    int conflicts = 0;
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].state == EntryState::Pending)
            continue;
        for (uint32_t k = waiter[i];
             k != KeyTable::kNone && entries[k].state == EntryState::Pending; k = waiter[k])
            entries[k].state = EntryState::ConflictExists;
    }
    for (const FileEntry& entry : entries)
        conflicts += IsConflict(entry.state) ? 1 : 0;
    return conflicts;
}

}  // namespace qm
