#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/folder_listing.h"

// A small file-system image made in a test's folder and mounted through FUSE for the test's
// life, from a loop device as a stick would be (exfat-fuse wants a block device when run by
// root, and NTFS-3G is "fuseblk" only on one): exFAT, NTFS-3G, or NTFS-3G whose names ignore
// letter case (lowntfs-3g). mounted() is false, with the
// reason in why(), where the machine cannot do it; the test then skips and says why.
namespace qm::test {

class MountedImage {
public:
    enum class Kind {
        ExFat,
        Ntfs,
        NtfsIgnoreCase,  // lowntfs-3g -o windows_names,ignore_case
    };

    // The image and its mount point are named by kind inside folder, so that one folder can
    // hold several.
    MountedImage(Kind kind, const std::string& folder) : m_kind(kind) {
        const std::string name = kind == Kind::ExFat  ? "exfat"
                                 : kind == Kind::Ntfs ? "ntfs"
                                                      : "ntfs-ignore-case";
        m_image = folder + "/" + name + ".img";
        m_mountPoint = folder + "/" + name;
        const bool exfat = kind == Kind::ExFat;
        const char* tools = exfat                ? "mkfs.exfat mount.exfat-fuse losetup"
                            : kind == Kind::Ntfs ? "mkntfs ntfs-3g losetup"
                                                 : "mkntfs lowntfs-3g ntfs-3g losetup";
        if (access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "no usable /dev/fuse";
            return;
        }
        if (!run("for t in " + std::string(tools) + "; do command -v $t; done")) {
            m_why = std::string("missing one of: ") + tools;
            return;
        }
        mkdir(m_mountPoint.c_str(), 0755);
        if (!run("truncate -s 64M '" + m_image + "'") ||
            !run(exfat ? "mkfs.exfat '" + m_image + "'" : "mkntfs -F -Q -q '" + m_image + "'")) {
            m_why = "cannot create or format the image";
            return;
        }
        if (!capture("losetup -f --show '" + m_image + "'", m_loop)) {
            m_why = "no loop device (needs root and /dev/loop-control)";
            return;
        }
        if (!mount())
            m_why = "cannot mount the image through FUSE";
    }

    ~MountedImage() {
        if (m_mounted)
            run("umount '" + m_mountPoint + "'");
        if (!m_loop.empty())
            run("losetup -d '" + m_loop + "'");
    }
    MountedImage(const MountedImage&) = delete;
    MountedImage& operator=(const MountedImage&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    const std::string& path() const { return m_mountPoint; }

    // Unmounts the image and mounts it again in the same place, as after a stick was pulled
    // out and put back (exfat-fuse numbers inodes afresh at each mount).
    bool remount() { return unmount() && mount(); }

    // NTFS: mounts the image again through plain ntfs-3g, which lists names as they are stored
    // (lowntfs-3g ignore_case lists every name in lower case).
    bool remountAsStored() {
        m_mounted = unmount() && run("ntfs-3g '" + m_loop + "' '" + m_mountPoint + "'");
        return m_mounted;
    }

private:
    bool mount() {
        switch (m_kind) {
            case Kind::ExFat:
                m_mounted = run("mount.exfat-fuse '" + m_loop + "' '" + m_mountPoint + "'");
                break;
            case Kind::Ntfs:
                m_mounted = run("ntfs-3g '" + m_loop + "' '" + m_mountPoint + "'");
                break;
            case Kind::NtfsIgnoreCase:
                m_mounted = run("lowntfs-3g -o windows_names,ignore_case '" + m_loop + "' '" +
                                m_mountPoint + "'");
                break;
        }
        return m_mounted;
    }
    bool unmount() {
        if (m_mounted && !run("umount '" + m_mountPoint + "'"))
            return false;
        m_mounted = false;
        return true;
    }
    static bool run(const std::string& command) {
        return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0;
    }
    static bool capture(const std::string& command, std::string& out) {
        FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr)
            return false;
        char line[256] = {};
        const bool read = fgets(line, sizeof line, pipe) != nullptr;
        const bool ok = pclose(pipe) == 0 && read;
        out = line;
        while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
            out.pop_back();
        return ok && !out.empty();
    }

    Kind m_kind;
    std::string m_image;
    std::string m_mountPoint;
    std::string m_loop;
    std::string m_why;
    bool m_mounted = false;
};

// The names folder lists, sorted: as the file system stores them, where lstat of another
// spelling would answer too.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    FolderListing listing;
    listing.read(folder);
    std::vector<std::string> names;
    for (int i = 0; i < listing.size(); ++i)
        names.emplace_back(listing.name(i));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qm::test
