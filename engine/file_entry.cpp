/*
 * Keeps a list's files as compact entries: each name is split once into stem and extension, its
 * bytes go into a shared names buffer, and its folder path into one shared record looked up
 * through a hash index. After a rename run, renameTo points entries at new names in runNames,
 * moveFolders repoints folder records under renamed folders, and settleNames copies every live
 * name back into one buffer. TextsOf and EncodeText convert between these bytes and the window's
 * wide text.
 */
#include "engine/file_entry.h"

#include <algorithm>
#include <limits>

#include "platform/file_name_text.h"

namespace qm {

namespace {

// Worked example: "my file.old copy" finds the dot at 7, but ".old copy" holds a space, so ext is
// 0 and stem is all 16 bytes; "a.txt." is searched as "a.txt", giving stem 1 and ext 4.
void splitName(std::string_view path, size_t nameStart, PathSplit& split) {
    // The work copy loses one trailing dot; only its length matters from here on.
    const size_t length = !path.empty() && path.back() == '.' ? path.size() - 1 : path.size();
    size_t nameEnd = length;
    split.ext = 0;
    // The length check keeps length - 1 from wrapping when the name is empty (or only a dot).
    const size_t dot = length > nameStart ? path.rfind('.', length - 1) : std::string_view::npos;
    if (dot != std::string_view::npos && dot >= nameStart) {
        const std::string_view candidate = path.substr(dot, length - dot);
        if (candidate.find(' ') == std::string_view::npos) {
            split.ext = candidate.size();
            nameEnd = dot;
        }
    }
    split.folder = nameStart;
    split.stem = nameEnd - nameStart;
}

}  // namespace

bool SplitPath(std::string_view path, PathSplit& split) {
    if (path.empty())
        return false;
    const size_t separator = path.rfind('/');
    if (separator == std::string_view::npos)
        return false;
    splitName(path, separator + 1, split);
    return true;
}

PathSplit SplitName(std::string_view name) {
    PathSplit split;
    splitName(name, 0, split);
    return split;
}

uint32_t FileListData::folderOf(std::string_view path) {
    // Consecutive appends from one folder, as a walk produces them, skip the hash lookup.
    if (!folders.empty() && folders.back().path == path)
        return static_cast<uint32_t>(folders.size() - 1);
    auto [it, added] =
        m_folderIndex.emplace(std::string(path), static_cast<uint32_t>(folders.size()));
    if (added)
        folders.emplace_back().path = std::string(path);
    return it->second;
}

bool FileListData::append(uint32_t folder, std::string_view name, bool isFolder) {
    // The limits match the entry's fields: nameLength is 16 bits and nameStart a 32-bit offset
    // into names.
    if (name.size() > std::numeric_limits<uint16_t>::max() ||
        names.size() + name.size() > std::numeric_limits<uint32_t>::max())
        return false;
    const PathSplit split = isFolder ? PathSplit{0, name.size(), 0} : SplitName(name);
    FileEntry& entry = entries.emplace_back();
    if (isFolder)
        entry.flags |= FileEntry::kFolder;
    entry.folder = folder;
    entry.nameStart = static_cast<uint32_t>(names.size());
    entry.nameLength = static_cast<uint16_t>(name.size());
    entry.stemLength = static_cast<uint16_t>(split.stem);
    entry.extLength = static_cast<uint16_t>(split.ext);
    names.append(name);
    namesInUse += name.size();
    return true;
}

bool FileListData::appendPath(std::string_view path, bool isFolder) {
    // A lone "/" keeps its separator; "a/b//" becomes "a/b" so its name is "b".
    while (isFolder && path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const size_t separator = path.rfind('/');
    const size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    return append(folderOf(path.substr(0, nameStart)), path.substr(nameStart), isFolder);
}

void FileListData::moveFolders(const std::vector<std::pair<std::string, std::string>>& moves) {
    if (moves.empty())
        return;
    // Moves apply in the given order; after one of depth d matches, only shallower moves may
    // follow. Example: moves ("/a/b", "/a/c") then ("/a", "/x") take "/a/b/d/" to "/a/c/d/" and
    // then "/x/c/d/". The '/' test after the prefix keeps "/a" from matching "/ab/".
    for (uint32_t f = 0; f < folders.size(); ++f) {
        std::string path = folders[f].path;
        size_t lastDepth = std::numeric_limits<size_t>::max();
        for (const auto& [from, to] : moves) {
            const size_t depth = static_cast<size_t>(std::count(from.begin(), from.end(), '/'));
            if (depth >= lastDepth || path.size() <= from.size() ||
                path.compare(0, from.size(), from) != 0 || path[from.size()] != '/')
                continue;
            path.replace(0, from.size(), to);
            lastDepth = depth;
        }
        if (path == folders[f].path)
            continue;
        // The index is rekeyed so that folderOf finds the record under its new path.
        m_folderIndex.erase(folders[f].path);
        folders[f].path = path;
        m_folderIndex[path] = f;
    }
}

void FileListData::setTarget(size_t index, std::string_view name, std::string_view ext) {
    FileEntry& entry = entries[index];
    // Every target written here lands in the first part's buffer.
    entry.flags &= static_cast<uint8_t>(~FileEntry::kTargetInSecond);
    entry.targetStart = static_cast<uint32_t>(targets[0].size());
    entry.newNameLength = static_cast<uint32_t>(name.size());
    entry.newExtLength = static_cast<uint32_t>(ext.size());
    targets[0].append(name).append(ext);
}

void FileListData::renameTo(FileEntry& entry, uint32_t start, std::string_view name) {
    const PathSplit split =
        (entry.flags & FileEntry::kFolder) != 0 ? PathSplit{0, name.size(), 0} : SplitName(name);
    entry.nameStart = start;
    entry.nameLength = static_cast<uint16_t>(name.size());
    entry.stemLength = static_cast<uint16_t>(split.stem);
    entry.extLength = static_cast<uint16_t>(split.ext);
    entry.flags |= FileEntry::kNameOfRun;
}

void FileListData::settleNames() {
    bool fromRun = false;
    for (const FileEntry& entry : entries)
        fromRun |= (entry.flags & FileEntry::kNameOfRun) != 0;
    // Nothing points into runNames and at least half of names is still live: the buffers stay as
    // they are.
    if (!fromRun && namesInUse * 2 >= names.size()) {
        runNames = std::string();
        return;
    }
    std::string kept;
    size_t used = 0;
    for (const FileEntry& entry : entries)
        used += entry.nameLength;
    kept.reserve(used);
    for (FileEntry& entry : entries) {
        // The name is read before kNameOfRun is cleared, so it still comes from whichever buffer
        // held it; runNames is released only after every name is copied.
        const std::string_view name = nameOf(entry);
        entry.nameStart = static_cast<uint32_t>(kept.size());
        entry.flags &= static_cast<uint8_t>(~FileEntry::kNameOfRun);
        kept.append(name);
    }
    names.swap(kept);
    namesInUse = names.size();
    runNames = std::string();
}

// Targets, folder records and their index are kept, so entries appended later reuse them.
void FileListData::clear() {
    entries.clear();
    names.clear();
    namesInUse = 0;
    runNames.clear();
}

EntryTexts TextsOf(const FileListData& data, const FileEntry& entry) {
    EntryTexts texts;
    const std::string& folder = data.folderPathOf(entry);
    texts.folder = FileNameToWide(folder);
    texts.fullPath = texts.folder;
    AppendFileNameAsWide(data.nameOf(entry), texts.fullPath);
    texts.oldName = FileNameToWide(data.stemOf(entry));
    texts.oldExt = FileNameToWide(data.extOf(entry));
    texts.newName = FileNameToWide(data.newNameOf(entry));
    texts.newExt = FileNameToWide(data.newExtOf(entry));
    texts.state = entry.state;
    return texts;
}

std::string EncodeText(std::wstring_view text) {
    std::string bytes;
    if (AppendWideAsFileName(text, bytes))
        return bytes;
    // After the whole text fails at once, it is converted again one character at a time, each into
    // an emptied buffer, so only the characters that fail become NUL.
    bytes.clear();
    std::string one;
    for (const wchar_t c : text) {
        if (AppendWideAsFileName(std::wstring_view(&c, 1), one))
            bytes.append(one);
        else
            bytes.push_back('\0');
        one.clear();
    }
    return bytes;
}

}  // namespace qm
