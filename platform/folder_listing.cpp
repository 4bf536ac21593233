/*
 * Lists a folder's entries into FolderListing's flat storage. Every name is appended to one byte
 * string, with m_starts holding the offsets that name() slices by, and parallel vectors hold each
 * entry's kind and inode. read first calls any hook set by SetFolderReadHook, then clears
 * everything and reads through a FolderStream that owns the folder descriptor.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace qm {

namespace {

// DT_UNKNOWN comes where the file system leaves d_type unfilled; FIFOs, sockets and devices count
// as File.
FolderItemKind kindOf(unsigned char type) {
    switch (type) {
        case DT_DIR:
            return FolderItemKind::Folder;
        case DT_LNK:
            return FolderItemKind::Link;
        case DT_UNKNOWN:
            return FolderItemKind::Unknown;
        default:
            return FolderItemKind::File;
    }
}

// Owns an open folder stream.
class FolderStream {
public:
    explicit FolderStream(DIR* dir) : m_dir(dir) {}
    ~FolderStream() {
        if (m_dir != nullptr)
            closedir(m_dir);
    }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;
    DIR* get() const { return m_dir; }

private:
    DIR* m_dir;
};

// Atomic so that SetFolderReadHook on one thread and read on another do not race on the pointer.
std::atomic<FolderReadHook> g_readHook{nullptr};

// File systems whose folders give each item's own inode number: a run's journal can take
// them from the listing instead of asking for every file.
bool inodesExactOn(int fd) {
    struct statfs info {};
    if (fstatfs(fd, &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // xfs
        case 0x9123683E:  // btrfs
        case 0x01021994:  // tmpfs
        case 0xF2F52010:  // f2fs
            return true;
        default:
            return false;
    }
}

}  // namespace

void SetFolderReadHook(FolderReadHook hook) {
    g_readHook.store(hook);
}

bool FolderListing::read(const std::string& path, bool followLink) {
    if (const FolderReadHook hook = g_readHook.load())
        hook(path);
    m_names.clear();
    m_starts.assign(1, 0);
    m_kinds.clear();
    m_inodes.clear();
    m_identity = {};
    m_error = 0;
    const int fd =
        open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        m_error = errno;
        close(fd);
        return false;
    }
    // After a successful fdopendir the stream owns fd and closedir closes it, so fd is closed here
    // only on failure.
    FolderStream stream(fdopendir(fd));
    if (stream.get() == nullptr) {
        m_error = errno;
        close(fd);
        return false;
    }
    // Taken from fstat of the open descriptor, so it names the folder actually read even if path
    // changes meanwhile.
    m_identity = {st.st_dev, st.st_ino};
    m_inodesExact = inodesExactOn(fd);
    for (;;) {
        // readdir returns null both at the end and on error; only errno, cleared before each call,
        // tells them apart.
        errno = 0;
        const dirent* item = readdir(stream.get());
        if (item == nullptr) {
            if (errno == 0)
                break;
            // A folder whose reading fails half way contributes nothing rather than a part.
            m_error = errno;
            m_names.clear();
            m_starts.assign(1, 0);
            m_kinds.clear();
            m_inodes.clear();
            return false;
        }
        const char* name = item->d_name;
        // Skips "." and ".." but keeps names such as ".hidden" or "..x".
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        m_names.append(name, std::strlen(name));
        // Each end offset is the next start: after "ab" and "c", m_starts holds 0, 2, 3.
        m_starts.push_back(static_cast<uint32_t>(m_names.size()));
        m_kinds.push_back(kindOf(item->d_type));
        m_inodes.push_back(static_cast<uint64_t>(item->d_ino));
    }
    return true;
}

std::string_view FolderListing::name(int index) const {
    const auto i = static_cast<size_t>(index);
    // With m_starts 0, 2, 3, name(1) is the bytes from 2 to 3, "c"; index must be below the number
    // of names.
    return std::string_view(m_names).substr(m_starts[i], m_starts[i + 1] - m_starts[i]);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as one.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FolderItemKind ItemKindOf(const std::string& path) {
    struct stat st {};
    // A path that lstat cannot read is reported as File.
    if (lstat(path.c_str(), &st) != 0)
        return FolderItemKind::File;
    if (S_ISDIR(st.st_mode))
        return FolderItemKind::Folder;
    return S_ISLNK(st.st_mode) ? FolderItemKind::Link : FolderItemKind::File;
}

}  // namespace qm
