#include "engine/journal_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/run_plan.h"
#include "platform/file_write.h"
#include "platform/user_folders.h"

namespace qm {

namespace {

constexpr const char* kSuffix = ".qmj";
constexpr const char* kPartSuffix = ".part";
// A damaged journal told about stays listed under this name; a refused one goes out of sight.
constexpr const char* kDamagedSuffix = ".qmj.damaged";
constexpr const char* kRefusedSuffix = ".qmj.refused";
// What a header and the folder it names can take (a path is at most 4096 bytes): all a listing
// or a change of mark reads of a journal.
constexpr size_t kHeaderReadBytes = kJournalHeaderSize + 4096 + 4;
constexpr size_t kLongHeaderReadBytes = 1 << 16;

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

// A run or an undo that has begun and not ended: its journal is what a repair would need.
bool isUnderWay(JournalStatus status) {
    return status == JournalStatus::Running || status == JournalStatus::Undoing;
}

// Whether another open file holds the lock of fd's file (flock locks belong to the open file,
// so a second open in this very process sees the first one's lock too).
bool lockedElsewhere(int fd) {
    if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
        flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// Why the file named, in the folder, is not a journal this user may trust (None when it is):
// a regular file of ours that nobody else may write, within the size a journal can have.
// Checked by name first, so that a FIFO or a device is never opened, and again on the open
// file, which is what is read.
JournalError checkFile(const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 022) != 0)
        return JournalError::Unsafe;
    if (static_cast<uint64_t>(info.st_size) > kMaxJournalBytes)
        return JournalError::TooLarge;
    return JournalError::None;
}

JournalError openJournal(int folderFd, const std::string& name, int& fd) {
    fd = -1;
    struct stat before {};
    if (fstatat(folderFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? JournalError::NotFound : JournalError::Io;
    if (const JournalError error = checkFile(before); error != JournalError::None)
        return error;
    // O_NONBLOCK: should the name have become a FIFO since, the open does not wait for a writer.
    fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? JournalError::NotFound
                               : (errno == ELOOP ? JournalError::Unsafe : JournalError::Io);
    struct stat info {};
    JournalError error = fstat(fd, &info) != 0 ? JournalError::Io : checkFile(info);
    if (error == JournalError::None &&
        (info.st_dev != before.st_dev || info.st_ino != before.st_ino))
        error = JournalError::Unsafe;
    if (error != JournalError::None) {
        close(fd);
        fd = -1;
    }
    return error;
}

// Reads up to limit bytes of a journal in the folder (see openJournal). locked, when given, is
// set when another open file holds the journal's lock; otherwise such a journal is Busy.
JournalError readFile(int folderFd, const std::string& name, size_t limit, std::string& out,
                      bool* locked = nullptr) {
    int fd = -1;
    const JournalError error = openJournal(folderFd, name, fd);
    if (error != JournalError::None)
        return error;
    const bool busy = lockedElsewhere(fd);
    if (locked != nullptr) {
        *locked = busy;
    } else if (busy) {
        close(fd);
        return JournalError::Busy;
    }
    struct stat info {};
    fstat(fd, &info);
    out.resize(std::min(static_cast<size_t>(info.st_size), limit));
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    close(fd);
    return JournalError::None;
}

// Reads and checks the header of journal name: the bytes a header and its folder usually take,
// and the rest of a longer folder only when one needs it.
JournalError readHeader(int folderFd, const std::string& name, RunJournal& header, bool* locked) {
    std::string bytes;
    JournalError error = readFile(folderFd, name, kHeaderReadBytes, bytes, locked);
    if (error == JournalError::None)
        error = DecodeJournalHeader(bytes, header);
    if (error == JournalError::Truncated && bytes.size() == kHeaderReadBytes) {
        error = readFile(folderFd, name, kLongHeaderReadBytes, bytes, locked);
        if (error == JournalError::None)
            error = DecodeJournalHeader(bytes, header);
    }
    return error;
}

// Opens (creating it when missing) the folder name under parent, refusing a link.
int openPrivateFolder(int parentFd, const char* name) {
    if (mkdirat(parentFd, name, 0700) != 0 && errno != EEXIST)
        return -1;
    return openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::string stateHome() {
    const char* state = getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return state;
    // The data home's sibling: both live under ~/.local unless set otherwise.
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state";
    std::string data = UserDataHome();  // falls back to the password database
    const size_t slash = data.rfind('/');
    if (data.empty() || slash == std::string::npos)
        return {};
    return data.substr(0, slash) + "/state";
}

}  // namespace

std::string JournalStore::DefaultFolder() {
    std::string base = stateHome();
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base.empty() ? std::string() : base + "/Quillmark/journal";
}

std::string JournalFileName(int64_t seconds, uint32_t nanos, int serial) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm parts {};
    gmtime_r(&t, &parts);
    char name[80];
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%09u-%05d-%02d%s",
                  parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, nanos, static_cast<int>(getpid() % 100000), serial,
                  kSuffix);
    return name;
}

bool IsJournalName(const std::string& id) {
    return !id.empty() && id.find('/') == std::string::npos && id.find('\0') == std::string::npos &&
           id.front() != '.' && (endsWith(id, kSuffix) || endsWith(id, kDamagedSuffix));
}

JournalStore::JournalStore(std::string folder) : m_folder(std::move(folder)) {}

JournalStore::~JournalStore() {
    for (const auto& [id, fd] : m_held)
        close(fd);
    if (m_folderFd >= 0)
        close(m_folderFd);
}

void JournalStore::release(const std::string& id) {
    const auto held = m_held.find(id);
    if (held == m_held.end())
        return;
    close(held->second);
    m_held.erase(held);
}

JournalError JournalStore::open() const {
    if (m_folderFd >= 0)
        return JournalError::None;
    std::string folder = m_folder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const size_t journalSlash = folder.rfind('/');
    if (folder.empty() || journalSlash == std::string::npos || journalSlash == 0)
        return JournalError::Io;
    const size_t appSlash = folder.rfind('/', journalSlash - 1);
    if (appSlash == std::string::npos)
        return JournalError::Io;
    // The state home itself may be a link the user set up; our two folders below it may not.
    const std::string base = appSlash == 0 ? std::string("/") : folder.substr(0, appSlash);
    const std::string app = folder.substr(appSlash + 1, journalSlash - appSlash - 1);
    const std::string journal = folder.substr(journalSlash + 1);
    if (!CreateFolders(base, 0700))
        return JournalError::Io;
    const int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0)
        return JournalError::Io;
    const int appFd = openPrivateFolder(baseFd, app.c_str());
    const int appError = errno;
    close(baseFd);
    if (appFd < 0)
        return appError == ELOOP || appError == ENOTDIR ? JournalError::Unsafe : JournalError::Io;
    const int fd = openPrivateFolder(appFd, journal.c_str());
    const int journalError = errno;
    struct stat appInfo {};
    const bool appOurs = fstat(appFd, &appInfo) == 0 && appInfo.st_uid == geteuid();
    close(appFd);
    if (fd < 0)
        return journalError == ELOOP || journalError == ENOTDIR ? JournalError::Unsafe
                                                                : JournalError::Io;
    struct stat info {};
    if (!appOurs || fstat(fd, &info) != 0 || info.st_uid != geteuid()) {
        close(fd);
        return JournalError::Unsafe;
    }
    if ((info.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
        close(fd);
        return JournalError::Unsafe;
    }
    m_folderFd = fd;
    return JournalError::None;
}

JournalError JournalStore::write(const RunJournal& journal, std::string& id) {
    if (const JournalError error = open(); error != JournalError::None)
        return error;
    return writeBytes(journal, EncodeJournal(journal), id);
}

JournalError JournalStore::write(const RunJournal& header,
                                 const std::vector<JournalEntryView>& entries, std::string& id) {
    if (const JournalError error = open(); error != JournalError::None)
        return error;
    return writeBytes(header, EncodeJournal(header, entries), id);
}

JournalError JournalStore::write(const RunJournal& header, size_t count,
                                 const std::function<JournalEntryView(size_t)>& entryAt,
                                 std::string& id) {
    if (const JournalError error = open(); error != JournalError::None)
        return error;
    // Streamed into the file as it is encoded: a large run never holds its journal's bytes.
    class FileSink final : public JournalSink {
    public:
        explicit FileSink(int fd) : m_fd(fd) {}
        bool begin(uint64_t size) override {
            refused = size > kMaxJournalBytes;
            return !refused;
        }
        bool append(std::string_view bytes) override { return WriteAll(m_fd, bytes); }
        bool writeHeader(std::string_view header) override {
            return pwrite(m_fd, header.data(), header.size(), 0) ==
                   static_cast<ssize_t>(header.size());
        }
        bool refused = false;

    private:
        int m_fd;
    };
    bool refused = false;
    return writeWith(
        header,
        [&](int fd) {
            FileSink sink(fd);
            const bool written = EncodeJournal(header, count, entryAt, sink);
            refused = sink.refused;
            return written;
        },
        refused, id);
}

JournalError JournalStore::writeBytes(const RunJournal& journal, const std::string& bytes,
                                      std::string& id) {
    if (bytes.size() > kMaxJournalBytes)
        return JournalError::TooLarge;
    const bool refused = false;
    return writeWith(
        journal, [&bytes](int fd) { return WriteAll(fd, bytes); }, refused, id);
}

JournalError JournalStore::writeWith(const RunJournal& journal,
                                     const std::function<bool(int)>& fill, const bool& refused,
                                     std::string& id) {
    for (int serial = 0; serial < 100; ++serial) {
        const std::string name = JournalFileName(journal.timeSeconds, journal.timeNanos, serial);
        // Locked before the name appears: no other store ever sees a run's journal unlocked
        // while the run goes on. The complete file takes its name without replacing anything;
        // then the folder's entry is flushed too, so that the journal survives a power loss.
        const bool lock = isUnderWay(journal.status);
        DurableWriteOptions options;
        options.mode = 0600;
        options.replace = false;
        int held = -1;
        const DurableWrite written = WriteFileDurablyWith(m_folderFd, name + kPartSuffix, name,
                                                          fill, options, lock ? &held : nullptr);
        if (written == DurableWrite::TemporaryExists || written == DurableWrite::NameTaken)
            continue;
        if (written == DurableWrite::Failed)
            return refused ? JournalError::TooLarge : JournalError::Io;
        if (lock)
            m_held[name] = held;
        if (written == DurableWrite::FolderNotFlushed) {
            release(name);
            return JournalError::Io;
        }
        id = name;
        // A run's journal is written before its first rename, which nothing else should delay:
        // the oldest runs are dropped once it has ended (setStatus).
        if (!isUnderWay(journal.status))
            prune();
        return JournalError::None;
    }
    return JournalError::Io;
}

JournalError JournalStore::setStatus(const std::string& id, JournalStatus status,
                                     uint32_t renamedCount) {
    if (const JournalError error = open(); error != JournalError::None)
        return error;
    if (!IsJournalName(id))
        return JournalError::NotFound;
    RunJournal header;
    const bool ours = holds(id);
    bool locked = false;
    JournalError error = readHeader(m_folderFd, id, header, &locked);
    if (error == JournalError::None && locked && !ours)
        error = JournalError::Busy;
    if (error != JournalError::None)
        return error;
    const int fd = openat(m_folderFd, id.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return JournalError::Io;
    if (isUnderWay(status) && !ours) {
        // An undo (or a repair) owns the journal as a run does; a second one is refused.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return errno == EWOULDBLOCK ? JournalError::Busy : JournalError::Io;
        }
        const int held = dup(fd);
        if (held < 0) {
            close(fd);
            return JournalError::Io;
        }
        m_held[id] = held;
    }
    const std::string block = EncodeJournalStatus(status, renamedCount);
    const bool ok = pwrite(fd, block.data(), block.size(), kJournalStatusOffset) ==
                        static_cast<ssize_t>(block.size()) &&
                    fdatasync(fd) == 0;
    close(fd);
    if (!ok)
        return JournalError::Io;
    if (!isUnderWay(status)) {
        release(id);
        pruneAfterEnding(id);
    }
    return JournalError::None;
}

JournalError JournalStore::read(const std::string& id, RunJournal& out) const {
    if (const JournalError error = open(); error != JournalError::None)
        return error;
    if (!IsJournalName(id))
        return JournalError::NotFound;
    std::string bytes;
    bool locked = false;
    const JournalError error =
        readFile(m_folderFd, id, static_cast<size_t>(kMaxJournalBytes), bytes, &locked);
    if (error != JournalError::None)
        return error;
    if (locked && !holds(id))
        return JournalError::Busy;
    return DecodeJournal(bytes, out);
}

JournalError JournalStore::readFolders(const std::string& id, size_t want,
                                       std::vector<std::string>& out, uint64_t& count) const {
    out.clear();
    count = 0;
    if (const JournalError error = open(); error != JournalError::None)
        return error;
    if (!IsJournalName(id))
        return JournalError::NotFound;
    // The header with its folder, then the folder table: each folder at most a path's length.
    constexpr size_t kFolderBytes = 4096 + 10;
    std::string bytes;
    bool locked = false;
    JournalError error =
        readFile(m_folderFd, id, kHeaderReadBytes + (want + 1) * kFolderBytes, bytes, &locked);
    if (error == JournalError::None)
        error = DecodeJournalFolders(bytes, want, out, count);
    if (error == JournalError::Truncated) {
        error = readFile(m_folderFd, id, kLongHeaderReadBytes + (want + 1) * kFolderBytes, bytes,
                         &locked);
        if (error == JournalError::None)
            error = DecodeJournalFolders(bytes, want, out, count);
    }
    return error;
}

std::vector<JournalInfo> JournalStore::list(bool withAside) const {
    std::vector<JournalInfo> out;
    if (open() != JournalError::None)
        return out;
    const int fd = dup(m_folderFd);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0)
            close(fd);
        return out;
    }
    rewinddir(dir);
    while (const dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        const bool aside = endsWith(name, kDamagedSuffix);
        if (endsWith(name, kSuffix) || (withAside && aside)) {
            JournalInfo info;
            info.id = std::move(name);
            info.setAside = aside;
            out.push_back(std::move(info));
        }
    }
    closedir(dir);
    std::sort(out.begin(), out.end(),
              [](const JournalInfo& a, const JournalInfo& b) { return a.id > b.id; });
    for (JournalInfo& info : out) {
        if (info.setAside) {
            info.error = JournalError::Damaged;
            continue;
        }
        info.error = readHeader(m_folderFd, info.id, info.header, &info.running);
        info.running = info.running && !holds(info.id);
    }
    return out;
}

bool JournalStore::setAside(const std::string& id, JournalError why) {
    if (open() != JournalError::None || !endsWith(id, kSuffix) || !IsJournalName(id))
        return false;
    const bool refused = why == JournalError::Unsafe || why == JournalError::TooLarge;
    const std::string aside = id.substr(0, id.size() - std::char_traits<char>::length(kSuffix)) +
                              (refused ? kRefusedSuffix : kDamagedSuffix);
    release(id);
    return renameat2(m_folderFd, id.c_str(), m_folderFd, aside.c_str(), RENAME_NOREPLACE) == 0;
}

std::vector<std::string> JournalStore::temporaryNames(const std::string& id) const {
    std::vector<std::string> names;
    std::string bytes;
    if (open() != JournalError::None || !IsJournalName(id))
        return names;
    bool locked = false;
    if (readFile(m_folderFd, id, static_cast<size_t>(kMaxJournalBytes), bytes, &locked) !=
        JournalError::None)
        return names;
    // A cycle's temporary name is kTemporaryNamePrefix, hexadecimal digits, '-', decimal
    // digits and ".tmp": found wherever its bytes are still whole.
    const std::string_view prefix = kTemporaryNamePrefix;
    for (size_t at = bytes.find(prefix); at != std::string::npos; at = bytes.find(prefix, at + 1)) {
        size_t end = at + prefix.size();
        while (end < bytes.size() &&
               (std::isxdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == '-'))
            ++end;
        if (bytes.compare(end, 4, ".tmp") != 0 || end == at + prefix.size())
            continue;
        std::string name = bytes.substr(at, end + 4 - at);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

bool JournalStore::remove(const std::string& id) {
    release(id);
    return m_folderFd >= 0 && IsJournalName(id) && unlinkat(m_folderFd, id.c_str(), 0) == 0;
}

void JournalStore::pruneAfterEnding(const std::string& id) {
    std::vector<std::string> names;
    if (const int fd = dup(m_folderFd); fd >= 0) {
        if (DIR* dir = fdopendir(fd)) {
            rewinddir(dir);
            while (const dirent* item = readdir(dir)) {
                if (endsWith(item->d_name, kSuffix) || endsWith(item->d_name, kDamagedSuffix))
                    names.emplace_back(item->d_name);
            }
            closedir(dir);
        } else {
            close(fd);
        }
    }
    if (names.size() <= static_cast<size_t>(kKeptRuns))
        return;
    // Only id's mark changed. Where it is older than the runs kept, it alone is dropped, without
    // reading every journal again: a repair of many runs cut short would otherwise read them
    // all once per run.
    std::sort(names.begin(), names.end(), std::greater<>());
    const auto at = std::find(names.begin(), names.end(), id);
    if (at != names.end() && at - names.begin() >= kKeptRuns) {
        unlinkat(m_folderFd, id.c_str(), 0);
        return;
    }
    prune();
}

void JournalStore::prune() {
    const std::vector<JournalInfo> kept = list(true);
    for (size_t i = kKeptRuns; i < kept.size(); ++i) {
        // A run still waiting for its repair is kept until the repair has been offered, one
        // going on as long as it goes on; a journal refused is not ours to delete.
        if (kept[i].running || kept[i].error == JournalError::Unsafe ||
            (kept[i].error == JournalError::None && isUnderWay(kept[i].header.status)))
            continue;
        unlinkat(m_folderFd, kept[i].id.c_str(), 0);
    }
}

}  // namespace qm
