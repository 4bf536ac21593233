#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The journal of one rename run: what the run is about to do, written and flushed once before
// its first rename, so that the run can be undone later and repaired after a crash. The file
// system itself tells afterwards which renames happened (the file's inode stands under its old
// or its new path), so nothing is written per file during the run.
namespace qm {

// One planned rename. Paths are file-name bytes.
struct JournalEntry {
    uint64_t device = 0;   // st_dev of the file when the run was planned
    uint64_t inode = 0;    // st_ino of the file when the run was planned
    std::string oldPath;   // where the file was
    std::string newPath;   // where the run moves it
    std::string tempPath;  // the temporary name of a cycle the file passes through, or empty
};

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
};

// Why a journal could not be used.
enum class JournalError {
    None,
    Truncated,   // shorter than its header or its lengths say
    NotJournal,  // no journal's signature, or a version this program does not know
    Damaged,     // a checksum does not match, or a length or index points nowhere
    Io,          // the file or the folder could not be read or written
    Unsafe,      // the journal folder is not private to this user, or a name is a link
    NotFound,    // no such journal, or nothing to undo
    Busy,        // another process's run or undo holds the journal now
    TooLarge,    // larger than any journal the program writes (kMaxJournalBytes)
};

// A message for the user (the window and the command line show it).
std::wstring JournalErrorText(JournalError error);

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
};
// The same bytes for header's time, status and folder with these entries (header.entries is
// not read).
std::string EncodeJournal(const RunJournal& header, const std::vector<JournalEntryView>& entries);

// Reads a whole journal, checking every length and both checksums. On failure out is left
// in an unspecified state.
JournalError DecodeJournal(std::string_view bytes, RunJournal& out);

// Reads the header only (status, time, count, folder), checking the header's checksum: enough
// for a listing, without reading the entries. entries stays empty.
JournalError DecodeJournalHeader(std::string_view bytes, RunJournal& out);

// The header's size before the history folder: read at least this much (plus the folder's
// length) for DecodeJournalHeader.
inline constexpr size_t kJournalHeaderSize = 60;

// The status block, at a fixed offset so that the mark can be rewritten in place: the bytes
// that replace the block for the given status and count.
inline constexpr size_t kJournalStatusOffset = 8;
std::string EncodeJournalStatus(JournalStatus status, uint32_t renamedCount);

}  // namespace qm
