#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/file_entry.h"
#include "engine/template_tokens.h"

namespace qm {

// The values the template's tokens read from files (modified time, photo data, audio tags),
// kept beside a list's entries: read once per file when a token first needs them, on worker
// threads, and kept until the file is added again or the list is refreshed. A list whose
// template has no such token never makes one.
//
// Threads: every member is called on the main thread. The workers write only the facts of the
// records they read, and publish them through each record's parts flags; the preview reads
// facts only after their flags.
class FileFactsCache {
public:
    FileFactsCache();
    ~FileFactsCache();
    FileFactsCache(const FileFactsCache&) = delete;
    FileFactsCache& operator=(const FileFactsCache&) = delete;

    // Makes the record of every entry of data ready for a preview that needs parts (FactPart
    // bits), and starts a read of those the records lack. The previous read goes on where it
    // covers what is needed, and is otherwise replaced.
    void prepare(const FileListData& data, uint8_t parts);

    // The facts of entries[index] after prepare, and the parts of them that are read so far.
    const FileFacts* factsOf(size_t index, uint8_t& partsRead) const {
        const Record* record = m_recordOf[index];
        partsRead = record->parts.load(std::memory_order_acquire);
        return &record->facts;
    }

    // Stops the read under way: the files being read are finished, no other starts.
    void cancel();
    // Cancels, and keeps the previews that follow from starting a read until resume() (the
    // window's Esc: the user's next change of the rules reads the rest).
    void hold() {
        cancel();
        m_held = true;
    }
    void resume() { m_held = false; }
    // Waits until the read under way has ended (the command line, tests).
    void wait();
    // Whether a read was started that wait() has not seen end.
    bool reading() const { return !m_workers.empty(); }
    // Forgets what was read of the files of entries [begin, end) of data: the next preview
    // reads them again (they have been added again).
    void forget(const FileListData& data, size_t begin, size_t end);
    // Forgets everything read (a refresh of the list).
    void forgetAll();

    // The date taken of every entry of data, in its order, as a number that sorts as the
    // dates do (YYYYMMDDhhmmss): EXIF's date taken, else the modified time, else 0. Reads what
    // the cache lacks and waits for it: the key of an order by date taken.
    std::vector<int64_t> takenKeys(const FileListData& data);

    struct Progress {
        int done = 0;   // files of the current read that are finished
        int total = 0;  // files it reads
        bool running = false;
        // Reads started so far: a read that began and ended between two looks still shows.
        uint64_t reads = 0;
    };
    Progress progress() const;

    // Called by a worker before it reads each file, with the file's place in the read: a test
    // holds the read at its gate. Set before the read starts.
    void setReadHook(std::function<void(size_t)> hook) { m_readHook = std::move(hook); }

private:
    struct Record {
        uint32_t folder = 0;
        std::string name;
        std::atomic<uint8_t> parts{0};  // FactPart bits read; written by the worker reading it
        uint8_t queued = 0;             // parts the current read will add (main thread)
        FileFacts facts;
    };
    struct Job {
        std::vector<Record*> records;
        std::vector<std::string> paths;
        std::vector<uint8_t> parts;  // what each record lacks
    };

    Record* recordFor(const FileListData& data, const FileEntry& entry);
    void startRead(Job&& job);
    void endRead();  // cancels and joins the read under way, if any
    void work();
    static std::string keyOf(uint32_t folder, std::string_view name);

    std::deque<Record> m_records;  // never moves a record: workers hold pointers
    std::unordered_map<std::string, Record*> m_byPath;
    std::vector<Record*> m_recordOf;  // per entry, after prepare

    Job m_job;
    std::vector<std::thread> m_workers;
    std::atomic<size_t> m_next{0};
    std::atomic<int> m_done{0};
    std::atomic<int> m_workersLeft{0};
    uint64_t m_reads = 0;  // reads started, on the owner's thread
    std::atomic<bool> m_cancel{false};
    std::function<void(size_t)> m_readHook;
    bool m_held = false;
};

}  // namespace qm
