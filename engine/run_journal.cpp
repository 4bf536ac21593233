#include "engine/run_journal.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace qm {

namespace {

// The signature ends in the format's version: 02 records each file's identity beyond device and
// inode; 01, without it, is still read.
constexpr char kSignature[8] = {'Q', 'M', 'J', 'R', 'N', 'L', '0', '2'};
constexpr char kSignatureV1[8] = {'Q', 'M', 'J', 'R', 'N', 'L', '0', '1'};
// A path longer than the system's limit cannot have been renamed by a run.
constexpr size_t kLongestPath = 4096;
// Decoding never builds more than this many bytes of paths per byte of journal (each folder
// is stored once and named by index, so a path may be much longer than its bytes in the
// file), nor more than this much beside.
constexpr size_t kPathBytesPerByte = 256;
constexpr size_t kPathBytesBeside = 64 * 1024;
// Offsets of the header's fields (little-endian).
constexpr size_t kStatusAt = kJournalStatusOffset;  // u32 status, u32 renamed, u32 check
constexpr size_t kTimeAt = 20;                      // i64 seconds, u32 nanos
constexpr size_t kCountAt = 32;                     // u32 entries
constexpr size_t kBodyLengthAt = 40;                // u64
constexpr size_t kBodyCheckAt = 48;                 // u32
constexpr size_t kFolderLengthAt = 52;              // u32
constexpr size_t kHeaderCheckAt = 56;               // u32
static_assert(kHeaderCheckAt + 4 == kJournalHeaderSize);

constexpr uint8_t kHasTemp = 1;
constexpr uint8_t kKnownIdentity =
    kIdentitySizeTime | kIdentityBirth | kIdentityGeneration | kIdentityUnstableInode;

// CRC-32 (the polynomial of zlib and PNG), enough to tell a damaged or foreign file. zlib's
// is the common one and folds several bytes per step (0.43 of a slicing-by-8 table's time on
// 16 MB here, A/A 1.19 under load); the bytes are the same.
uint32_t crcUpdate(uint32_t crc, std::string_view bytes) {
    return static_cast<uint32_t>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

void putFixed(std::string& out, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t getFixed(std::string_view in, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + static_cast<size_t>(i)]))
                 << (8 * i);
    return value;
}

void putVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

size_t varintSize(uint64_t value) {
    size_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

uint64_t zigzag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

int64_t unzigzag(uint64_t value) {
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

void putBytes(std::string& out, std::string_view bytes) {
    putVarint(out, bytes.size());
    out.append(bytes);
}

// Reads the body front to back; any read past the end or an over-long number sets failed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    uint64_t varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at >= m_bytes.size()) {
                m_failed = true;
                return 0;
            }
            const auto b = static_cast<unsigned char>(m_bytes[m_at++]);
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                return value;
        }
        m_failed = true;
        return 0;
    }

    uint8_t byte() {
        if (m_at >= m_bytes.size()) {
            m_failed = true;
            return 0;
        }
        return static_cast<uint8_t>(m_bytes[m_at++]);
    }

    std::string_view bytes() {
        const uint64_t length = varint();
        if (m_failed || length > m_bytes.size() - m_at) {
            m_failed = true;
            return {};
        }
        std::string_view out = m_bytes.substr(m_at, length);
        m_at += length;
        return out;
    }

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_at == m_bytes.size(); }
    size_t left() const { return m_bytes.size() - m_at; }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
    bool m_failed = false;
};

// Splits a path after its last separator: the folder keeps the separator.
std::pair<std::string_view, std::string_view> splitFolder(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {std::string_view(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

class FolderTable {
public:
    uint64_t indexOf(std::string_view folder) {
        // Consecutive entries of a run nearly always share their folder.
        if (m_last != nullptr && *m_last == folder)
            return m_lastIndex;
        auto [it, added] = m_indices.try_emplace(std::string(folder), m_indices.size());
        if (added)
            m_order.push_back(&it->first);
        m_last = &it->first;
        m_lastIndex = it->second;
        return it->second;
    }
    const std::vector<const std::string*>& order() const { return m_order; }

private:
    std::unordered_map<std::string, uint64_t> m_indices;
    std::vector<const std::string*> m_order;
    const std::string* m_last = nullptr;
    uint64_t m_lastIndex = 0;
};

uint32_t statusCheck(std::string_view block) {
    return crcUpdate(0x5157u, block);
}

// What the header says about the body.
struct BodyFrame {
    uint64_t length = 0;
    uint32_t check = 0;
    uint32_t entries = 0;
    size_t at = 0;  // the body's offset in the file
    int version = 2;
};

JournalError decodeHeader(std::string_view bytes, RunJournal& out, BodyFrame& body) {
    const auto signs = [&](const char(&signature)[8]) {
        return bytes.size() >= sizeof signature &&
               std::memcmp(bytes.data(), signature, sizeof signature) == 0;
    };
    if (signs(kSignature)) {
        body.version = 2;
    } else if (signs(kSignatureV1)) {
        body.version = 1;
    } else {
        // The first bytes of a signature: a journal cut short.
        const bool start = !bytes.empty() && bytes.size() < sizeof kSignature &&
                           (std::memcmp(bytes.data(), kSignature, bytes.size()) == 0 ||
                            std::memcmp(bytes.data(), kSignatureV1, bytes.size()) == 0);
        return start ? JournalError::Truncated : JournalError::NotJournal;
    }
    if (bytes.size() < kJournalHeaderSize)
        return JournalError::Truncated;
    const uint64_t folderLength = getFixed(bytes, kFolderLengthAt, 4);
    if (folderLength > bytes.size() - kJournalHeaderSize)
        return JournalError::Truncated;
    uint32_t check = crcUpdate(0, bytes.substr(0, kStatusAt));
    check = crcUpdate(check, bytes.substr(kTimeAt, kHeaderCheckAt - kTimeAt));
    check = crcUpdate(check, bytes.substr(kJournalHeaderSize, folderLength));
    if (check != getFixed(bytes, kHeaderCheckAt, 4))
        return JournalError::Damaged;
    if (statusCheck(bytes.substr(kStatusAt, 8)) != getFixed(bytes, kStatusAt + 8, 4))
        return JournalError::Damaged;
    const uint64_t status = getFixed(bytes, kStatusAt, 4);
    if (status > static_cast<uint32_t>(JournalStatus::Undone))
        return JournalError::Damaged;
    out.status = static_cast<JournalStatus>(status);
    out.renamedCount = static_cast<uint32_t>(getFixed(bytes, kStatusAt + 4, 4));
    out.timeSeconds = static_cast<int64_t>(getFixed(bytes, kTimeAt, 8));
    out.timeNanos = static_cast<uint32_t>(getFixed(bytes, kTimeAt + 8, 4));
    out.folder.assign(bytes.substr(kJournalHeaderSize, folderLength));
    body.entries = static_cast<uint32_t>(getFixed(bytes, kCountAt, 4));
    out.entryCount = body.entries;
    body.length = getFixed(bytes, kBodyLengthAt, 8);
    body.check = static_cast<uint32_t>(getFixed(bytes, kBodyCheckAt, 4));
    body.at = kJournalHeaderSize + folderLength;
    return JournalError::None;
}

}  // namespace

std::string EncodeJournalStatus(JournalStatus status, uint32_t renamedCount) {
    std::string block(12, '\0');
    putFixed(block, 0, static_cast<uint32_t>(status), 4);
    putFixed(block, 4, renamedCount, 4);
    putFixed(block, 8, statusCheck(std::string_view(block).substr(0, 8)), 4);
    return block;
}

std::string EncodeJournal(const RunJournal& journal) {
    std::vector<JournalEntryView> views;
    views.reserve(journal.entries.size());
    for (const JournalEntry& entry : journal.entries)
        views.push_back({entry.device, entry.inode, entry.oldPath, entry.newPath, entry.tempPath,
                         entry.identity, entry.size, entry.mtimeSeconds, entry.mtimeNanos,
                         entry.birthSeconds, entry.birthNanos, entry.generation, entry.mountId});
    return EncodeJournal(journal, views);
}

std::string EncodeJournal(const RunJournal& header, const std::vector<JournalEntryView>& entries) {
    return EncodeJournal(header, entries.size(), [&entries](size_t i) { return entries[i]; });
}

bool EncodeJournal(const RunJournal& header, size_t count,
                   const std::function<JournalEntryView(size_t)>& entryAt, JournalSink& sink) {
    // The body lists the folders before the entries: a first pass gathers them, and the size of
    // the whole, which the sink may refuse before a byte is written.
    FolderTable folders;
    uint64_t size = kJournalHeaderSize + header.folder.size();
    // A path as its folder and its name.
    const auto partsOf = [](const JournalEntryView& entry, std::string_view path) {
        return entry.folder.empty()
                   ? splitFolder(path)
                   : std::pair<std::string_view, std::string_view>(entry.folder, path);
    };
    for (size_t i = 0; i < count; ++i) {
        const JournalEntryView entry = entryAt(i);
        size += varintSize(entry.device) + varintSize(entry.inode) + 2;
        if ((entry.identity & kIdentitySizeTime) != 0)
            size += varintSize(entry.size) + varintSize(zigzag(entry.mtimeSeconds)) +
                    varintSize(entry.mtimeNanos);
        if ((entry.identity & kIdentityBirth) != 0)
            size += varintSize(zigzag(entry.birthSeconds)) + varintSize(entry.birthNanos);
        if ((entry.identity & kIdentityGeneration) != 0)
            size += varintSize(entry.generation);
        if ((entry.identity & kIdentityUnstableInode) != 0)
            size += varintSize(entry.mountId);
        const auto gather = [&](std::pair<std::string_view, std::string_view> parts) {
            size += varintSize(folders.indexOf(parts.first)) + varintSize(parts.second.size()) +
                    parts.second.size();
        };
        gather(partsOf(entry, entry.oldPath));
        gather(partsOf(entry, entry.newPath));
        if (!entry.tempPath.empty())
            gather(splitFolder(entry.tempPath));
    }
    size += varintSize(folders.order().size());
    for (const std::string* folder : folders.order())
        size += varintSize(folder->size()) + folder->size();
    if (!sink.begin(size))
        return false;

    // The bytes go out in pieces of this size, so that a run never holds its whole journal; the
    // header, which needs the body's length and checksum, is written over its place at the end.
    constexpr size_t kPiece = 64 * 1024;
    const size_t bodyAt = kJournalHeaderSize + header.folder.size();
    std::string out(kJournalHeaderSize, '\0');
    out.reserve(std::max<size_t>(kPiece, bodyAt) + 2 * 4096);
    out += header.folder;
    uint64_t bodyLength = 0;
    uint32_t bodyCheck = 0;
    // Hands over what out holds; the body's share of it counts for its length and checksum.
    const auto handOver = [&](size_t bodyFrom) {
        const std::string_view body = std::string_view(out).substr(bodyFrom);
        bodyCheck = crcUpdate(bodyCheck, body);
        bodyLength += body.size();
        const bool taken = sink.append(out);
        out.clear();
        return taken;
    };
    putVarint(out, folders.order().size());
    size_t bodyFrom = bodyAt;
    for (const std::string* folder : folders.order()) {
        putBytes(out, *folder);
        if (out.size() >= kPiece) {
            if (!handOver(bodyFrom))
                return false;
            bodyFrom = 0;
        }
    }
    const auto putPath = [&](std::pair<std::string_view, std::string_view> parts) {
        putVarint(out, folders.indexOf(parts.first));
        putBytes(out, parts.second);
    };
    for (size_t i = 0; i < count; ++i) {
        const JournalEntryView entry = entryAt(i);
        putVarint(out, entry.device);
        putVarint(out, entry.inode);
        out.push_back(static_cast<char>(entry.tempPath.empty() ? 0 : kHasTemp));
        out.push_back(static_cast<char>(entry.identity & kKnownIdentity));
        if ((entry.identity & kIdentitySizeTime) != 0) {
            putVarint(out, entry.size);
            putVarint(out, zigzag(entry.mtimeSeconds));
            putVarint(out, entry.mtimeNanos);
        }
        if ((entry.identity & kIdentityBirth) != 0) {
            putVarint(out, zigzag(entry.birthSeconds));
            putVarint(out, entry.birthNanos);
        }
        if ((entry.identity & kIdentityGeneration) != 0)
            putVarint(out, entry.generation);
        if ((entry.identity & kIdentityUnstableInode) != 0)
            putVarint(out, entry.mountId);
        putPath(partsOf(entry, entry.oldPath));
        putPath(partsOf(entry, entry.newPath));
        if (!entry.tempPath.empty())
            putPath(splitFolder(entry.tempPath));
        if (out.size() >= kPiece) {
            if (!handOver(bodyFrom))
                return false;
            bodyFrom = 0;
        }
    }
    if (!handOver(bodyFrom))
        return false;

    std::string head(kJournalHeaderSize, '\0');
    std::memcpy(head.data(), kSignature, sizeof kSignature);
    const std::string status = EncodeJournalStatus(header.status, header.renamedCount);
    head.replace(kStatusAt, status.size(), status);
    putFixed(head, kTimeAt, static_cast<uint64_t>(header.timeSeconds), 8);
    putFixed(head, kTimeAt + 8, header.timeNanos, 4);
    putFixed(head, kCountAt, count, 4);
    putFixed(head, kBodyLengthAt, bodyLength, 8);
    putFixed(head, kBodyCheckAt, bodyCheck, 4);
    putFixed(head, kFolderLengthAt, header.folder.size(), 4);
    uint32_t check = crcUpdate(0, std::string_view(head).substr(0, kStatusAt));
    check = crcUpdate(check, std::string_view(head).substr(kTimeAt, kHeaderCheckAt - kTimeAt));
    check = crcUpdate(check, header.folder);
    putFixed(head, kHeaderCheckAt, check, 4);
    return sink.writeHeader(head);
}

std::string EncodeJournal(const RunJournal& header, size_t count,
                          const std::function<JournalEntryView(size_t)>& entryAt) {
    // The whole file in one buffer, its room counted to the byte: a reserve with slack would
    // be touched nowhere but still taken from the heap.
    class Bytes final : public JournalSink {
    public:
        bool begin(uint64_t size) override {
            m_bytes.reserve(static_cast<size_t>(size));
            return true;
        }
        bool append(std::string_view bytes) override {
            m_bytes.append(bytes);
            return true;
        }
        bool writeHeader(std::string_view head) override {
            m_bytes.replace(0, head.size(), head);
            return true;
        }
        std::string m_bytes;
    } sink;
    EncodeJournal(header, count, entryAt, sink);
    return std::move(sink.m_bytes);
}

JournalError DecodeJournalHeader(std::string_view bytes, RunJournal& out) {
    BodyFrame frame;
    out.entries.clear();
    return decodeHeader(bytes, out, frame);
}

JournalError DecodeJournalFolders(std::string_view bytes, size_t want,
                                  std::vector<std::string>& out, uint64_t& count) {
    BodyFrame frame;
    RunJournal header;
    out.clear();
    count = 0;
    const JournalError error = decodeHeader(bytes, header, frame);
    if (error != JournalError::None)
        return error;
    const std::string_view body =
        bytes.substr(frame.at, std::min<uint64_t>(frame.length, bytes.size() - frame.at));
    Reader reader(body);
    count = reader.varint();
    if (reader.failed())
        return frame.length > body.size() ? JournalError::Truncated : JournalError::Damaged;
    if (count > frame.length)
        return JournalError::Damaged;  // every folder takes at least one byte
    while (out.size() < std::min<uint64_t>(want, count)) {
        const std::string_view folder = reader.bytes();
        if (reader.failed())
            return frame.length > body.size() ? JournalError::Truncated : JournalError::Damaged;
        if (folder.size() > kLongestPath)
            return JournalError::Damaged;
        out.emplace_back(folder);
    }
    return JournalError::None;
}

JournalError DecodeJournal(std::string_view bytes, RunJournal& out) {
    BodyFrame frame;
    out.entries.clear();
    const JournalError error = decodeHeader(bytes, out, frame);
    if (error != JournalError::None)
        return error;
    if (frame.length > bytes.size() - frame.at)
        return JournalError::Truncated;
    if (frame.length < bytes.size() - frame.at)
        return JournalError::Damaged;  // bytes after the body: not a file this program wrote
    const std::string_view body = bytes.substr(frame.at);
    if (crcUpdate(0, body) != frame.check)
        return JournalError::Damaged;
    const uint32_t count = frame.entries;

    Reader reader(body);
    const uint64_t folderCount = reader.varint();
    // Every folder takes at least one byte: a count beyond the body's size is damage.
    if (reader.failed() || folderCount > reader.left())
        return JournalError::Damaged;
    std::vector<std::string_view> folders;
    folders.reserve(folderCount);
    for (uint64_t i = 0; i < folderCount; ++i) {
        folders.push_back(reader.bytes());
        if (reader.failed() || folders.back().size() > kLongestPath)
            return JournalError::Damaged;
    }
    // Each entry takes at least seven bytes (six in the first version).
    const size_t smallest = frame.version == 1 ? 6 : 7;
    if (count > reader.left() / smallest)
        return JournalError::Damaged;
    size_t budget = kPathBytesBeside + kPathBytesPerByte * bytes.size();
    out.entries.resize(count);
    auto readPath = [&](std::string& path) {
        const uint64_t folder = reader.varint();
        const std::string_view name = reader.bytes();
        if (reader.failed() || folder >= folders.size())
            return false;
        const size_t length = folders[folder].size() + name.size();
        if (length > kLongestPath || length > budget)
            return false;
        budget -= length;
        path.reserve(length);
        path.assign(folders[folder]).append(name);
        return true;
    };
    for (JournalEntry& entry : out.entries) {
        entry.device = reader.varint();
        entry.inode = reader.varint();
        const uint8_t flags = reader.byte();
        if (frame.version >= 2) {
            entry.identity = reader.byte();
            if ((entry.identity & ~kKnownIdentity) != 0)
                return JournalError::Damaged;
            if ((entry.identity & kIdentitySizeTime) != 0) {
                entry.size = reader.varint();
                entry.mtimeSeconds = unzigzag(reader.varint());
                entry.mtimeNanos = static_cast<uint32_t>(reader.varint());
            }
            if ((entry.identity & kIdentityBirth) != 0) {
                entry.birthSeconds = unzigzag(reader.varint());
                entry.birthNanos = static_cast<uint32_t>(reader.varint());
            }
            if ((entry.identity & kIdentityGeneration) != 0)
                entry.generation = static_cast<uint32_t>(reader.varint());
            if ((entry.identity & kIdentityUnstableInode) != 0)
                entry.mountId = reader.varint();
        }
        if (reader.failed() || (flags & ~kHasTemp) != 0 || !readPath(entry.oldPath) ||
            !readPath(entry.newPath) || ((flags & kHasTemp) != 0 && !readPath(entry.tempPath)))
            return JournalError::Damaged;
    }
    if (!reader.atEnd())
        return JournalError::Damaged;
    return JournalPathsSafe(out) ? JournalError::None : JournalError::Damaged;
}

namespace {

// An absolute path of plain components: no empty one (a doubled or final separator), no "."
// or "..", no NUL byte (the system would end the path there).
bool plainAbsolute(std::string_view path) {
    if (path.size() < 2 || path.size() > kLongestPath || path.front() != '/' ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t at = 1;
    for (;;) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string_view component = path.substr(at, end - at);
        if (component.empty() || component == "." || component == "..")
            return false;
        if (end == path.size())
            return true;
        at = end + 1;
    }
}

}  // namespace

bool JournalPathsSafe(const RunJournal& journal) {
    for (const JournalEntry& entry : journal.entries) {
        if (!plainAbsolute(entry.oldPath) || !plainAbsolute(entry.newPath) ||
            (!entry.tempPath.empty() && !plainAbsolute(entry.tempPath)))
            return false;
        const std::string_view folder = splitFolder(entry.oldPath).first;
        if (splitFolder(entry.newPath).first != folder ||
            (!entry.tempPath.empty() && splitFolder(entry.tempPath).first != folder))
            return false;
    }
    return true;
}

void SetJournalIdentity(JournalEntry& entry, const FileIdentity& now, bool unstable) {
    entry.device = now.device;
    entry.inode = now.inode;
    entry.identity = kIdentitySizeTime;
    entry.size = now.size;
    entry.mtimeSeconds = now.mtimeSeconds;
    entry.mtimeNanos = now.mtimeNanos;
    if (now.hasBirth) {
        entry.identity |= kIdentityBirth;
        entry.birthSeconds = now.birthSeconds;
        entry.birthNanos = now.birthNanos;
    } else if (now.hasGeneration) {
        entry.identity |= kIdentityGeneration;
        entry.generation = now.generation;
    }
    if (unstable) {
        entry.identity |= kIdentityUnstableInode;
        entry.mountId = now.mountId;
    }
}

bool IsLooseIdentity(const JournalEntry& entry, const FileIdentity& now) {
    return (entry.identity & kIdentityUnstableInode) != 0 &&
           (entry.mountId == 0 || now.mountId != entry.mountId);
}

bool IsJournaledFile(const JournalEntry& entry, const FileIdentity& now) {
    uint8_t bits = entry.identity;
    if (now.folder && (bits & kIdentitySizeTime) != 0) {
        // A folder's size and modification time change with its contents, which the run
        // renames before the folder: its device and inode tell it, while the mount lasts.
        if ((bits & kIdentityUnstableInode) != 0)
            return !IsLooseIdentity(entry, now) && now.device == entry.device &&
                   now.inode == entry.inode;
        bits = static_cast<uint8_t>(bits & ~kIdentitySizeTime);
    }
    const bool sizeTime = (bits & kIdentitySizeTime) != 0 && now.size == entry.size &&
                          now.mtimeSeconds == entry.mtimeSeconds;
    if ((bits & kIdentityUnstableInode) != 0) {
        // Numbers hold while the mount lasts; after a remount only what the file system stores
        // with the file counts, to the second (FAT keeps no finer modification times on disk).
        // A birth time, where given both times, must agree too.
        if (!sizeTime || ((bits & kIdentityBirth) != 0 && now.hasBirth &&
                          now.birthSeconds != entry.birthSeconds))
            return false;
        return IsLooseIdentity(entry, now) ||
               (now.device == entry.device && now.inode == entry.inode);
    }
    if (now.device != entry.device || now.inode != entry.inode)
        return false;
    // A new file that reuses the inode number was born later or has another generation; a
    // file the user only edited since keeps both.
    if ((bits & kIdentityBirth) != 0)
        return now.hasBirth && now.birthSeconds == entry.birthSeconds &&
               now.birthNanos == entry.birthNanos;
    if ((bits & kIdentityGeneration) != 0)
        return now.hasGeneration && now.generation == entry.generation;
    if ((bits & kIdentitySizeTime) != 0)
        return sizeTime && now.mtimeNanos == entry.mtimeNanos;
    return true;  // a journal of the first version: device and inode are all it knows
}

}  // namespace qm
