#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/run_journal.h"

namespace qm {

// One kept run as the history lists it: its header, or why it cannot be read.
struct JournalInfo {
    std::string id;  // the file's name in the journal folder
    JournalError error = JournalError::None;
    RunJournal header;  // without entries; meaningful when error is None
    // A process holds the journal's lock: its run (or undo) is going on now. Nothing may repair
    // or undo it; the history shows it as in progress.
    bool running = false;
    // A damaged journal already told about and set aside (JournalStore::setAside): listed by
    // list(true) only, never offered again.
    bool setAside = false;
};

// The largest journal read: 2 Mi entries of 512 bytes each (device, inode and three paths
// of a generous length), far above any run the window or the command line makes. A bigger
// file is refused before a byte of it is read, and a run whose journal would be bigger
// keeps none.
inline constexpr uint64_t kMaxJournalBytes = (uint64_t{2} << 20) * 512;

// Whether id can name a journal of the store: a plain file name ending in ".qmj" (or ".qmj.damaged"
// once set aside), nothing that reaches another folder.
bool IsJournalName(const std::string& id);

// The folder of run journals: $XDG_STATE_HOME/Quillmark/journal (default ~/.local/state), one
// file per run, the newest kKeptRuns kept. The folder is made private (0700) and opened once;
// every file is then reached relative to it without following links, so a link planted in the
// way cannot send a journal into someone else's reach. A journal is read only when it is a
// regular file of this user that nobody else may write (checked on the open file, so that a
// FIFO or a device never blocks the reader) and no larger than kMaxJournalBytes: the folder
// may have been open to others before it was made private, and what they left is refused.
//
// A run owns its journal while it is under way: write() of a Running or Undoing journal, and
// setStatus() to either, hold flock(LOCK_EX) on it until setStatus() ends it or the store goes
// (the kernel lets go when the process dies, kill -9 included). Other stores list it as
// running and refuse to read it (Busy).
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
    // complete, and locked when written as Running or Undoing. A journal written as ended
    // then drops the oldest runs beyond kKeptRuns. id receives the new journal's name.
    // TooLarge (nothing written) past kMaxJournalBytes.
    JournalError write(const RunJournal& journal, std::string& id);
    // The same for header's time, status and folder with these entries.
    JournalError write(const RunJournal& header, const std::vector<JournalEntryView>& entries,
                       std::string& id);
    // The same for count entries handed over one at a time (EncodeJournal's entryAt).
    JournalError write(const RunJournal& header, size_t count,
                       const std::function<JournalEntryView(size_t)>& entryAt, std::string& id);

    // Rewrites the status block of journal id in place and flushes it. Running or Undoing takes
    // the journal's lock first (Busy when another holds it); a status that ends the run or the
    // undo lets the lock go and then drops the oldest runs beyond kKeptRuns.
    JournalError setStatus(const std::string& id, JournalStatus status, uint32_t renamedCount);

    // Reads and checks the whole journal id. Busy when another process's run holds it.
    JournalError read(const std::string& id, RunJournal& out) const;

    // The folders of journal id's files (DecodeJournalFolders: up to want of them, and how
    // many there are), read from the journal's first bytes only. A run going on now is read
    // too.
    JournalError readFolders(const std::string& id, size_t want, std::vector<std::string>& out,
                             uint64_t& count) const;

    // Every kept journal, newest first; damaged or refused ones carry their error. withAside:
    // the damaged journals set aside too (the history shows them).
    std::vector<JournalInfo> list(bool withAside = false) const;

    // Sets journal id aside once the user has been told why it cannot be used: a damaged one
    // stays listed by list(true) as damaged; one refused (Unsafe, TooLarge) is never listed
    // again. Returns false when it could not be renamed.
    bool setAside(const std::string& id, JournalError why);

    // Removes journal id.
    bool remove(const std::string& id);

    // Whether this store holds the lock of journal id (its run is under way here).
    bool holds(const std::string& id) const { return m_held.count(id) != 0; }

    // The temporary names (".quillmark-….tmp") that can still be read in journal id's bytes,
    // damaged or not, so that the user can be told what a run cut short may have left aside.
    std::vector<std::string> temporaryNames(const std::string& id) const;

private:
    // Writes the encoded journal (already opened folder) under a fresh name for its time.
    JournalError writeBytes(const RunJournal& journal, const std::string& bytes, std::string& id);
    // The same with the file's content written by fill (WriteFileDurablyWith), which sets
    // refused and returns false when the journal must not be written at all.
    JournalError writeWith(const RunJournal& journal, const std::function<bool(int)>& fill,
                           const bool& refused, std::string& id);
    void release(const std::string& id);
    void prune();
    // After journal id got an ending mark: drops it when it is older than the runs kept, else
    // prunes as prune() does.
    void pruneAfterEnding(const std::string& id);

    std::string m_folder;
    mutable int m_folderFd = -1;        // opened on first use
    std::map<std::string, int> m_held;  // journal → a descriptor holding its lock
};

// The name a new journal gets for its time: sortable, newest last.
std::string JournalFileName(int64_t seconds, uint32_t nanos, int serial);

}  // namespace qm
