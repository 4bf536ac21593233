#include "engine/journal_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/user_folders.h"

namespace qm {

namespace {

constexpr const char* kSuffix = ".qmj";
constexpr const char* kPartSuffix = ".part";

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

// A run or an undo that has begun and not ended: its journal is what a repair would need.
bool isUnderWay(JournalStatus status) {
    return status == JournalStatus::Running || status == JournalStatus::Undoing;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads up to limit bytes of a regular file in the folder, without following a link.
JournalError readFile(int folderFd, const std::string& name, size_t limit, std::string& out) {
    const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? JournalError::NotFound
                               : (errno == ELOOP ? JournalError::Unsafe : JournalError::Io);
    struct stat info {};
    JournalError error = JournalError::None;
    if (fstat(fd, &info) != 0) {
        error = JournalError::Io;
    } else if (!S_ISREG(info.st_mode)) {
        error = JournalError::Unsafe;
    } else {
        out.resize(std::min(static_cast<size_t>(info.st_size), limit));
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n =
                pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        out.resize(done);
    }
    close(fd);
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

JournalStore::JournalStore(std::string folder) : m_folder(std::move(folder)) {}

JournalStore::~JournalStore() {
    if (m_folderFd >= 0)
        close(m_folderFd);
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

JournalError JournalStore::writeBytes(const RunJournal& journal, const std::string& bytes,
                                      std::string& id) {
    for (int serial = 0; serial < 100; ++serial) {
        const std::string name = JournalFileName(journal.timeSeconds, journal.timeNanos, serial);
        const std::string part = name + kPartSuffix;
        const int fd = openat(m_folderFd, part.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return JournalError::Io;
        }
        const bool written = writeAll(fd, bytes) && fsync(fd) == 0;
        close(fd);
        // The complete file takes its name without replacing anything; then the folder's
        // entry is flushed too, so that the journal survives a power loss.
        if (!written ||
            renameat2(m_folderFd, part.c_str(), m_folderFd, name.c_str(), RENAME_NOREPLACE) != 0) {
            const bool taken = errno == EEXIST;
            unlinkat(m_folderFd, part.c_str(), 0);
            if (written && taken)
                continue;
            return JournalError::Io;
        }
        if (fsync(m_folderFd) != 0)
            return JournalError::Io;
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
    RunJournal header;
    std::string bytes;
    JournalError error = readFile(m_folderFd, id, 1 << 16, bytes);
    if (error == JournalError::None)
        error = DecodeJournalHeader(bytes, header);
    if (error != JournalError::None)
        return error;
    const int fd = openat(m_folderFd, id.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return JournalError::Io;
    const std::string block = EncodeJournalStatus(status, renamedCount);
    const bool ok = pwrite(fd, block.data(), block.size(), kJournalStatusOffset) ==
                        static_cast<ssize_t>(block.size()) &&
                    fdatasync(fd) == 0;
    close(fd);
    if (!ok)
        return JournalError::Io;
    if (!isUnderWay(status))
        prune();
    return JournalError::None;
}

JournalError JournalStore::read(const std::string& id, RunJournal& out) const {
    if (const JournalError error = open(); error != JournalError::None)
        return error;
    std::string bytes;
    const JournalError error = readFile(m_folderFd, id, static_cast<size_t>(-1), bytes);
    if (error != JournalError::None)
        return error;
    return DecodeJournal(bytes, out);
}

std::vector<JournalInfo> JournalStore::list() const {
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
        if (endsWith(name, kSuffix))
            out.push_back(JournalInfo{std::move(name), JournalError::None, {}});
    }
    closedir(dir);
    std::sort(out.begin(), out.end(),
              [](const JournalInfo& a, const JournalInfo& b) { return a.id > b.id; });
    for (JournalInfo& info : out) {
        std::string bytes;
        info.error = readFile(m_folderFd, info.id, 1 << 16, bytes);
        if (info.error == JournalError::None)
            info.error = DecodeJournalHeader(bytes, info.header);
    }
    return out;
}

bool JournalStore::remove(const std::string& id) {
    return m_folderFd >= 0 && unlinkat(m_folderFd, id.c_str(), 0) == 0;
}

void JournalStore::prune() {
    const std::vector<JournalInfo> kept = list();
    for (size_t i = kKeptRuns; i < kept.size(); ++i) {
        // A run still waiting for its repair is kept until the repair has been offered.
        if (kept[i].error == JournalError::None && isUnderWay(kept[i].header.status))
            continue;
        unlinkat(m_folderFd, kept[i].id.c_str(), 0);
    }
}

}  // namespace qm
