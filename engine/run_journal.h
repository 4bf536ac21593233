#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"

// The journal of one rename run: what the run is about to do, written and flushed once before
// its first rename, so that the run can be undone later and repaired after a crash. The file
// system itself tells afterwards which renames happened (the file's inode stands under its old
// or its new path), so nothing is written per file during the run.
namespace qm {

// What a journal entry records of its file beyond device and inode (bits of
// JournalEntry::identity). A journal of the first version records none of them.
enum JournalIdentityBits : uint8_t {
    kIdentitySizeTime = 1,    // size and modification time
    kIdentityBirth = 2,       // the inode's birth time
    kIdentityGeneration = 4,  // the inode's generation
    // The file system numbers inodes afresh at each mount (FAT, exFAT, FUSE): device and inode
    // say nothing after a remount, and size and times at the journal's exact paths decide.
    kIdentityUnstableInode = 8,
};

// One planned rename. Paths are file-name bytes.
struct JournalEntry {
    uint64_t device = 0;   // st_dev of the file when the run was planned
    uint64_t inode = 0;    // st_ino of the file when the run was planned
    std::string oldPath;   // where the file was
    std::string newPath;   // where the run moves it
    std::string tempPath;  // the temporary name of a cycle the file passes through, or empty
    uint8_t identity = 0;  // JournalIdentityBits: which of the fields below were recorded
    uint64_t size = 0;
    int64_t mtimeSeconds = 0;
    uint32_t mtimeNanos = 0;
    int64_t birthSeconds = 0;
    uint32_t birthNanos = 0;
    uint32_t generation = 0;
    uint64_t mountId = 0;  // with kIdentityUnstableInode: the mount's unique id, 0 if unknown
};

// The identity bits and fields of an entry for a file read as now (unstable: the file system
// does not keep inode numbers across mounts).
void SetJournalIdentity(JournalEntry& entry, const FileIdentity& now, bool unstable);

// Whether now, read at one of entry's own paths, is entry's file: the same device and inode
// with the same birth time, generation, or else size and modification time; where inode
// numbers are not stable, the same device and inode while the mount is the one recorded (its
// unique id), else the same size and modification time (and birth time where recorded). Needs now's
// generation (ReadFileIdentity with generation) when NeedsGeneration.
bool IsJournaledFile(const JournalEntry& entry, const FileIdentity& now);
// Whether IsJournaledFile judges now by size and time alone (a remount since, or a mount
// whose identity was not recorded): two such files may be told apart by nothing.
bool IsLooseIdentity(const JournalEntry& entry, const FileIdentity& now);
inline bool NeedsGeneration(const JournalEntry& entry) {
    return (entry.identity & kIdentityGeneration) != 0;
}

// Where a run's journal stands. The values are stored in the file.
enum class JournalStatus : uint32_t {
    Running = 0,   // written before the first rename; not yet marked: the run may be cut short
    Finished = 1,  // the run ended and its summary was shown (or a repair kept its result)
    Undoing = 2,   // an undo of the run has begun
    Undone = 3,    // the run was undone (files that had changed since were left alone)
};

struct RunJournal {
    int64_t timeSeconds = 0;  // UTC seconds since the epoch when the run was planned
    uint32_t timeNanos = 0;
    JournalStatus status = JournalStatus::Running;
    uint32_t renamedCount = 0;  // written with the finished mark
    std::string folder;         // the folder shown in the history (that of the first entry)
    std::vector<JournalEntry> entries;
    uint32_t entryCount = 0;  // set by the decoders: the files the run planned (header's count)
};

// Why a journal could not be used.
enum class JournalError {
    None,
    Truncated,   // shorter than its header or its lengths say
    NotJournal,  // no journal's signature, or a version this program does not know
    Damaged,     // a checksum does not match, a length or index points nowhere, or a path
                 // is not one a run writes (JournalPathsSafe)
    Io,          // the file or the folder could not be read or written
    Unsafe,      // the journal folder is not private to this user, or a name is a link
    NotFound,    // no such journal, or nothing to undo
    Busy,        // another process's run or undo holds the journal now
    TooLarge,    // larger than any journal the program writes (kMaxJournalBytes)
};

// The file's bytes: a fixed header with the signature, the status block, the time, the entry
// count, the body's length and checksum, and the header's own checksum; then the folder shown
// in the history; then the body, where each folder is stored once and each entry holds its
// device, inode and three names as lengths and bytes. A few bytes per file beside its names.
std::string EncodeJournal(const RunJournal& journal);
// One planned rename as a run's writer hands it over: views of the plan's own paths.
struct JournalEntryView {
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string_view oldPath;
    std::string_view newPath;
    std::string_view tempPath;  // empty: none
    uint8_t identity = 0;       // as JournalEntry's
    uint64_t size = 0;
    int64_t mtimeSeconds = 0;
    uint32_t mtimeNanos = 0;
    int64_t birthSeconds = 0;
    uint32_t birthNanos = 0;
    uint32_t generation = 0;
    uint64_t mountId = 0;
    // When set, oldPath and newPath are names in this folder (a path ending with the
    // separator) rather than whole paths.
    std::string_view folder = {};
};
// The same bytes for header's time, status and folder with these entries (header.entries is
// not read).
std::string EncodeJournal(const RunJournal& header, const std::vector<JournalEntryView>& entries);
// The same for count entries handed over one at a time: entryAt(i) is asked for each entry in
// order, twice, and its views need only last until the next call.
std::string EncodeJournal(const RunJournal& header, size_t count,
                          const std::function<JournalEntryView(size_t)>& entryAt);
// Where a journal's bytes go as they are encoded, so that a run never holds them all: begin
// learns the whole size first (false refuses it and nothing is written), append takes the
// bytes in order from the file's start, and writeHeader the first kJournalHeaderSize bytes
// again, complete now, to be written over the placeholder that append had. Any false stops the
// encoding.
class JournalSink {
public:
    virtual ~JournalSink() = default;
    virtual bool begin(uint64_t size) = 0;
    virtual bool append(std::string_view bytes) = 0;
    virtual bool writeHeader(std::string_view header) = 0;
};
// The same bytes as EncodeJournal handed to sink; false when the sink refused or failed.
bool EncodeJournal(const RunJournal& header, size_t count,
                   const std::function<JournalEntryView(size_t)>& entryAt, JournalSink& sink);

// Reads a whole journal (this version or the first), checking every length against the bytes
// that hold it (a journal never decodes to much more than its own size) and both checksums,
// then its paths (JournalPathsSafe): Damaged when they are not. On failure out is left in an
// unspecified state.
JournalError DecodeJournal(std::string_view bytes, RunJournal& out);

// Whether every path of journal is absolute, no longer than the system's limit (4096 bytes),
// free of empty, "." and ".." components and NUL bytes, and
// every move stays in its folder: old, new and temporary name side by side.
bool JournalPathsSafe(const RunJournal& journal);

// Reads the header only (status, time, count, folder), checking the header's checksum: enough
// for a listing, without reading the entries. entries stays empty.
JournalError DecodeJournalHeader(std::string_view bytes, RunJournal& out);

// The folders of a run's files, from the first bytes of its journal (the folder table leads
// the body): up to want of them in out, and how many the run has in count. Enough for the
// history's row without reading the entries; the body's checksum is not checked, as the names
// are only shown. Truncated when bytes end before the folders wanted; a version 1 journal
// works the same way.
JournalError DecodeJournalFolders(std::string_view bytes, size_t want,
                                  std::vector<std::string>& out, uint64_t& count);

// The header's size before the history folder: read at least this much (plus the folder's
// length) for DecodeJournalHeader.
inline constexpr size_t kJournalHeaderSize = 60;

// The status block, at a fixed offset so that the mark can be rewritten in place: the bytes
// that replace the block for the given status and count.
inline constexpr size_t kJournalStatusOffset = 8;
std::string EncodeJournalStatus(JournalStatus status, uint32_t renamedCount);

}  // namespace qm
