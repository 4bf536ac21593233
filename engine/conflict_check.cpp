#include "engine/conflict_check.h"

#include <algorithm>

#include "engine/two_threads.h"
#include "platform/file_name_text.h"
#include "platform/folder_listing.h"

namespace qm {

namespace {

// How far ahead the passes ask for the memory of a later entry, so that its cache misses
// overlap with the work on this one.
constexpr size_t kAhead = 8;
// The tables are further from the processor than the texts: ask earlier.
constexpr size_t kAheadInTables = 32;

void prefetchTexts(const FileEntry& entry) {
    __builtin_prefetch(entry.newName.data());
    __builtin_prefetch(entry.oldName.data());
    __builtin_prefetch(entry.newExt.data());
    __builtin_prefetch(entry.oldExt.data());
}

}  // namespace

ConflictCheck::ConflictCheck() = default;
ConflictCheck::~ConflictCheck() = default;

const FileSystemKind& ConflictCheck::kindOf(size_t entry) const {
    return m_folders[m_entryFolder[entry]].kind;
}

void ConflictCheck::invalidateListings() {
    for (Folder& folder : m_folders)
        folder.listed = false;
    m_offered.clear();
    m_diskText.clear();
    m_diskStarts.assign(1, 0);
    m_diskFolders.clear();
    m_diskHashes.clear();
    m_diskInodes.clear();
    m_disk.clear(0);
    fillPresent();
}

namespace {

// Move-assigning a fresh value frees the old one's buffer, which clear() would keep.
template <typename T>
void handBack(T& member) {
    member = T();
}

}  // namespace

void ConflictCheck::release() {
    m_checked = nullptr;
    m_sourcesValid = false;
    // The folder records stay (one per folder, with the kind their file system was asked for),
    // unlisted; what grows with the entries and the listed names goes.
    for (Folder& folder : m_folders)
        folder.listed = false;
    handBack(m_entryFolder);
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
    handBack(m_states);
    handBack(m_targetHashes);
    handBack(m_targetKeys);
    handBack(m_holders);
    handBack(m_waiter);
    for (PartLists& judged : m_toLookUp) {
        for (std::vector<uint32_t>& list : judged.byHash)
            handBack(list);
    }
    for (KeyTable& table : m_targetTables)
        handBack(table);
    fillPresent();
}

bool ConflictCheck::listedIdentity(size_t entry, uint64_t& device, uint64_t& inode) const {
    if (m_checked == nullptr || entry >= m_checked->size() || entry >= m_entryFolder.size())
        return false;
    const uint32_t folder = m_entryFolder[entry];
    const Folder& record = m_folders[folder];
    if (!record.listed || !record.inodesExact || record.kind.caseInsensitive)
        return false;
    const std::wstring_view name = sourceKey(*m_checked, entry);
    const uint32_t found = m_disk.find(m_sourceHashes[entry], [&](uint32_t other) {
        return m_diskFolders[other] == folder && diskName(other) == name;
    });
    if (found == KeyTable::kNone)
        return false;
    device = record.device;
    inode = m_diskInodes[found];
    return true;
}

void ConflictCheck::prefetchIdentity(size_t entry, int stage) const {
    if (entry >= m_sourceHashes.size())
        return;
    const uint64_t hash = m_sourceHashes[entry];
    if (stage == 0) {
        m_disk.prefetch(hash);
        return;
    }
    // The first listed name under the hash's tag: nearly always the one sought.
    const uint32_t found = m_disk.find(hash, [](uint32_t) { return true; });
    if (found == KeyTable::kNone)
        return;
    if (stage == 1) {
        __builtin_prefetch(&m_diskStarts[found]);
        __builtin_prefetch(&m_diskFolders[found]);
    } else {
        __builtin_prefetch(m_diskText.data() + m_diskStarts[found]);
    }
}

void ConflictCheck::fillPresent() {
    const size_t names = m_sourceHashes.size() + m_diskHashes.size();
    m_present.clear(names + names / 2);
    for (const uint64_t hash : m_sourceHashes)
        m_present.add(hash);
    for (const uint64_t hash : m_diskHashes)
        m_present.add(hash);
}

TargetPieces ConflictCheck::targetKey(const std::vector<FileEntry>& entries, size_t entry) const {
    if (m_folders[m_entryFolder[entry]].byPieces)
        return PiecesOf(entries[entry]);
    return {m_targetKeys[entry], {}};
}

std::wstring_view ConflictCheck::sourceKey(const std::vector<FileEntry>& entries,
                                           size_t entry) const {
    if (m_folders[m_entryFolder[entry]].kind.caseInsensitive)
        return m_sourceKeys[entry];
    return CurrentName(entries[entry]);
}

void ConflictCheck::gatherSources(const std::vector<FileEntry>& entries) {
    const size_t count = entries.size();
    m_entryFolder.resize(count);
    m_sourceHashes.resize(count);
    // Keys of their own only for entries in folders that ignore case: sized at the first.
    m_sourceKeys.clear();
    m_sources.clear(count);
    m_usedFolders.clear();
    std::vector<bool> used(m_folders.size(), false);
    const std::wstring* previous = nullptr;
    uint32_t folder = 0;
    for (size_t i = 0; i < count; ++i) {
        const FileEntry& entry = entries[i];
        // Files of one folder mostly follow each other.
        if (previous == nullptr || *previous != entry.folder) {
            auto [it, added] =
                m_folderIndex.emplace(entry.folder, static_cast<uint32_t>(m_folders.size()));
            if (added) {
                Folder& record = m_folders.emplace_back();
                record.path = entry.folder;
                std::string bytes;
                if (WideToFileName(entry.folder, bytes))
                    record.kind = FileSystemKindOf(bytes);
                record.byPieces = !record.kind.windowsNames && !record.kind.caseInsensitive;
            }
            folder = it->second;
            previous = &entry.folder;
            used.resize(m_folders.size(), false);
            if (!used[folder]) {
                used[folder] = true;
                m_usedFolders.push_back(folder);
            }
        }
        m_entryFolder[i] = folder;
        if (m_folders[folder].kind.caseInsensitive) {
            m_sourceKeys.resize(count);
            m_sourceKeys[i].assign(CurrentName(entry));
            m_lower.apply(m_sourceKeys[i]);
        }
        const std::wstring_view key = sourceKey(entries, i);
        m_sourceHashes[i] = HashText(key, folder);
        m_sources.insert(
            m_sourceHashes[i], static_cast<uint32_t>(i),
            [&](uint32_t other) {
                return m_entryFolder[other] == folder && sourceKey(entries, other) == key;
            },
            [&](uint32_t other) { return m_sourceHashes[other]; });
    }
    fillPresent();
    m_sourcesValid = true;
}

void ConflictCheck::offerListings(std::vector<ListedFolder>&& listed) {
    for (ListedFolder& folder : listed)
        m_offered.insert_or_assign(std::move(folder.path), std::move(folder.listing));
}

void ConflictCheck::listFolder(uint32_t folder) {
    Folder& record = m_folders[folder];
    record.listed = true;
    if (const auto offered = m_offered.find(record.path); offered != m_offered.end()) {
        const FolderListing listing = std::move(offered->second);
        m_offered.erase(offered);
        addListing(folder, listing);
        return;
    }
    std::string bytes;
    FolderListing listing;
    if (!WideToFileName(record.path, bytes) || !listing.read(bytes))
        return;
    addListing(folder, listing);
}

void ConflictCheck::addListing(uint32_t folder, const FolderListing& listing) {
    Folder& record = m_folders[folder];
    record.inodesExact = listing.inodesExact();
    record.device = static_cast<uint64_t>(listing.identity().device);
    const auto count = static_cast<size_t>(listing.size());
    m_diskStarts.reserve(m_diskStarts.size() + count);
    m_diskFolders.reserve(m_diskFolders.size() + count);
    m_diskHashes.reserve(m_diskHashes.size() + count);
    m_diskInodes.reserve(m_diskInodes.size() + count);
    const auto hashOf = [&](uint32_t other) { return m_diskHashes[other]; };
    m_disk.reserve(count, hashOf);
    // A byte decodes to one character at most: the text grows once, not by doubling.
    m_diskText.reserve(m_diskText.size() + listing.nameBytes());
    std::wstring lowered;
    for (int i = 0; i < listing.size(); ++i) {
        // The name goes straight to the end of the listed text; a spelling that turns out to
        // be listed already is taken back.
        const size_t start = m_diskText.size();
        if (record.kind.caseInsensitive) {
            lowered = FileNameToWide(listing.name(i));
            m_lower.apply(lowered);
            m_diskText.append(lowered);
        } else {
            AppendFileNameAsWide(listing.name(i), m_diskText);
        }
        const std::wstring_view name = std::wstring_view(m_diskText).substr(start);
        const uint64_t hash = HashText(name, folder);
        // A folder that tells case apart never lists one name twice.
        if (record.kind.caseInsensitive && m_disk.find(hash, [&](uint32_t other) {
                return m_diskFolders[other] == folder && diskName(other) == name;
            }) != KeyTable::kNone) {
            m_diskText.resize(start);
            continue;  // another spelling of a name already listed, in a folder ignoring case
        }
        const auto index = static_cast<uint32_t>(m_diskFolders.size());
        m_diskStarts.push_back(m_diskText.size());
        m_diskFolders.push_back(folder);
        m_diskHashes.push_back(hash);
        m_diskInodes.push_back(listing.inode(i));
        m_present.add(hash);
        m_disk.insert(
            hash, index, [](uint32_t) { return false; }, hashOf);
    }
    if (m_present.full())
        fillPresent();
}

void ConflictCheck::judgeRange(std::vector<FileEntry>& entries, size_t begin, size_t end,
                               size_t part) {
    for (size_t i = begin; i < end; ++i) {
        if (i + kAhead < end)
            prefetchTexts(entries[i + kAhead]);
        FileEntry& entry = entries[i];
        EntryState state = entry.state;
        if (IsPreviewState(state)) {
            const uint32_t folder = m_entryFolder[i];
            const Folder& record = m_folders[folder];
            if (record.byPieces) {
                TargetPieces pieces;
                state = CheckPosixTarget(entry, record.kind.nameMax, pieces);
                if (state == EntryState::Pending) {
                    TextHasher hasher(folder);
                    hasher.add(pieces.name);
                    hasher.add(pieces.ext);
                    const uint64_t hash = hasher.finish();
                    // The current name hashes alike when the target is the current name.
                    if (hash == m_sourceHashes[i] && pieces == CurrentName(entry))
                        state = EntryState::Unchanged;
                    m_targetHashes[i] = hash;
                }
            } else {
                std::wstring& key = m_targetKeys[i];
                state = BuildTargetName(entry, record.kind, key);
                if (state == EntryState::Pending) {
                    if (record.kind.caseInsensitive)
                        m_lower.apply(key);
                    m_targetHashes[i] = HashText(key, folder);
                }
            }
            entry.state = state;
            if (state == EntryState::Pending)
                m_toLookUp[part].byHash[(m_targetHashes[i] >> 31) & 1].push_back(
                    static_cast<uint32_t>(i));
        }
        m_states[i] = state;
    }
}

void ConflictCheck::setState(std::vector<FileEntry>& entries, size_t entry, EntryState state) {
    m_states[entry] = state;
    entries[entry].state = state;
}

void ConflictCheck::lookUp(const std::vector<FileEntry>& entries, size_t part, size_t parts) {
    // This part's entries: those of its hash, or all of them when there is one part.
    const std::vector<uint32_t>* lists[4];
    size_t listCount = 0;
    size_t total = 0;
    for (size_t judged = 0; judged < 2; ++judged) {
        for (size_t hashPart = 0; hashPart < 2; ++hashPart) {
            if (parts == 1 || hashPart == part) {
                lists[listCount++] = &m_toLookUp[judged].byHash[hashPart];
                total += m_toLookUp[judged].byHash[hashPart].size();
            }
        }
    }
    KeyTable& targets = m_targetTables[part];
    targets.clear(total);
    for (size_t l = 0; l < listCount; ++l) {
        const std::vector<uint32_t>& list = *lists[l];
        for (size_t k = 0; k < list.size(); ++k) {
            if (k + kAheadInTables < list.size()) {
                const uint64_t later = m_targetHashes[list[k + kAheadInTables]];
                targets.prefetch(later);
                m_present.prefetch(later);
            }
            const uint32_t i = list[k];
            const uint32_t folder = m_entryFolder[i];
            const uint64_t hash = m_targetHashes[i];
            // The texts are compared only where hashes meet.
            const auto sameTarget = [&](uint32_t j) {
                return m_entryFolder[j] == folder && targetKey(entries, j) == targetKey(entries, i);
            };
            const uint32_t other =
                targets.insert(hash, i, sameTarget, [&](uint32_t j) { return m_targetHashes[j]; });
            if (other != KeyTable::kNone) {
                // Both are this part's: no other thread reads or writes their states now.
                m_states[i] = EntryState::ConflictDuplicate;
                m_states[other] = EntryState::ConflictDuplicate;
            }
            uint32_t holder = KeyTable::kNone;
            if (m_present.mayHold(hash)) {
                holder = m_sources.find(hash, [&](uint32_t j) {
                    return m_entryFolder[j] == folder &&
                           targetKey(entries, i) == sourceKey(entries, j);
                });
                if (holder == KeyTable::kNone && m_disk.find(hash, [&](uint32_t j) {
                        return m_diskFolders[j] == folder && targetKey(entries, i) == diskName(j);
                    }) != KeyTable::kNone)
                    holder = kOnDisk;
            }
            m_holders[i] = holder;
        }
    }
}

int ConflictCheck::check(std::vector<FileEntry>& entries) {
    begin(entries);
    // Each entry's target and whether the file system takes it, then the look-ups: apart from
    // the slow kinds' case mapping, which reads only the mapper, the entries share nothing
    // until the parts meet.
    const size_t count = entries.size();
    PartsMeeting meeting;
    RunInTwoParts(count >= m_splitFrom, [&](size_t part, size_t parts) {
        judgeRange(entries, count * part / parts, count * (part + 1) / parts, part);
        meeting.arriveAndWait(parts);
        lookUp(entries, part, parts);
    });
    return finish(entries);
}

void ConflictCheck::begin(std::vector<FileEntry>& entries) {
    const size_t count = entries.size();
    m_checked = &entries;
    if (!m_sourcesValid || m_entryFolder.size() != count)
        gatherSources(entries);
    // Every folder a target can be in is listed before the look-ups, which only read.
    for (const uint32_t folder : m_usedFolders) {
        if (!m_folders[folder].listed)
            listFolder(folder);
    }
    m_states.resize(count);
    m_targetHashes.resize(count);
    // Whole target texts only where some folder's targets are not judged by pieces.
    const bool wholeTargets =
        std::any_of(m_usedFolders.begin(), m_usedFolders.end(),
                    [this](uint32_t folder) { return !m_folders[folder].byPieces; });
    if (wholeTargets)
        m_targetKeys.resize(count);
    else
        m_targetKeys.clear();
    m_holders.resize(count);
    m_waiter.assign(count, -1);
    for (PartLists& judged : m_toLookUp) {
        for (std::vector<uint32_t>& list : judged.byHash) {
            list.clear();
            list.reserve(count / 2);
        }
    }
}

int ConflictCheck::finish(std::vector<FileEntry>& entries) {
    const size_t count = entries.size();
    // Targets held by a file: one that moves away makes room, any other is in the way.
    for (size_t i = 0; i < count; ++i) {
        if (m_states[i] == EntryState::ConflictDuplicate)
            entries[i].state = EntryState::ConflictDuplicate;
        if (m_states[i] != EntryState::Pending)
            continue;
        const uint32_t holder = m_holders[i];
        if (holder == i || holder == KeyTable::kNone)
            continue;  // (the same file in another spelling)
        if (holder != kOnDisk && m_states[holder] == EntryState::Pending)
            m_waiter[holder] = static_cast<int>(i);
        else
            setState(entries, i, EntryState::ConflictExists);
    }
    // A move that waits for a file that stays cannot happen either, nor those waiting on it.
    int conflicts = 0;
    for (size_t i = 0; i < count; ++i) {
        if (m_states[i] == EntryState::Pending)
            continue;
        for (int k = m_waiter[i]; k >= 0 && m_states[static_cast<size_t>(k)] == EntryState::Pending;
             k = m_waiter[static_cast<size_t>(k)])
            setState(entries, static_cast<size_t>(k), EntryState::ConflictExists);
    }
    for (const EntryState state : m_states)
        conflicts += IsConflict(state) ? 1 : 0;
    return conflicts;
}

}  // namespace qm
