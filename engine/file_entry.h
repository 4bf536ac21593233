#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/entry_state.h"
#include "platform/file_system_kind.h"

namespace qm {

// The path separator of this platform.
inline constexpr wchar_t kPathSeparator = L'/';

// How a path divides: its folder (separator included), then its name's stem and extension.
// An extension carries its leading dot; ext 0 means the file has none (shown as "."). An
// extension that contains a space is no extension: the text stays part of the stem. One
// trailing dot of the path belongs to neither ("a.txt." has the stem "a" and the extension
// ".txt", though its name keeps the dot).
struct PathSplit {
    size_t folder = 0;
    size_t stem = 0;
    size_t ext = 0;
};

// Splits path (file-name bytes). Returns false, changing nothing, when path is empty or holds
// no separator. '.', ' ' and '/' never occur inside a multi-byte character, so the split of
// the bytes is the split of the text they decode to.
bool SplitPath(std::string_view path, PathSplit& split);
// The stem and extension of a name alone (split.folder is 0).
PathSplit SplitName(std::string_view name);

// One folder of the list, shared by its files: its path and what the conflict check learns
// of it.
struct EntryFolder {
    std::string path;  // file-name bytes, ending with the separator
    FileSystemKind kind;
    bool kindKnown = false;  // kind was read (at the first check that needed it)
    // Case-sensitive POSIX: a target is judged and hashed as the preview wrote it.
    bool byBytes = true;
    // From the conflict check's listing of the folder: whether it is listed, whether it gave
    // each file's own inode, and the device.
    bool listed = false;
    bool inodesExact = false;
    uint64_t device = 0;
};

// One listed file: numbers into the storage of its list (FileListData). The current name and
// the previewed target are bytes as the file system takes them; text for people is made from
// them only where a row is shown.
struct FileEntry {
    uint32_t folder = 0;         // its EntryFolder
    uint32_t nameStart = 0;      // the current name in the names (or, after a run, run names)
    uint32_t targetStart = 0;    // the previewed new name, then the new extension
    uint32_t newNameLength = 0;  // bytes of the new name
    uint32_t newExtLength = 0;   // bytes of the new extension (exactly "." means none)
    uint16_t nameLength = 0;     // bytes of the current name
    uint16_t stemLength = 0;     // bytes of its stem
    uint16_t extLength = 0;      // bytes of its extension; 0: none
    EntryState state = EntryState::Pending;  // what the preview found or the last run did
    uint8_t flags = 0;

    static constexpr uint8_t kTargetInSecond = 1;  // the target is in the second part's buffer
    static constexpr uint8_t kNameOfRun = 2;       // the current name is in the run's names
    // A folder renamed itself (quillmark-cli --dirs, "添加文件夹本身"): its whole name is the
    // stem, it has no extension (an extension rule gives it one, as it does a file without).
    static constexpr uint8_t kFolder = 4;
};
static_assert(std::is_trivially_copyable_v<FileEntry>);
static_assert(sizeof(FileEntry) <= 28);

// The entries of a list and the storage they point into. The preview writes each entry's
// target into the buffer of its part (the entries before targetSplit, and the rest), keeping
// the buffers' capacity from one preview to the next.
struct FileListData {
    std::vector<FileEntry> entries;
    std::vector<EntryFolder> folders;
    std::string names;       // current names, back to back
    std::string targets[2];  // previewed targets of each part
    std::string runNames;    // the new names of a rename run, until it has ended
    size_t namesInUse = 0;   // bytes of names still pointed to

    // The folder record for path (bytes, separator included), made at its first use.
    uint32_t folderOf(std::string_view path);
    // Appends an entry for name (bytes) in folder. False, adding nothing, for a name no file
    // system holds (longer than 65535 bytes).
    bool append(uint32_t folder, std::string_view name, bool isFolder = false);
    // Appends an entry for path (bytes); a path without a separator is a name in folder "".
    // A folder's path loses its trailing separators.
    bool appendPath(std::string_view path, bool isFolder = false);
    // Points the folder records inside each renamed folder (from, to: paths without a trailing
    // separator, deepest first, as a run renamed them) at where they stand now. A record
    // follows at most one rename of each depth: two folders that swapped names stay swapped.
    void moveFolders(const std::vector<std::pair<std::string, std::string>>& moves);

    std::string_view nameOf(const FileEntry& entry) const {
        const std::string& buffer = (entry.flags & FileEntry::kNameOfRun) != 0 ? runNames : names;
        return std::string_view(buffer).substr(entry.nameStart, entry.nameLength);
    }
    std::string_view stemOf(const FileEntry& entry) const {
        return nameOf(entry).substr(0, entry.stemLength);
    }
    // The extension as the preview starts from it: "." when there is none.
    std::string_view extOf(const FileEntry& entry) const {
        if (entry.extLength == 0)
            return ".";
        return nameOf(entry).substr(entry.stemLength, entry.extLength);
    }
    std::string_view targetOf(const FileEntry& entry) const {
        const std::string& buffer = targets[(entry.flags & FileEntry::kTargetInSecond) != 0];
        return std::string_view(buffer).substr(entry.targetStart,
                                               entry.newNameLength + entry.newExtLength);
    }
    std::string_view newNameOf(const FileEntry& entry) const {
        return targetOf(entry).substr(0, entry.newNameLength);
    }
    std::string_view newExtOf(const FileEntry& entry) const {
        return targetOf(entry).substr(entry.newNameLength);
    }
    // The target before any file system's rules: the new name, then the new extension unless
    // it is exactly ".".
    std::string_view plainTargetOf(const FileEntry& entry) const {
        const std::string_view ext = newExtOf(entry);
        return ext == "." ? newNameOf(entry) : targetOf(entry);
    }
    const std::string& folderPathOf(const FileEntry& entry) const {
        return folders[entry.folder].path;
    }
    std::string pathOf(const FileEntry& entry) const {
        std::string path = folderPathOf(entry);
        path.append(nameOf(entry));
        return path;
    }

    // Sets the target of entries[index] to name and ext, as a preview step would (tests).
    void setTarget(size_t index, std::string_view name, std::string_view ext);

    // Makes name the current name of entry: the bytes are in runNames at start.
    void renameTo(FileEntry& entry, uint32_t start, std::string_view name);
    // Moves the names of a run into names (main thread, no run in progress), and copies the
    // names anew where more than half of the buffer is no longer pointed to.
    void settleNames();
    // Removes every entry; the folder records stay.
    void clear();

private:
    std::unordered_map<std::string, uint32_t> m_folderIndex;
};

// Files a folder walk found, for a list to append: runs of names, each run in one folder.
struct FileBatch {
    struct Run {
        std::string folder;          // file-name bytes, ending with the separator
        std::string names;           // the names, back to back
        std::vector<uint32_t> ends;  // where each name ends in names
    };
    std::vector<Run> runs;
    bool empty() const { return runs.empty(); }
    size_t files() const {
        size_t n = 0;
        for (const Run& run : runs)
            n += run.ends.size();
        return n;
    }
};

// The texts of one entry for people, decoded from its bytes (an undecodable byte becomes
// U+DC80 + byte): the window's rows, the tests. oldExt and newExt are "." for none, as the
// preview's rules see them.
struct EntryTexts {
    std::wstring fullPath;
    std::wstring folder;
    std::wstring oldName;
    std::wstring oldExt;
    std::wstring newName;
    std::wstring newExt;
    EntryState state = EntryState::Pending;
};
EntryTexts TextsOf(const FileListData& data, const FileEntry& entry);

// Wide text (a rule, a path the window hands over) as bytes: each character no file name can
// hold (NUL, a surrogate that stands for no byte, a value beyond U+10FFFF) becomes a NUL byte,
// which the conflict check refuses.
std::string EncodeText(std::wstring_view text);

}  // namespace qm
