#include "engine/file_facts.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <system_error>

#include "engine/audio_tags.h"
#include "engine/photo_data.h"
#include "platform/threads.h"

namespace qm {

namespace {

// Reads wait on the disk as much as on the processor: a few more workers than hardware
// threads keep both busy.
size_t workerCountFor(size_t files) {
    const size_t hardware = static_cast<size_t>(std::max(1, HardwareConcurrency()));
    return std::min(files, std::clamp<size_t>(hardware * 2, 2, 16));
}

void readModified(const std::string& path, FileFacts& facts) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return;
    const time_t seconds = status.st_mtim.tv_sec;
    struct tm local {};
    if (localtime_r(&seconds, &local) == nullptr)
        return;
    facts.modified = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
    facts.hasModified = true;
}

}  // namespace

FileFactsCache::FileFactsCache() = default;

FileFactsCache::~FileFactsCache() {
    endRead();
}

std::string FileFactsCache::keyOf(uint32_t folder, std::string_view name) {
    std::string key(reinterpret_cast<const char*>(&folder), sizeof folder);
    key.append(name);
    return key;
}

FileFactsCache::Record* FileFactsCache::recordFor(const FileListData& data,
                                                  const FileEntry& entry) {
    const std::string_view name = data.nameOf(entry);
    Record*& found = m_byPath[keyOf(entry.folder, name)];
    if (found == nullptr) {
        Record& record = m_records.emplace_back();
        record.folder = entry.folder;
        record.name.assign(name);
        found = &record;
    }
    return found;
}

void FileFactsCache::prepare(const FileListData& data, uint8_t parts) {
    const size_t count = data.entries.size();
    if (count == 0) {
        // The list was emptied: what is being read is no one's any more.
        cancel();
        m_recordOf.clear();
        return;
    }
    m_recordOf.resize(count, nullptr);
    bool uncovered = false;
    for (size_t i = 0; i < count; ++i) {
        const FileEntry& entry = data.entries[i];
        Record*& record = m_recordOf[i];
        // The list may have been sorted, thinned or renamed since the last preview: an entry
        // whose record is not its file's looks its file up.
        if (record == nullptr || record->folder != entry.folder ||
            record->name != data.nameOf(entry))
            record = recordFor(data, entry);
        const uint8_t have = record->parts.load(std::memory_order_acquire) | record->queued;
        uncovered |= (have & parts) != parts;
    }
    if (!uncovered || m_held)
        return;
    // The read under way misses some: it gives way to one of everything still missing (what
    // it has finished stays).
    endRead();
    Job job;
    for (size_t i = 0; i < count; ++i) {
        Record* record = m_recordOf[i];
        const uint8_t missing =
            static_cast<uint8_t>(parts & ~record->parts.load(std::memory_order_acquire));
        if (missing == 0 || record->queued != 0)
            continue;
        record->queued = missing;
        job.records.push_back(record);
        job.paths.push_back(data.folders[record->folder].path + record->name);
        job.parts.push_back(missing);
    }
    startRead(std::move(job));
}

void FileFactsCache::startRead(Job&& job) {
    m_job = std::move(job);
    ++m_reads;
    m_next = 0;
    m_done = 0;
    m_cancel = false;
    const size_t workers = workerCountFor(m_job.records.size());
    m_workersLeft = static_cast<int>(workers);
    if (m_job.parts.size() > 0 &&
        (std::find_if(m_job.parts.begin(), m_job.parts.end(),
                      [](uint8_t p) { return (p & kFactPhoto) != 0; }) != m_job.parts.end()))
        PreparePhotoReads();
    for (size_t i = 0; i < workers; ++i) {
        try {
            m_workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            --m_workersLeft;
        }
    }
    // Not a thread to be had: the read happens here, as the command line would wait for it.
    if (m_workers.empty() && !m_job.records.empty()) {
        ++m_workersLeft;
        work();
    }
}

void FileFactsCache::work() {
    const size_t total = m_job.records.size();
    for (;;) {
        if (m_cancel.load(std::memory_order_relaxed))
            break;
        const size_t i = m_next.fetch_add(1);
        if (i >= total)
            break;
        if (m_readHook)
            m_readHook(i);
        if (m_cancel.load(std::memory_order_relaxed))
            break;
        Record& record = *m_job.records[i];
        const uint8_t parts = m_job.parts[i];
        const std::string& path = m_job.paths[i];
        if ((parts & kFactStat) != 0)
            readModified(path, record.facts);
        if ((parts & kFactPhoto) != 0)
            ReadPhotoData(path, record.facts);
        if ((parts & kFactAudio) != 0)
            ReadAudioTags(path, record.facts);
        record.parts.fetch_or(parts, std::memory_order_release);
        m_done.fetch_add(1, std::memory_order_release);
    }
    m_workersLeft.fetch_sub(1, std::memory_order_release);
}

std::vector<int64_t> FileFactsCache::takenKeys(const FileListData& data) {
    prepare(data, kFactStat | kFactPhoto);
    wait();
    const auto key = [](const WallTime& t) {
        return ((((int64_t{t.year} * 100 + t.month) * 100 + t.day) * 100 + t.hour) * 100 +
                t.minute) *
                   100 +
               t.second;
    };
    std::vector<int64_t> keys(data.entries.size(), 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        uint8_t parts = 0;
        const FileFacts* facts = factsOf(i, parts);
        if (facts->hasTaken)
            keys[i] = key(facts->taken);
        else if (facts->hasModified)
            keys[i] = key(facts->modified);
    }
    return keys;
}

void FileFactsCache::cancel() {
    m_cancel = true;
    // What was not read is read again by the next preview that needs it.
    for (Record* record : m_job.records)
        record->queued = 0;
}

void FileFactsCache::wait() {
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    for (Record* record : m_job.records)
        record->queued = 0;
}

void FileFactsCache::endRead() {
    cancel();
    wait();
    m_job = Job();
}

void FileFactsCache::forget(const FileListData& data, size_t begin, size_t end) {
    for (size_t i = begin; i < end && i < data.entries.size(); ++i) {
        const FileEntry& entry = data.entries[i];
        const auto found = m_byPath.find(keyOf(entry.folder, data.nameOf(entry)));
        if (found == m_byPath.end())
            continue;
        // The record stays where a worker or an entry may still point at it, but its file no
        // longer finds it: the next preview makes it a new one.
        found->second->folder = UINT32_MAX;
        m_byPath.erase(found);
    }
}

void FileFactsCache::forgetAll() {
    endRead();
    m_recordOf.clear();
    m_byPath.clear();
    m_records.clear();
}

FileFactsCache::Progress FileFactsCache::progress() const {
    Progress progress;
    progress.total = static_cast<int>(m_job.records.size());
    progress.done = m_done.load(std::memory_order_acquire);
    progress.reads = m_reads;
    progress.running = m_workersLeft.load(std::memory_order_acquire) > 0 &&
                       !m_cancel.load(std::memory_order_relaxed);
    return progress;
}

}  // namespace qm
