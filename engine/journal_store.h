#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_journal.h"

namespace qm {

// One kept run as the history lists it: its header, or why it cannot be read.
struct JournalInfo {
    std::string id;  // the file's name in the journal folder
    JournalError error = JournalError::None;
    RunJournal header;  // without entries; meaningful when error is None
};

// The folder of run journals: $XDG_STATE_HOME/Quillmark/journal (default ~/.local/state), one
// file per run, the newest kKeptRuns kept. The folder is made private (0700) and opened once;
// every file is then reached relative to it without following links, so a link planted in the
// way cannot send a journal into someone else's reach.
//
// A store is used from one thread at a time; several stores over one folder (the window and
// a command line) see each other's files.
class JournalStore {
public:
    static constexpr int kKeptRuns = 50;

    // The default folder for this user, or empty when no home folder can be found.
    static std::string DefaultFolder();

    // folder as file-name bytes; nothing is touched until open().
    explicit JournalStore(std::string folder = DefaultFolder());
    ~JournalStore();
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    // Creates the folder (and its parents) when missing and opens it. Unsafe when the last two
    // components are links or the folder belongs to another user; a folder of ours that others
    // may read is made private.
    // The other calls open the folder themselves when needed.
    JournalError open() const;
    bool isOpen() const { return m_folderFd >= 0; }
    const std::string& folder() const { return m_folder; }

    // Writes a new journal and flushes it and the folder: when this returns None, the journal
    // survives a crash or a power loss. The file appears under its final name only once it is
    // complete. A journal written as ended (not Running or Undoing) then drops the oldest runs
    // beyond kKeptRuns. id receives the new journal's name.
    JournalError write(const RunJournal& journal, std::string& id);
    // The same for header's time, status and folder with these entries.
    JournalError write(const RunJournal& header, const std::vector<JournalEntryView>& entries,
                       std::string& id);

    // Rewrites the status block of journal id in place and flushes it. A status that ends the
    // run or the undo then drops the oldest runs beyond kKeptRuns.
    JournalError setStatus(const std::string& id, JournalStatus status, uint32_t renamedCount);

    // Reads and checks the whole journal id.
    JournalError read(const std::string& id, RunJournal& out) const;

    // Every kept journal, newest first; damaged ones carry their error.
    std::vector<JournalInfo> list() const;

    // Removes journal id.
    bool remove(const std::string& id);

private:
    // Writes the encoded journal (already opened folder) under a fresh name for its time.
    JournalError writeBytes(const RunJournal& journal, const std::string& bytes, std::string& id);
    void prune();

    std::string m_folder;
    mutable int m_folderFd = -1;  // opened on first use
};

// The name a new journal gets for its time: sortable, newest last.
std::string JournalFileName(int64_t seconds, uint32_t nanos, int serial);

}  // namespace qm
