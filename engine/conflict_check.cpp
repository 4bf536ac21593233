#include "engine/conflict_check.h"

#include "engine/target_path.h"
#include "platform/file_name_text.h"
#include "platform/folder_listing.h"

namespace qm {

ConflictCheck::ConflictCheck() = default;
ConflictCheck::~ConflictCheck() = default;

const FileSystemKind& ConflictCheck::kindOf(size_t entry) const {
    return m_folders[m_entryFolder[entry]].kind;
}

void ConflictCheck::invalidateListings() {
    for (Folder& folder : m_folders)
        folder.listed = false;
    m_diskNames.clear();
    m_diskFolders.clear();
    m_disk.clear(0);
}

const std::wstring& ConflictCheck::keyText(uint32_t folder, const std::wstring& name,
                                           std::wstring& scratch) const {
    if (!m_folders[folder].kind.caseInsensitive)
        return name;
    scratch.assign(name);
    m_lower.apply(scratch);
    return scratch;
}

void ConflictCheck::gatherSources(const std::vector<FileEntry>& entries) {
    const size_t count = entries.size();
    m_entryFolder.resize(count);
    m_sourceKeys.resize(count);
    m_sources.clear(count);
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
            }
            folder = it->second;
            previous = &entry.folder;
        }
        m_entryFolder[i] = folder;
        m_sourceKeys[i].assign(CurrentName(entry));
        if (m_folders[folder].kind.caseInsensitive)
            m_lower.apply(m_sourceKeys[i]);
        const std::wstring& key = m_sourceKeys[i];
        m_sources.insert(HashText(key.data(), key.size(), folder), static_cast<uint32_t>(i),
                         [&](uint32_t other) {
                             return m_entryFolder[other] == folder && m_sourceKeys[other] == key;
                         });
    }
    m_sourcesValid = true;
}

void ConflictCheck::listFolder(uint32_t folder) {
    Folder& record = m_folders[folder];
    record.listed = true;
    std::string bytes;
    FolderListing listing;
    if (!WideToFileName(record.path, bytes) || !listing.read(bytes))
        return;
    for (int i = 0; i < listing.size(); ++i) {
        std::wstring name = FileNameToWide(listing.name(i));
        if (record.kind.caseInsensitive)
            m_lower.apply(name);
        const auto index = static_cast<uint32_t>(m_diskNames.size());
        const uint64_t hash = HashText(name.data(), name.size(), folder);
        m_diskNames.push_back(std::move(name));
        m_diskFolders.push_back(folder);
        m_disk.insert(hash, index, [&](uint32_t other) {
            return m_diskFolders[other] == folder && m_diskNames[other] == m_diskNames[index];
        });
    }
}

int ConflictCheck::check(std::vector<FileEntry>& entries) {
    const size_t count = entries.size();
    if (!m_sourcesValid || m_entryFolder.size() != count)
        gatherSources(entries);
    m_targets.resize(count);
    m_targetKeys.resize(count);
    m_targetHashes.resize(count);
    m_waiter.assign(count, -1);
    m_targetTable.clear(count);

    // Targets, names the file system refuses, and targets shared by two entries.
    for (size_t i = 0; i < count; ++i) {
        FileEntry& entry = entries[i];
        if (!IsPreviewState(entry.state))
            continue;
        const uint32_t folder = m_entryFolder[i];
        const Folder& record = m_folders[folder];
        entry.state = BuildTargetName(entry, record.kind, m_targets[i]);
        if (entry.state != EntryState::Pending)
            continue;
        if (!record.listed)
            listFolder(folder);
        const std::wstring* key = &m_targets[i];
        if (record.kind.caseInsensitive) {
            m_targetKeys[i].assign(m_targets[i]);
            m_lower.apply(m_targetKeys[i]);
            key = &m_targetKeys[i];
        }
        const uint64_t hash = HashText(key->data(), key->size(), folder);
        m_targetHashes[i] = hash;
        const uint32_t other =
            m_targetTable.insert(hash, static_cast<uint32_t>(i), [&](uint32_t j) {
                return m_entryFolder[j] == folder &&
                       (record.kind.caseInsensitive ? m_targetKeys[j] : m_targets[j]) == *key;
            });
        if (other != KeyTable::kNone) {
            entry.state = EntryState::ConflictDuplicate;
            entries[other].state = EntryState::ConflictDuplicate;
        }
    }
    // Targets held by a file: one that moves away makes room, any other is in the way.
    for (size_t i = 0; i < count; ++i) {
        FileEntry& entry = entries[i];
        if (entry.state != EntryState::Pending)
            continue;
        const uint32_t folder = m_entryFolder[i];
        const std::wstring& key =
            m_folders[folder].kind.caseInsensitive ? m_targetKeys[i] : m_targets[i];
        const uint64_t hash = m_targetHashes[i];
        const uint32_t holder = m_sources.find(
            hash, [&](uint32_t j) { return m_entryFolder[j] == folder && m_sourceKeys[j] == key; });
        if (holder == i)
            continue;  // the same file in another spelling
        if (holder != KeyTable::kNone) {
            if (entries[holder].state == EntryState::Pending)
                m_waiter[holder] = static_cast<int>(i);
            else
                entry.state = EntryState::ConflictExists;
            continue;
        }
        const uint32_t onDisk = m_disk.find(
            hash, [&](uint32_t j) { return m_diskFolders[j] == folder && m_diskNames[j] == key; });
        if (onDisk != KeyTable::kNone)
            entry.state = EntryState::ConflictExists;
    }
    // A move that waits for a file that stays cannot happen either, nor those waiting on it.
    int conflicts = 0;
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].state == EntryState::Pending)
            continue;
        for (int k = m_waiter[i];
             k >= 0 && entries[static_cast<size_t>(k)].state == EntryState::Pending;
             k = m_waiter[static_cast<size_t>(k)])
            entries[static_cast<size_t>(k)].state = EntryState::ConflictExists;
    }
    for (const FileEntry& entry : entries)
        conflicts += IsConflict(entry.state) ? 1 : 0;
    return conflicts;
}

}  // namespace qm
